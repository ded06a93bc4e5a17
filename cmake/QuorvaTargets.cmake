# quorva_add_subsystem(<name> LIBS … UI_LIBS …) makes a folder's two libraries:
#   quorva_<name>     every .cpp/.h below src/<name> outside any ui/ folder: the logic, no Qt Widgets;
#   quorva_<name>_ui  every .cpp/.h in a ui/ folder below src/<name> (src/<name>/ui, or
#                     src/<name>/<concern>/ui where the subsystem is split by concern): windows,
#                     dialogs, item models.
# Sources are globbed, so adding a unit needs no edit here. A folder without ui/ sources still gets
# its _ui target (an interface library), and a folder without logic an interface quorva_<name>, so
# users can name both before the first unit lands.
function(quorva_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "LIBS;UI_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(ui_sources ${sources})
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?ui/")
  list(FILTER ui_sources INCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?ui/")

  # Units are included from src/ with their folder: "core/base/Variant.h".
  if(sources)
    add_library(quorva_${name} STATIC ${sources})
    target_include_directories(quorva_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorva_${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(quorva_${name} INTERFACE)
    target_include_directories(quorva_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorva_${name} INTERFACE ${ARG_LIBS})
  endif()

  if(ui_sources)
    add_library(quorva_${name}_ui STATIC ${ui_sources})
    target_link_libraries(quorva_${name}_ui PUBLIC quorva_${name} ${ARG_UI_LIBS})
  else()
    add_library(quorva_${name}_ui INTERFACE)
    target_link_libraries(quorva_${name}_ui INTERFACE quorva_${name} ${ARG_UI_LIBS})
  endif()
endfunction()

# Every *_test.cpp below the calling folder becomes one test executable <prefix>_<name>, linked with
# the test support library (its main creates the application object) and LIBS; tests under a ui/
# folder also link UI_LIBS. ctest runs one process per test suite (see QuorvaTestSuites.cmake).
function(quorva_add_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;UI_LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    string(REGEX REPLACE "_test$" "" test_name ${test_name})
    set(target ${prefix}_${test_name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE quorva_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(test_source MATCHES "/ui/")
      target_link_libraries(${target} PRIVATE ${ARG_UI_LIBS})
    endif()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    quorva_add_test_suites(${target})
  endforeach()
endfunction()

# Every bench_*.cpp in the calling folder becomes one Google Benchmark executable.
function(quorva_add_benchmarks)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  foreach(bench_source ${benches})
    get_filename_component(bench_name ${bench_source} NAME_WE)
    add_executable(${bench_name} ${bench_source})
    target_link_libraries(${bench_name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    set_target_properties(${bench_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
endfunction()
