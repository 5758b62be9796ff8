# The CTest entries of a test program: each GoogleTest suite one entry, a suite of many cases a few
# entries of at most 32 cases, and a suite its source marks (PW_TEST_CASES_APART) an entry per case.
# A start of a sanitized test program costs about a second of processor time before its first case:
# a process per case spent more on starts than on most suites. The program lists its entries after
# each link (tests/support/TestGroups.cpp), so no list is kept by hand; an entry is named
# "<folder>:<suite>" ("app_shell:CADocumentControllerTest", a part "...-1of2", a case
# "...Test.Case"), and carries its program's name as its label.
set(PW_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/AddTestGroups.cmake)

function(pw_discover_test_groups target)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_entries")
  string(REGEX REPLACE "_tests$" "" folder ${target})
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}.cmake"
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>" -D "TEST_FOLDER=${folder}"
            -D "TEST_LABEL=${target}" -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_ENTRIES_FILE=${base}.cmake" -P "${PW_TEST_GROUPS_SCRIPT}"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}.cmake\")\n"
    "  include(\"${base}.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
