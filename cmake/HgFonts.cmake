# The game's fonts subset at build time to the characters it can show (web/font_glyphs.py: the
# name entry's letters and every character of the game's sources and tables), by Debian's
# pyftsubset. The browser build ships these; a content test checks every shown text against
# them. Hinting, substitutions and the maths table go: the text engine reads outlines, metrics
# and pair kerning only.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(HG_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
if(NOT HG_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: run scripts/deps.sh first (Debian's fonttools)")
endif()
set(HG_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu)
set(HG_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(HG_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(HG_FONT_GLYPHS ${HG_FONT_DIR}/glyphs.txt)

# Looked at on every build (it is quick); the file changes only when the characters do.
add_custom_target(hg_font_glyphs
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HG_FONT_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/font_glyphs.py ${HG_FONT_GLYPHS}
          ${CMAKE_SOURCE_DIR}/content ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/framework
  BYPRODUCTS ${HG_FONT_GLYPHS}
  VERBATIM)
set(subset_fonts)
foreach(font IN LISTS HG_FONTS)
  add_custom_command(
    OUTPUT ${HG_FONT_DIR}/${font}
    COMMAND ${HG_PYFTSUBSET} ${HG_FONT_SOURCE_DIR}/${font} --unicodes-file=${HG_FONT_GLYPHS}
            --no-hinting --layout-features=kern --drop-tables+=MATH,GSUB,FFTM
            --output-file=${HG_FONT_DIR}/${font}
    DEPENDS ${HG_FONT_GLYPHS} ${HG_FONT_SOURCE_DIR}/${font}
    COMMENT "Subsetting ${font}"
    VERBATIM)
  list(APPEND subset_fonts ${HG_FONT_DIR}/${font})
endforeach()
add_custom_target(hg_fonts ALL DEPENDS ${subset_fonts})
add_dependencies(hg_fonts hg_font_glyphs)
