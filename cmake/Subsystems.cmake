# rw_subsystem(NAME [FOLDERS f...] [DEPS sub...] [LIBS lib...])
# Builds src/platform/<folders>/*.cpp into the object library rw_<NAME>. Components register
# themselves with static registrars, so executables take every object file of the subsystems they
# use (rw_link_whole), never a pick of archive members.
#
# The layers are enforced by the include path: rw_<NAME> sees only the include tree
# <build>/include/<NAME>, which holds links to its own folders (platform/<folder>), and the trees of
# the subsystems in DEPS through linking. An include of an undeclared subsystem does not compile.
# tools/check_layers.py checks the same rules on the sources without a build.
set(RW_ALL_SUBSYSTEMS "" CACHE INTERNAL "")

# rw_include_tree(NAME PREFIX folder...): makes <build>/include/<NAME>/<PREFIX>/<folder> a link to
# src/<PREFIX>/<folder> for each folder (PREFIX alone when no folder is given), and sets
# RW_INCLUDE_TREE to <build>/include/<NAME>.
function(rw_include_tree name prefix)
  set(tree ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${tree})
  if(ARGN)
    file(MAKE_DIRECTORY ${tree}/${prefix})
    foreach(folder ${ARGN})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${prefix}/${folder} ${tree}/${prefix}/${folder} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${tree})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${prefix} ${tree}/${prefix} SYMBOLIC)
  endif()
  set(RW_INCLUDE_TREE ${tree} PARENT_SCOPE)
endfunction()
function(rw_subsystem name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;LIBS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${name})
  endif()
  set(sources "")
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(rw_${name} OBJECT ${sources})
  rw_include_tree(${name} platform ${ARG_FOLDERS})
  target_include_directories(rw_${name} PUBLIC ${RW_INCLUDE_TREE})
  target_compile_definitions(rw_${name} PUBLIC RAMPWAY_ASSETS_DIR="${RAMPWAY_ASSETS_DIR}")
  foreach(dep ${ARG_DEPS})
    target_link_libraries(rw_${name} PUBLIC rw_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(rw_${name} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL PROPERTY RW_DEPS_${name} ${ARG_DEPS})
  set(RW_ALL_SUBSYSTEMS ${RW_ALL_SUBSYSTEMS} ${name} CACHE INTERNAL "")
endfunction()

# The subsystem names `names` with everything they depend on.
function(rw_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo item)
    if(NOT item IN_LIST result)
      list(APPEND result ${item})
      get_property(deps GLOBAL PROPERTY RW_DEPS_${item})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links every object file of the given subsystems (and what they depend on), and of the game
# library when "game" is listed, into target.
function(rw_link_whole target)
  set(subs "")
  foreach(lib ${ARGN})
    if(lib STREQUAL "game")
      target_link_libraries(${target} PRIVATE game)
      list(APPEND subs ${RW_ALL_SUBSYSTEMS})
    else()
      list(APPEND subs ${lib})
    endif()
  endforeach()
  rw_closure(all ${subs})
  foreach(sub ${all})
    target_link_libraries(${target} PRIVATE rw_${sub})
  endforeach()
endfunction()
