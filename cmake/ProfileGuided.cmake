# Profile-guided optimisation with GCC, for the release build (scripts/pgo.sh
# drives it; scripts/bench.sh runs that first).
#
#   ES_PGO=generate  every object records how often each branch and call runs,
#                    into ES_PGO_DIR, when the program exits;
#   ES_PGO=use       the compiler reads that record and lays out hot paths,
#                    inlines and unrolls where the run spent its time.
#
# Profile feedback changes code layout and inlining only: no floating-point
# operation is reordered, so a seeded battle plays out the same either way.
# Objects are named relative to the build directory, so the record made by the
# training build (build/pgo) is found by the release build (build/release).
# Functions the training never ran (the window, the menus) are compiled as
# without a profile, and a missing or out-of-date record is not an error: the
# build is then simply an ordinary release build for the code concerned.
set(ES_PGO "" CACHE STRING "Profile-guided optimisation: empty (off), generate or use")
set_property(CACHE ES_PGO PROPERTY STRINGS "" generate use)
set(ES_PGO_DIR "${CMAKE_SOURCE_DIR}/build/pgo-profile" CACHE PATH "Where the profile record is written and read")

# Makes every source of the given targets recompile when the profile changes.
function(es_pgo_depend)
  if(NOT ES_PGO STREQUAL "use")
    return()
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${ES_PGO_STAMP}")
  endforeach()
endfunction()

if(ES_PGO STREQUAL "")
  return()
endif()
if(NOT ES_PGO MATCHES "^(generate|use)$")
  message(FATAL_ERROR "ES_PGO is '${ES_PGO}': it must be empty, 'generate' or 'use'")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  if(ES_PGO STREQUAL "use")
    # The release preset asks for it; another compiler still gets an ordinary release build.
    message(WARNING "ES_PGO=use: profile feedback is set up for GCC only; building ${CMAKE_CXX_COMPILER_ID} without it")
    set(ES_PGO "")
    return()
  endif()
  message(FATAL_ERROR "ES_PGO=generate: profile-guided builds are set up for GCC only, not ${CMAKE_CXX_COMPILER_ID}")
endif()

# Written by scripts/pgo.sh after each training run; every object depends on it,
# so a new record recompiles the release build.
set(ES_PGO_STAMP "${ES_PGO_DIR}/profile.stamp")

if(ES_PGO STREQUAL "generate")
  add_compile_options(-fprofile-generate=${ES_PGO_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
    -fprofile-update=single)
  add_link_options(-fprofile-generate=${ES_PGO_DIR})
else()
  add_compile_options(-fprofile-use=${ES_PGO_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
    -fprofile-partial-training -Wno-missing-profile -Wno-coverage-mismatch)
  if(NOT EXISTS "${ES_PGO_STAMP}")
    file(MAKE_DIRECTORY "${ES_PGO_DIR}")
    file(TOUCH "${ES_PGO_STAMP}")
  endif()
endif()
