# eudctool match: the standard character a drawing already is, found in the
# installed reference fonts (make test installs them).
target_link_libraries(eudctool_base PUBLIC shapematch)
suite_gtest(eudctool_match_tests
  SOURCES tests/MatchCommandTest.cpp
  LIBS shapematch platform_core_fixtures)
target_compile_definitions(eudctool_match_tests PRIVATE EUDCTOOL_PATH="$<TARGET_FILE:eudctool>")
target_compile_definitions(eudctool_match_tests PRIVATE
  MATCH_TEST_CACHE_HOME="${CMAKE_BINARY_DIR}/test-cache/eudctool_match_tests")
add_dependencies(eudctool_match_tests eudctool)
