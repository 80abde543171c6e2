# Data files compiled into a library, so the executable, the tests and the web build find the same
# tables without looking on disk. The generated source defines Content::Data::detail::<symbol>
# (kFiles unless SYMBOL says otherwise) and <symbol>Count, from the files matching GLOB (*.json
# unless given). Editing, adding or removing a file makes the next build configure again.
function(hg_embed_files target dir)
  cmake_parse_arguments(ARG "" "SYMBOL" "GLOB" ${ARGN})
  if(NOT ARG_SYMBOL)
    set(ARG_SYMBOL kFiles)
  endif()
  if(NOT ARG_GLOB)
    set(ARG_GLOB "*.json")
  endif()
  set(patterns "")
  foreach(g IN LISTS ARG_GLOB)
    list(APPEND patterns ${CMAKE_SOURCE_DIR}/${dir}/${g})
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS ${patterns})
  list(SORT files)
  set(entries "")
  set(arrays "")
  set(index 0)
  foreach(path IN LISTS files)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    get_filename_component(name ${path} NAME)
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes} 0};\n")
    string(APPEND entries "    {\"${name}\", reinterpret_cast<const char*>(kFile${index}), ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/${target}_embedded_${ARG_SYMBOL}.cpp)
  file(CONFIGURE OUTPUT ${out} @ONLY CONTENT
"// Generated from ${dir} (${ARG_GLOB}) at configure time; do not edit.
#include <cstddef>

#include \"content/data_files.hpp\"

namespace Content::Data::detail {
namespace {
${arrays}}  // namespace

const EmbeddedFile ${ARG_SYMBOL}[] = {
${entries}    {nullptr, nullptr, 0},
};
const size_t ${ARG_SYMBOL}Count = ${index};

}  // namespace Content::Data::detail
")
  target_sources(${target} PRIVATE ${out})
endfunction()
