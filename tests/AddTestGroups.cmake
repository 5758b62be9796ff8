# Run after a test program is linked (tests/TestGroups.cmake): asks the program for its CTest entries
# and writes them as CTest's commands to TEST_ENTRIES_FILE.
set(listed "${TEST_ENTRIES_FILE}.list")
file(REMOVE "${listed}")
execute_process(COMMAND "${TEST_EXECUTABLE}" "--pw_list_test_groups=${listed}"
  WORKING_DIRECTORY "${TEST_WORKING_DIR}" TIMEOUT 60
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${listed}")
  file(REMOVE "${TEST_ENTRIES_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} did not list its test entries (${result}):\n${output}")
endif()

file(STRINGS "${listed}" entries ENCODING UTF-8)
set(script "")
foreach(entry IN LISTS entries)
  string(REPLACE "\t" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 filter)
  list(GET fields 2 cases)
  list(GET fields 3 cost)
  set(name "${TEST_FOLDER}:${name}")
  # A case GoogleTest skips passes its entry; the entry is told as skipped only when all its cases
  # were (CTest's skip pattern wins over a failure, so it must not match a run where one failed).
  if(cases EQUAL 1)
    set(skipped "\\[  SKIPPED \\] 1 test\\.")
  else()
    set(skipped "\\[  SKIPPED \\] ${cases} tests\\.")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] "
    "--gtest_brief=1)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] "
    "LABELS ${TEST_LABEL} COST ${cost} TIMEOUT 300 ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;LC_ALL=C]==] "
    "SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
endforeach()
file(WRITE "${TEST_ENTRIES_FILE}" "${script}")
file(REMOVE "${listed}")
