# Writes one CTest test per suite of a GoogleTest program, each running the
# suite's tests in one process: a sanitizer build's process costs about a
# second to start and end, which one process per test paid hundreds of times.
# The test's output names every test with its result.
#
#   cmake -D PROGRAM=<test program> -D OUTPUT=<file to write> -P suites_as_tests.cmake
#
# Suites named *OnKeyring share the one private keyring of
# scripts/in-private-keyring and run one at a time; suites named
# *WithoutKeyring see a session bus address that leads nowhere.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
foreach(line IN LISTS lines)
  # A suite's line is its name and a full stop; its tests follow, indented.
  if(NOT line MATCHES "^([^ ]+)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  string(APPEND tests "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
  if(suite MATCHES "OnKeyring$")
    string(APPEND tests "set_tests_properties([==[${suite}]==] PROPERTIES RESOURCE_LOCK keyring)\n")
  elseif(suite MATCHES "WithoutKeyring$")
    string(APPEND tests "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT "
                        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus)\n")
  endif()
endforeach()
if(tests STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} listed no test suites:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${tests}")
