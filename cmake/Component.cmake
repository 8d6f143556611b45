# luvolens_expose_folder(<target> <scope>)
#
# Lets <target> and its users write #include "<current folder>/...". The include path is a folder
# that holds one link, so the source root is on nobody's path and an include that points against
# the declared dependencies does not compile.
function(luvolens_expose_folder target scope)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  set(root "${CMAKE_CURRENT_BINARY_DIR}/include")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# luvolens_add_component(<name> SOURCES <file>... DEPENDS <target>...)
#
# Defines the static library luvolens_<name> and makes all of it part of libluvolens.so.
function(luvolens_add_component name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  set(target luvolens_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
  luvolens_expose_folder(${target} PUBLIC)
  set_property(GLOBAL APPEND PROPERTY LUVOLENS_COMPONENTS ${target})
endfunction()
