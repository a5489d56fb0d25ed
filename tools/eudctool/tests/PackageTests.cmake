# eudctool package: an EUDC set as a Debian package, installed for every user.
target_sources(eudctool PRIVATE PackageFormat.cpp)

if(Qt6_FOUND)
  suite_gtest(eudctool_package_tests
    SOURCES tests/PackageTest.cpp
            PackageFormat.cpp
            ${CMAKE_SOURCE_DIR}/desktop/tests/ScratchRoot.cpp
            ${CMAKE_SOURCE_DIR}/desktop/tests/Subprocess.cpp
    LIBS fontstore platform_core_fixtures Qt6::Core)
  target_compile_definitions(eudctool_package_tests PRIVATE EUDCTOOL_PATH="$<TARGET_FILE:eudctool>")
  add_dependencies(eudctool_package_tests eudctool)
endif()
