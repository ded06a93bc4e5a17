# Run by ctest (through a test include file): adds one test per GoogleTest suite of
# QUORVA_TEST_EXECUTABLE, running that suite's cases in one process.

# Every suite has a time limit, so that one that hangs fails within minutes and names itself
# instead of holding the whole run (ctest kills it; the embedded engine ignores a polite signal).
# A suite runs a few seconds to under a minute on a loaded machine; the ones named here do more on
# purpose and get more.
set(suite_timeout 300)
set(long_suites
  # restores of the open competition (fifty with QUORVA_RESTORE_ROUNDS=50) beside another engine user
  "shell_competition_backup:CompetitionRestoreRounds=900"
  # the benchmark competition built, then two hundred cards read with every load running
  "timing_RaceDay:ShortRaceDay=900")

if(NOT EXISTS "${QUORVA_TEST_EXECUTABLE}")
  add_test("${QUORVA_TEST_PREFIX}_NOT_BUILT" "${QUORVA_TEST_EXECUTABLE}")
  set_tests_properties("${QUORVA_TEST_PREFIX}_NOT_BUILT" PROPERTIES TIMEOUT 60)
  return()
endif()

# Listed again when the executable or this file changed.
if(NOT EXISTS "${QUORVA_TEST_SUITES_FILE}" OR "${QUORVA_TEST_EXECUTABLE}" IS_NEWER_THAN "${QUORVA_TEST_SUITES_FILE}"
    OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${QUORVA_TEST_SUITES_FILE}")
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
    set_tests_properties("${QUORVA_TEST_PREFIX}_LISTING_FAILED" PROPERTIES TIMEOUT 60)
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
        set(name "${QUORVA_TEST_PREFIX}:${suite}")
        set(timeout ${suite_timeout})
        foreach(long IN LISTS long_suites)
          if(long MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL name)
            set(timeout ${CMAKE_MATCH_2})
          endif()
        endforeach()
        # A suite named "…UnderAWindowManager" runs on a display of its own with a real window
        # manager (the runner sets the platform); every other suite renders offscreen.
        if(suite MATCHES "UnderAWindowManager$")
          set(runner "\"${QUORVA_WINDOW_MANAGER_RUNNER}\" ")
          set(environment "")
        else()
          set(runner "")
          set(environment " ENVIRONMENT QT_QPA_PLATFORM=offscreen")
        endif()
        string(APPEND content
          "add_test(\"${name}\" ${runner}\"${QUORVA_TEST_EXECUTABLE}\" \"--gtest_filter=${suite}.*\")\n"
          "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${QUORVA_TEST_WORKING_DIRECTORY}\"${environment} TIMEOUT ${timeout})\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${QUORVA_TEST_SUITES_FILE}" "${content}")
endif()
include("${QUORVA_TEST_SUITES_FILE}")
