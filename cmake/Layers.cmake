# The layers of src/, bottom to top. A layer may include and link only itself and the layers below it;
# the game layers (core .. shop) never see SDL or SQLite, which stay private to engine and platform.
# Read by the build (CMakeLists.txt) and by the include check (CheckLayers.cmake).
set(FH_LAYERS engine platform core shell camera tools objects land shop app)
set(FH_GAME_LAYERS core shell camera tools objects land shop)
# Link items that only engine and platform may use, and only privately.
set(FH_PRIVATE_LINK_PATTERN "SDL|[Ss][Qq][Ll][Ii][Tt][Ee]")

# Fails the configure step when `target` links SDL or SQLite itself, or receives either through the
# usage requirements (INTERFACE_LINK_LIBRARIES) of what it links. With PRIVATE_ALLOWED (engine and
# platform) only its own interface is checked. `$<LINK_ONLY:...>` entries of a dependency are skipped:
# they are a static library's private links, which only reach the final link line and carry no
# include paths or flags.
function(fh_check_link_interface target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PRIVATE_ALLOWED" "" "")
  get_target_property(own_interface ${target} INTERFACE_LINK_LIBRARIES)
  if(arg_PRIVATE_ALLOWED)
    list(FILTER own_interface EXCLUDE REGEX "^\\$<LINK_ONLY:")
    set(own_links)
  else()
    get_target_property(own_links ${target} LINK_LIBRARIES)
  endif()
  set(queue)
  foreach(item IN LISTS own_links own_interface)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item AND NOT item MATCHES "-NOTFOUND$")
      list(APPEND queue "${item}")
      string(MAKE_C_IDENTIFIER "${item}" id)
      set(via_${id} "${target}")
    endif()
  endforeach()
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    string(MAKE_C_IDENTIFIER "${item}" id)
    if(item MATCHES "${FH_PRIVATE_LINK_PATTERN}")
      set(chain "${item}")
      set(step "${via_${id}}")
      while(step)
        set(chain "${step} -> ${chain}")
        string(MAKE_C_IDENTIFIER "${step}" step_id)
        set(step "${via_${step_id}}")
      endwhile()
      message(FATAL_ERROR "layer check: ${target}: link-interface: ${chain}\n"
                          "  SDL and SQLite stay private to fh_engine and fh_platform (link them PRIVATE there).")
    endif()
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      set(deps "${aliased}")
    else()
      get_target_property(deps "${item}" INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(dep IN LISTS deps)
      if(NOT dep OR dep MATCHES "-NOTFOUND$" OR dep MATCHES "^\\$<LINK_ONLY:")
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${dep}" dep_id)
      if(NOT DEFINED via_${dep_id})
        set(via_${dep_id} "${item}")
      endif()
      list(APPEND queue "${dep}")
    endforeach()
  endwhile()
endfunction()

# Runs cmake/CheckLayers.cmake over src/<layer> before `target` builds; a violation fails the build.
# The check re-runs when a source of the layer, the script or the exceptions file changes.
function(fh_add_layer_check target layer)
  set(script "${FH_LAYERS_DIR}/CheckLayers.cmake")
  set(exceptions "${FH_LAYERS_DIR}/layer-exceptions.txt")
  set(stamp "${CMAKE_BINARY_DIR}/layer-check/${layer}.ok")
  file(GLOB_RECURSE layer_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${layer}/*.h"
       "${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -DFH_LAYER=${layer} "-DFH_SOURCE_DIR=${CMAKE_SOURCE_DIR}/src"
            "-DFH_ROOT=${CMAKE_SOURCE_DIR}" "-DFH_EXCEPTIONS=${exceptions}" "-DFH_STAMP=${stamp}" -P "${script}"
    DEPENDS ${layer_files} "${script}" "${FH_LAYERS_DIR}/Layers.cmake" "${exceptions}"
    COMMENT "Checking the includes of src/${layer} against the layer order"
    VERBATIM)
  add_custom_target(${target}_layer_check DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_layer_check)
endfunction()

set(FH_LAYERS_DIR "${CMAKE_CURRENT_LIST_DIR}")
