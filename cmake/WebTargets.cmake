# The browser build's outputs, from the same libraries as the desktop's:
#   emberstaff            the page's program (emberstaff.js + .wasm + .data with assets and font)
#   emberstaff_node       the same program for node, on the real file system (sim --json, check)
#   emberstaff_store_tests  the store's test suite, run under node

# The libraries are built static only, and their configs name them so.
foreach(lib SDL2 SDL2_ttf SDL2_image SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

set(ES_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
  "The font packaged into the page (the desktop default, read at the same path)")

# SDL 2.26's audio in a page resumes the browser's audio context on the first
# touch, through library functions emscripten 3.1.6 leaves out unless asked.
# (Their names start with '$', which no shell quoting carries through CMake and
# ninja unharmed: emscripten reads the list from a file instead.)
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(ES_WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json")

target_link_options(emberstaff PRIVATE ${ES_WEB_COMMON_LINK}
  -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_es_web_put_away\",\"_es_web_probe\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"UTF8ToString\",\"addRunDependency\",\"removeRunDependency\"]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${ES_WEB_FONT}@${ES_WEB_FONT}")
set_target_properties(emberstaff PROPERTIES SUFFIX ".js")
set_property(TARGET emberstaff APPEND PROPERTY LINK_DEPENDS "${ES_WEB_FONT}")

add_executable(emberstaff_node ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_compile_options(emberstaff_node PRIVATE ${ES_WARNINGS})
target_link_libraries(emberstaff_node PRIVATE emberstaff_app)
target_link_options(emberstaff_node PRIVATE ${ES_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1)
set_target_properties(emberstaff_node PROPERTIES SUFFIX ".js")

find_package(GTest REQUIRED)
add_executable(emberstaff_store_tests
  ${CMAKE_SOURCE_DIR}/tests/platform/store/ProgressStoreTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/core/PortableTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/progress/StoreKeysTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/FaultVfs.cpp)
target_include_directories(emberstaff_store_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(emberstaff_store_tests PRIVATE ${ES_WARNINGS})
target_compile_definitions(emberstaff_store_tests PRIVATE
  ES_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
target_link_libraries(emberstaff_store_tests PRIVATE ${ES_LIB_WHOLE} GTest::gtest GTest::gtest_main)
target_link_options(emberstaff_store_tests PRIVATE ${ES_WEB_COMMON_LINK} -sENVIRONMENT=node
  -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(emberstaff_store_tests PROPERTIES SUFFIX ".js")
