# One CTest entry a GoogleTest suite: the whole suite runs in one process of the test binary, instead of one
# process a test. Run after each build of the binary (cmake -P): it asks the binary for its tests and writes
# the entries into CTEST_FILE, which the build tree's test list includes.
#   -DTEST_EXECUTABLE=  the test binary
#   -DCTEST_FILE=       where the entries go
#   -DLABELS=           the entries' labels (a ;-list)
#   -DWORKING_DIRECTORY= where they run
#   -DTIMEOUT=          each entry's time limit in seconds
#   -DENVIRONMENT=      "NAME=value" their environment adds, if any (the sanitizer build's leak options)
# A suite whose every test is disabled is listed, and shown as not run; a run in which every test was
# skipped ends with 77 (tests/support/test_main.cpp), which CTest shows as skipped.
if(NOT EXISTS "${TEST_EXECUTABLE}")
  message(FATAL_ERROR "no test binary at ${TEST_EXECUTABLE}")
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                TIMEOUT 120
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE listing_errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${listing_errors}")
endif()

# The listing: a suite's line ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."), then its tests, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(enabled_${suite} 0)
  elseif(line MATCHES "^  ([^ #]+)" AND DEFINED suite)
    if(NOT suite MATCHES "^(.*/)?DISABLED_" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
    endif()
  endif()
endforeach()

set(script "# Written by cmake/gtest_suites.cmake from ${TEST_EXECUTABLE} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
  # Named by the filter it runs ("Suite.*"), so that a name reads as GoogleTest's and `ctest -R '^Suite\.'`
  # finds it. The bracket argument keeps any character of the name as it is.
  set(name "${suite}.*")
  string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${name}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABELS}]==]"
                       " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] SKIP_RETURN_CODE 77 TIMEOUT ${TIMEOUT})\n")
  if(ENVIRONMENT)
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  endif()
  if(enabled_${suite} EQUAL 0)
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
