# Writes OUT: one ctest test per test suite that EXE lists, running that
# suite's cases in one process. Run after each link of EXE.
#   cmake -DEXE=... -DOUT=... -DLABEL=... -P ListSuites.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in "." (a comment may follow).
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND text
      "add_test([=[${suite}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT 900 LABELS ${LABEL}\n"
      "  ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
endforeach()
file(WRITE ${OUT} "${text}")
