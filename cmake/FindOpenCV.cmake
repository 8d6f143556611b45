# find_package(OpenCV COMPONENTS <module>...)
#
# Defines OpenCV::core, and OpenCV::<module> for each module named. Debian ships OpenCV's own CMake
# package only with all of its modules, and for one processor at a time; this needs just the ones
# that are used.

find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)

set(opencv_modules core ${OpenCV_FIND_COMPONENTS})
foreach(module IN LISTS opencv_modules)
  find_library(OpenCV_${module}_LIBRARY opencv_${module})
  if(OpenCV_${module}_LIBRARY)
    set(OpenCV_${module}_FOUND TRUE)
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV REQUIRED_VARS OpenCV_core_LIBRARY OpenCV_INCLUDE_DIR
                                  HANDLE_COMPONENTS)

foreach(module IN LISTS opencv_modules)
  if(OpenCV_FOUND AND OpenCV_${module}_FOUND AND NOT TARGET OpenCV::${module})
    add_library(OpenCV::${module} UNKNOWN IMPORTED)
    set_target_properties(OpenCV::${module} PROPERTIES
      IMPORTED_LOCATION "${OpenCV_${module}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
    if(NOT module STREQUAL "core")
      target_link_libraries(OpenCV::${module} INTERFACE OpenCV::core)
    endif()
  endif()
endforeach()
