# One static library per layer of src/, each compiled against the headers of
# its own folders and of the layers it links, and nothing else.
#
# There is no `-I src`: every layer gets an include tree of its own in the
# build directory (build/layers/<layer>/...), made of symbolic links to its
# folders, and publishes it to whoever links it. A file that includes a
# header of a layer it does not link fails to compile ("No such file or
# directory"), so the build itself keeps the layers one-way.

# A cache entry, so that layers made from other directories (the desktop
# backend's) see it too: an unset root would put their trees at "/<layer>",
# shared by every build on the machine.
set(VELMO_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers CACHE INTERNAL "Where the layers' include trees are made")

# Links src/<folder> (a folder or a file) into the layer's tree under the
# same relative path.
function(_velmo_layer_link layer relative)
  set(target ${VELMO_LAYER_ROOT}/${layer}/${relative})
  get_filename_component(parent ${target} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${target} AND NOT IS_SYMLINK ${target})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${relative} ${target} SYMBOLIC)
  endif()
endfunction()

# velmo_layer(<name>
#   FOLDERS <folder>...      folders of src/ whose sources (recursively) and headers are the layer's
#   SHALLOW <folder>...      folders whose own files only (not sub-folders) are the layer's
#   LINKS <target>...        the layers and libraries it may use)
# Makes the library velmo_<name>.
function(velmo_layer name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SHALLOW;LINKS" ${ARGN})
  set(sources)
  file(REMOVE_RECURSE ${VELMO_LAYER_ROOT}/${name})
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
    _velmo_layer_link(${name} ${folder})
  endforeach()
  foreach(folder ${ARG_SHALLOW})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}/src
      ${CMAKE_SOURCE_DIR}/src/${folder}/*)
    foreach(entry ${entries})
      _velmo_layer_link(${name} ${entry})
    endforeach()
  endforeach()
  add_library(velmo_${name} STATIC ${sources})
  target_include_directories(velmo_${name} PUBLIC ${VELMO_LAYER_ROOT}/${name})
  target_link_libraries(velmo_${name} PUBLIC ${ARG_LINKS})
endfunction()
