# migrate: the private-use characters of text and OpenDocument files
# replaced by standard ones, through libzip and libxml2.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)

add_library(eudctool_migrate STATIC
  MigrateMap.cpp
  MigrateText.cpp
  MigrateXml.cpp
  MigrateDocument.cpp
)
target_link_libraries(eudctool_migrate PUBLIC platform_core PRIVATE PkgConfig::LIBZIP PkgConfig::LIBXML2)
target_link_libraries(eudctool-carry PRIVATE eudctool_migrate)

suite_gtest(eudctool_migrate_tests
  SOURCES tests/MigrateTest.cpp
          tests/MigrateCommandTest.cpp
  LIBS eudctool_migrate platform_core_fixtures PkgConfig::LIBZIP)
target_compile_definitions(eudctool_migrate_tests PRIVATE EUDCTOOL_PATH="$<TARGET_FILE:eudctool>")
add_dependencies(eudctool_migrate_tests eudctool)

# LibreOffice opens what migrate wrote and finds the standard characters
# (make interop).
if(Qt6_FOUND)
  include(${CMAKE_SOURCE_DIR}/platform/core/tests/Interop.cmake)
  suite_interop_gtest(eudctool_migrate_interop_tests SOURCES tests/MigrateInteropTest.cpp
                      LIBS PkgConfig::LIBZIP)
  target_compile_definitions(eudctool_migrate_interop_tests PRIVATE EUDCTOOL_PATH="$<TARGET_FILE:eudctool>")
  add_dependencies(eudctool_migrate_interop_tests eudctool)
endif()
