# glyphsplit: extracting a library font against a plain copy of its file.
if(TARGET glyphsplit_logic AND TARGET fontstore_fixtures)
  add_executable(bench_glyphsplit bench_glyphsplit.cpp)
  target_link_libraries(bench_glyphsplit PRIVATE glyphsplit_logic fontstore_fixtures platform_core_fixtures
                        benchmark::benchmark)
endif()
