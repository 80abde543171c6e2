# Settings of the browser build (emscripten's toolchain): C++ exceptions on (the code catches
# them), no threads, and the host's header-only libraries (stb, nlohmann) made visible without
# the rest of /usr/include, which would shadow emscripten's own system headers.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(HG_WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host_include)
file(MAKE_DIRECTORY ${HG_WEB_HOST_INCLUDE})
foreach(lib stb nlohmann)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/deps.sh first")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${HG_WEB_HOST_INCLUDE}/${lib} SYMBOLIC)
endforeach()
add_library(hg_web_host_headers INTERFACE)
target_include_directories(hg_web_host_headers SYSTEM INTERFACE ${HG_WEB_HOST_INCLUDE})

# libc++ 14 lacks floating-point from_chars, the shortest to_chars and bit_cast; the engine
# supplies them. Coroutines come from the
# experimental header there (engine/core/coroutine_compat.hpp), which clang 14 flags as deprecated.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/core/stdlib_compat.hpp"
                    -Wno-deprecated-experimental-coroutine)
