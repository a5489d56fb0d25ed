# The exporter: text path and each writer for a long text of complex characters,
# and the program's DXF side by side with hb-view's SVG and EPS of the same text.
add_executable(bench_shapeout bench_shapeout.cpp)
target_link_libraries(bench_shapeout PRIVATE shapeout_logic platform_core_fixtures benchmark::benchmark)
if(TARGET shapeout)
  target_compile_definitions(bench_shapeout PRIVATE SHAPEOUT_PROGRAM="$<TARGET_FILE:shapeout>")
  add_dependencies(bench_shapeout shapeout)
else()
  target_compile_definitions(bench_shapeout PRIVATE SHAPEOUT_PROGRAM="")
endif()
