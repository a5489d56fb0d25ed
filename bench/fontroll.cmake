# fontroll: enumerating and classifying the installed library fonts.
add_executable(bench_fontroll bench_fontroll.cpp)
target_link_libraries(bench_fontroll PRIVATE fontroll_logic fontroll_fixtures benchmark::benchmark_main)
