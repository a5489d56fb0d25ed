# The font-cache step as a user gets it: monocode and eudctool run as
# programs with a scratch HOME, against the same work without it.
if(TARGET monocode AND TARGET eudctool AND TARGET glyphsplit AND TARGET monocode_logic AND TARGET fontstore_fixtures)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  add_executable(bench_fontcache bench_fontcache.cpp ${CMAKE_SOURCE_DIR}/monocode/tests/MonocodeFixture.cpp)
  target_link_libraries(bench_fontcache PRIVATE monocode_logic fontstore_fixtures platform_core platform_core_fixtures
                        PkgConfig::FREETYPE benchmark::benchmark)
  target_compile_definitions(bench_fontcache PRIVATE
    MONOCODE_PROGRAM="$<TARGET_FILE:monocode>" EUDCTOOL_PROGRAM="$<TARGET_FILE:eudctool>"
    GLYPHSPLIT_PROGRAM="$<TARGET_FILE:glyphsplit>")
  add_dependencies(bench_fontcache monocode eudctool glyphsplit)
endif()
