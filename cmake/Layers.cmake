# The layers the suite is built in: a folder may include from the folders below
# it, never from those above. suite_forbid_includes(folder above...) stops the
# configuration when a source of folder (its tests and fuzz targets included)
# includes a header from one of the folders named.
function(suite_forbid_includes folder)
  file(GLOB_RECURSE sources ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    foreach(above IN LISTS ARGN)
      file(STRINGS ${source} hits REGEX "^#include \"${above}/")
      if(hits)
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
        message(FATAL_ERROR "${shown} includes from ${above}/, which is built on ${folder}/: ${hits}")
      endif()
    endforeach()
  endforeach()
endfunction()
