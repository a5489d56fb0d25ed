# The exporter: text path and each writer for a long text of complex characters.
add_executable(bench_shapeout bench_shapeout.cpp)
target_link_libraries(bench_shapeout PRIVATE shapeout_logic platform_core_fixtures benchmark::benchmark_main)
