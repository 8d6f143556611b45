# find_package(OpenCV COMPONENTS <module>...)
#
# Defines OpenCV::core, and OpenCV::<module> for each module named. Debian ships OpenCV's own CMake
# package only with all of its modules, and for one processor at a time; this needs just the ones
# that are used.

find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)

# For another processor, a module may be there without its development package, which cannot always
# be installed beside the host's: its library is then found by its versioned name alone.
set(opencv_soversion 0)
if(OpenCV_INCLUDE_DIR)
  file(STRINGS "${OpenCV_INCLUDE_DIR}/opencv2/core/version.hpp" opencv_version
       REGEX "#define CV_VERSION_(MAJOR|MINOR) ")
  string(REGEX MATCHALL "[0-9]+" opencv_version "${opencv_version}")
  list(GET opencv_version 0 opencv_major)
  list(GET opencv_version 1 opencv_minor)
  math(EXPR opencv_soversion "${opencv_major} * 100 + ${opencv_minor}")
endif()

set(opencv_modules core ${OpenCV_FIND_COMPONENTS})
foreach(module IN LISTS opencv_modules)
  find_library(OpenCV_${module}_LIBRARY
               NAMES opencv_${module} libopencv_${module}.so.${opencv_soversion})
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
