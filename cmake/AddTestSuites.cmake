# Writes the CTest file of one test program: one CTest test per test suite of the program, which
# runs the suite's cases in one process (--gtest_filter=Suite.*). Run after the program is built:
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_PLATFORM=offscreen|xcb -D TEST_SERIAL=TRUE|FALSE
#         -P AddTestSuites.cmake
#
# The cases of a suite share its set-up code, and each starts from a fresh program folder and
# global state (TessoraTest), so they need no process of their own: a process per case would
# start the sanitizers and Qt a thousand times over, which on a small machine costs more than the
# tests themselves. A failure shows the failing case in the suite's output.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# The suites are the lines that do not start with a blank: "Suite." or, for typed and value
# suites, "Prefix/Suite/0.  # TypeParam = ...".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[^ ]" AND line MATCHES "^([^ #]+)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

# A suite whose every case skipped (the desktop tests without a display) shows as skipped: gtest's
# summary then ends in its list of skipped cases. A suite that also ran cases passes or fails on
# them, and a failure or a sanitizer's report after the list keeps it from matching.
set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [^\n]*\n(\\[  SKIPPED \\] [^\n]*\n)*$")

# The suites that place windows on the X display run alone: beside other suites, a loaded machine
# keeps the window manager's placing and framing of a window past the time a test waits for it.

set(script "")
foreach(suite IN LISTS suites)
  if(NOT suite MATCHES "^[A-Za-z0-9_/]+$")
    message(FATAL_ERROR "Unexpected test suite name '${suite}' in ${TEST_EXECUTABLE}")
  endif()
  string(APPEND script "add_test([=[${suite}]=] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([=[${suite}]=] PROPERTIES"
    " ENVIRONMENT [==[QT_QPA_PLATFORM=${TEST_PLATFORM}]==] RUN_SERIAL ${TEST_SERIAL}"
    " SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
