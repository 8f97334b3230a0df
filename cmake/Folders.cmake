# kb_platform_sources(VAR): keeps the files of VAR that this build's platform compiles.
# Where the web needs another path, FooWeb.cpp stands in for Foo.cpp in the web build (and
# a FooWeb.cpp with no Foo.cpp is web-only); the desktop build leaves every *Web.cpp out.
function(kb_platform_sources var)
  set(kept)
  foreach(src ${${var}})
    if(src MATCHES "Web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept ${src})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "Web.cpp" web_twin ${src})
      if(NOT EMSCRIPTEN OR NOT EXISTS ${web_twin})
        list(APPEND kept ${src})
      endif()
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# kb_folder(NAME DIR [EXCLUDE file...]): a static library of every .cpp under DIR.
# A folder with no sources yet still yields a target so links stay valid.
function(kb_folder name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  kb_platform_sources(srcs)
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  # The library's include root holds its own folder alone (a link to it, at the path its
  # headers are included by, e.g. "platform/engine/X.h"), so a file reaches the headers of
  # its library and of the libraries it links, and no others.
  string(REGEX REPLACE "^src/" "" include_path ${dir})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${include_path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${include_path} SYMBOLIC)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${root})
  else()
    target_include_directories(${name} PUBLIC ${root})
  endif()
endfunction()

# Folders with no sources yet are INTERFACE targets; PUBLIC links on them must
# become INTERFACE links.
macro(kb_link name)
  get_target_property(_kind ${name} TYPE)
  if(_kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endmacro()

macro(kb_system_includes name)
  get_target_property(_kind ${name} TYPE)
  if(_kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
  else()
    target_include_directories(${name} SYSTEM PUBLIC ${ARGN})
  endif()
endmacro()
