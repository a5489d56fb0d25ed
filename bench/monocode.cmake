# The transcoding run over a long Traditional Chinese text.
if(TARGET monocode_logic AND TARGET fontstore_fixtures)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  add_executable(bench_monocode bench_monocode.cpp ${CMAKE_SOURCE_DIR}/monocode/tests/MonocodeFixture.cpp)
  target_link_libraries(bench_monocode PRIVATE monocode_logic fontstore_fixtures platform_core_fixtures
                        PkgConfig::FREETYPE benchmark::benchmark)
endif()
