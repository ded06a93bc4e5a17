# One ctest test per GoogleTest suite: a process starts the application object and the embedded
# Firebird engine once for all cases of its suite, while ctest still runs suites in parallel. The
# suites are listed when ctest starts (the executable's --gtest_list_tests, redone only when the
# executable changed); a failing run prints GoogleTest's own "[  FAILED  ] Suite.Case" lines.
set(QUORVA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QuorvaListTestSuites.cmake)

function(quorva_add_test_suites target)
  set(ctest_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  set(ctest_suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${ctest_include} CONTENT
"set(QUORVA_TEST_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(QUORVA_TEST_PREFIX \"${target}\")
set(QUORVA_TEST_SUITES_FILE \"${ctest_suites}\")
set(QUORVA_TEST_WORKING_DIRECTORY \"${CMAKE_BINARY_DIR}/tests\")
set(QUORVA_WINDOW_MANAGER_RUNNER \"${PROJECT_SOURCE_DIR}/tests/support/run-under-window-manager\")
include(\"${QUORVA_TEST_SUITES_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_include})
endfunction()
