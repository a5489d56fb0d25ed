# libFuzzer targets over the suite's readers, built only with -DSUITE_FUZZ=ON
# and clang (scripts/fuzz does both). Every library is then compiled with
# AddressSanitizer and UndefinedBehaviorSanitizer and coverage for the fuzzer;
# each target lives in a fuzz/ folder beside the reader it drives.
option(SUITE_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fsanitize=fuzzer-no-link -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
endif()

# A fuzz target: a libFuzzer entry point linked with the libraries it reads
# through. Its name is fuzz_<name>; scripts/fuzz runs every target it finds.
function(suite_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(fuzz_targets fuzz_${name})
endfunction()

# The folders that hold fuzz targets, added after the libraries exist.
function(suite_add_fuzz_folders)
  if(NOT SUITE_FUZZ)
    return()
  endif()
  foreach(folder IN ITEMS platform/core fontstore fontlocate outline trace tools/eudctool monocode)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/fuzz/CMakeLists.txt)
      add_subdirectory(${folder}/fuzz ${CMAKE_BINARY_DIR}/fuzz/${folder})
    endif()
  endforeach()
  add_subdirectory(${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/fuzz/seeds)
endfunction()
