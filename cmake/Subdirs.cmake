# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(qb_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Every target defined in the folder `dir` and the folders below it.
function(qb_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qb_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qb_add_gtest(name [GUI] SOURCES a.cpp ... LIBS x ...)
# The tests of a subsystem (the folder under tests/) share two executables,
# tests_<subsystem>_gui for the window tests (GUI) and tests_<subsystem> for
# the others, so a test file costs no link of its own. `name` is an object
# library of the sources, linked into one of them: give it definitions and
# dependencies as any target. Each test suite is one ctest test, labelled
# <subsystem> or <subsystem>-gui (ctest -L core, -L gui). The GUI executables
# run a QApplication on the offscreen platform (one 1280x1024 screen), the
# others a QCoreApplication; both pin the locale to en_US.
function(qb_add_gtest name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" subsystem "${folder}")
  set(exe tests_${subsystem})
  set(label ${subsystem})
  set(qt Qt6::Core)
  if(T_GUI)
    string(APPEND exe _gui)
    string(APPEND label -gui)
    set(qt Qt6::Widgets)
  endif()

  add_library(${name} OBJECT ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} ${qt} GTest::gtest GTest::gmock)

  if(NOT TARGET ${exe})
    add_executable(${exe} ${PROJECT_SOURCE_DIR}/tests/support/main/test_main.cpp)
    target_link_libraries(${exe} PRIVATE ${qt} GTest::gtest)
    # Beside the programs, not named by path in their compile: objects that
    # name no folder of the clone are shared by ccache between clones.
    configure_file(${PROJECT_SOURCE_DIR}/tests/support/main/screen.json
                   ${CMAKE_BINARY_DIR}/bin/screen.json COPYONLY)
    if(T_GUI)
      target_compile_definitions(${exe} PRIVATE QB_TEST_GUI=1)
      # Windows opened by name are made for the test session.
      target_link_libraries(${exe} PRIVATE testsupport_session)
    endif()
    qb_add_suites(${exe} ${label})
  endif()
  target_link_libraries(${exe} PRIVATE ${name})
endfunction()

# Defines `name` in `target`'s compile as `path` relative to the programs'
# folder, read back with qbtest::NextToProgram (qbtest/ProgramFolder.h): a
# compile that names no folder of the clone is shared by ccache between clones.
function(qb_define_path_from_programs target name path)
  target_compile_definitions(${target} PRIVATE
    ${name}="$<PATH:RELATIVE_PATH,${path},${CMAKE_RUNTIME_OUTPUT_DIRECTORY}>")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/main)
endfunction()

# One ctest test per test suite of `exe`, found by listing its tests after
# each link (cmake/ListSuites.cmake). A suite's cases share one process: on a
# small machine the process and its database sessions, not the cases, are
# most of a test's cost. One case alone: the executable with --gtest_filter.
function(qb_add_suites exe label)
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake)
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DOUT=${suites} -DLABEL=${label}
            -P ${PROJECT_SOURCE_DIR}/cmake/ListSuites.cmake
    BYPRODUCTS ${suites} VERBATIM)
  set(loader ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
  file(WRITE ${loader}
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n"
    "  add_test(${exe}_NOT_BUILT ${exe}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()
