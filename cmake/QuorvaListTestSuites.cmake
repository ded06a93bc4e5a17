# Run by ctest (through a test include file): adds one test per GoogleTest suite of
# QUORVA_TEST_EXECUTABLE, running that suite's cases in one process.
if(NOT EXISTS "${QUORVA_TEST_EXECUTABLE}")
  add_test("${QUORVA_TEST_PREFIX}_NOT_BUILT" "${QUORVA_TEST_EXECUTABLE}")
  return()
endif()

if(NOT EXISTS "${QUORVA_TEST_SUITES_FILE}" OR "${QUORVA_TEST_EXECUTABLE}" IS_NEWER_THAN "${QUORVA_TEST_SUITES_FILE}")
  # Listing starts no engine and needs no leak check.
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(saved_asan_options "$ENV{ASAN_OPTIONS}")
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
  execute_process(
    COMMAND "${QUORVA_TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${QUORVA_TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result
    TIMEOUT 120)
  set(ENV{ASAN_OPTIONS} "${saved_asan_options}")
  if(NOT result EQUAL 0)
    # A test that always fails, so a broken listing can never pass unnoticed.
    add_test("${QUORVA_TEST_PREFIX}_LISTING_FAILED" "${CMAKE_CTEST_COMMAND}" --no-such-option)
    return()
  endif()
  set(content "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot ("Suite." or "Prefix/Suite/0.",
    # maybe followed by a "# TypeParam" comment); case lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "(^|/)DISABLED_")
        string(APPEND content
          "add_test(\"${QUORVA_TEST_PREFIX}:${suite}\" \"${QUORVA_TEST_EXECUTABLE}\" \"--gtest_filter=${suite}.*\")\n"
          "set_tests_properties(\"${QUORVA_TEST_PREFIX}:${suite}\" PROPERTIES WORKING_DIRECTORY \"${QUORVA_TEST_WORKING_DIRECTORY}\" ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${QUORVA_TEST_SUITES_FILE}" "${content}")
endif()
include("${QUORVA_TEST_SUITES_FILE}")
