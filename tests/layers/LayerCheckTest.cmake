# One case of the layer check's tests, picked by -DCASE=<name>; -DFH_CMAKE_DIR=<the build's cmake/>,
# -DWORK_DIR=<scratch folder>. The include scan runs on the fixture trees under fixtures/, the link
# check configures link-fixture/.
cmake_minimum_required(VERSION 3.25)
set(fixtures "${CMAKE_CURRENT_LIST_DIR}/fixtures")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Runs the include check on one layer of a fixture tree; leaves the exit code in `rc`, the output in `out`.
macro(run_check layer tree)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DFH_LAYER=${layer} "-DFH_SOURCE_DIR=${fixtures}/${tree}" ${ARGN}
                          -P "${FH_CMAKE_DIR}/CheckLayers.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
endmacro()

# Configures the link fixture with one way of linking SDL.
macro(run_link_check link_case)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/link-fixture"
                          -B "${WORK_DIR}/${link_case}" "-DFH_CMAKE_DIR=${FH_CMAKE_DIR}" -DFH_CASE=${link_case}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
endmacro()

function(expect_exit passes)
  if(passes AND NOT rc EQUAL 0)
    message(FATAL_ERROR "expected success, got exit ${rc}:\n${out}")
  elseif(NOT passes AND rc EQUAL 0)
    message(FATAL_ERROR "expected failure, got success:\n${out}")
  endif()
endfunction()

function(expect_output)
  foreach(pattern IN LISTS ARGN)
    if(NOT out MATCHES "${pattern}")
      message(FATAL_ERROR "output lacks '${pattern}':\n${out}")
    endif()
  endforeach()
endfunction()

function(expect_no_output pattern)
  if(out MATCHES "${pattern}")
    message(FATAL_ERROR "output has '${pattern}':\n${out}")
  endif()
endfunction()

if(CASE STREQUAL "rejects_upward_and_sdl_includes")
  run_check(camera violating)
  expect_exit(FALSE)
  expect_output("camera/Tracker.cpp:6: layer-order: camera includes \"shop/Market.h\"; shop is above camera"
                "camera/Tracker.cpp:3: no-sdl: camera includes <SDL.h>" "2 include\\(s\\) in camera")
  # Below-layer includes and commented-out ones are not reported.
  expect_no_output("Tracker.cpp:(5|7):")

elseif(CASE STREQUAL "allow_list_lets_only_listed_includes_through")
  file(WRITE "${WORK_DIR}/exceptions.txt"
       "# being removed\ncamera/Tracker.cpp   shop/Market.h\ncamera/Gone.cpp core/Clock.h\n")
  run_check(camera violating "-DFH_EXCEPTIONS=${WORK_DIR}/exceptions.txt" "-DFH_ROOT=${fixtures}/violating")
  expect_exit(FALSE)
  expect_output("camera/Tracker.cpp:6: layer-order: [^\n]*\\(allowed by [^\n]*exceptions.txt\\)"
                "camera/Tracker.cpp:3: no-sdl: [^(\n]*\n" "1 include\\(s\\) in camera"
                "'camera/Gone.cpp core/Clock.h' in [^\n]*exceptions.txt no longer matches an include")
  file(APPEND "${WORK_DIR}/exceptions.txt" "camera/Tracker.cpp SDL.h\n")
  run_check(camera violating "-DFH_EXCEPTIONS=${WORK_DIR}/exceptions.txt")
  expect_exit(TRUE)

elseif(CASE STREQUAL "engine_headers_stay_sdl_free")
  run_check(engine violating)
  expect_exit(FALSE)
  expect_output("engine/Backend.h:3: no-sdl: public engine header includes <SDL.h>")
  # Engine sources may use SDL.
  expect_no_output("Backend.cpp")

elseif(CASE STREQUAL "clean_tree_passes")
  foreach(layer IN ITEMS engine platform core camera app)
    run_check(${layer} clean "-DFH_STAMP=${WORK_DIR}/${layer}.ok")
    expect_exit(TRUE)
    expect_no_output(": (layer-order|no-sdl|no-sqlite):")
    if(NOT EXISTS "${WORK_DIR}/${layer}.ok")
      message(FATAL_ERROR "a passing check of ${layer} left no stamp")
    endif()
  endforeach()

elseif(CASE STREQUAL "link_check_rejects_public_sdl")
  run_link_check(engine_public)
  expect_exit(FALSE)
  expect_output("fh_core: link-interface: fh_core -> fh_engine -> SDL2::SDL2")
  run_link_check(core_private)
  expect_exit(FALSE)
  expect_output("fh_core: link-interface: fh_core -> SDL2::SDL2")

elseif(CASE STREQUAL "link_check_accepts_private_sdl")
  run_link_check(engine_private)
  expect_exit(TRUE)

else()
  message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
