# eudctool package: an EUDC set as a Debian package, installed for every user.
target_sources(eudctool-carry PRIVATE PackageFormat.cpp)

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

# What charsmith's association dialog shows of an installed set (its test
# sits beside the dialog's own).
if(Qt6_FOUND)
  suite_qttest(charsmith_machine_links_test
    SOURCES ${CMAKE_SOURCE_DIR}/charsmith/codesel/tests/AssociateMachineLinksTest.cpp
    LIBS charsmith_codesel charsmith_resources charsmith_test_support)
endif()
