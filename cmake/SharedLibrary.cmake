# libluvolens.so, its installation and its CMake package.

add_library(luvolens SHARED)
add_library(luvolens::luvolens ALIAS luvolens)

# Objects, not archives: the linker would leave out what no exported function calls.
get_property(components GLOBAL PROPERTY LUVOLENS_COMPONENTS)
foreach(component IN LISTS components)
  target_sources(luvolens PRIVATE $<TARGET_OBJECTS:${component}>)
endforeach()

set(exports "${PROJECT_SOURCE_DIR}/api/exports.map")
target_link_libraries(luvolens PRIVATE luvolens_api kelbrix)
target_link_options(luvolens PRIVATE "LINKER:--version-script=${exports}")
if(NOT LUVOLENS_SANITIZERS)
  target_link_options(luvolens PRIVATE "LINKER:--no-undefined")
endif()
target_include_directories(luvolens INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# Off a phone the log library lies outside the linker's own folders; the installed library keeps
# the way to it.
set_target_properties(luvolens PROPERTIES LINK_DEPENDS "${exports}" INSTALL_RPATH "$ORIGIN"
                                          INSTALL_RPATH_USE_LINK_PATH TRUE)

include(CMakePackageConfigHelpers)
set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/luvolens")
write_basic_package_version_file(luvolensConfigVersion.cmake COMPATIBILITY SameMajorVersion)

install(TARGETS luvolens EXPORT luvolens)
if(NOT ANDROID)
  install(TARGETS kelbrix EXPORT luvolens)
endif()
install(DIRECTORY include/luvolens TYPE INCLUDE)
install(EXPORT luvolens NAMESPACE luvolens:: FILE luvolensConfig.cmake DESTINATION "${package_dir}")
install(FILES "${PROJECT_BINARY_DIR}/luvolensConfigVersion.cmake" DESTINATION "${package_dir}")
