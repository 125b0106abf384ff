# The browser build (emcmake cmake, libraries from scripts/web.sh's cache): what
# differs from a desktop toolchain before any target is made.

# Thrown errors (a bad scene file, a bad save) are caught and reported as on the
# desktop; emscripten's default build aborts on the first throw instead.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# CMake 3.25 knows no whole-archive link feature for emscripten; its linker takes GNU ld's flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
  "-Wl,--whole-archive <LINK_ITEM> -Wl,--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# SDL2_image's installed config asks for libpng even though its built-in loader
# reads PNG: an empty target stands in.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()

# The page's files are packaged at fixed places in its virtual file system.
set(ES_ASSETS_DIR "/assets")
