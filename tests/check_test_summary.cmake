# scripts/test's closing line counts the tests ctest skipped apart from those
# that passed, and says why each was skipped: scripts/ctest-summary, on a
# project of four tests, one that passes and three skipped as the project's
# tests skip (GoogleTest's message, a script's "skipped: ", an exit status).
#   cmake -DROOT=<tree> -DCTEST=<ctest> -DWORK=<scratch folder> -P check_test_summary.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/source)
file(WRITE ${WORK}/source/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.20)
project(summary NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo fine")
add_test(NAME gtest_skip COMMAND sh -c "printf 'a_test.cpp:3: Skipped\\nno peer here\\n[  SKIPPED ] gtest_skip (0 ms)\\n'")
set_tests_properties(gtest_skip PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME script_skip COMMAND sh -c "echo 'widgets: skipped: no widget tool'")
set_tests_properties(script_skip PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
add_test(NAME status_skip COMMAND sh -c "echo 'skipped: needs root'; exit 77")
set_tests_properties(status_skip PROPERTIES SKIP_RETURN_CODE 77)
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the scratch project did not configure")
endif()
execute_process(COMMAND ${CTEST} --test-dir ${WORK}/build OUTPUT_FILE ${WORK}/ctest.log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the scratch project's tests failed")
endif()
execute_process(COMMAND ${ROOT}/scripts/ctest-summary ${WORK}/ctest.log ${WORK}/build
                OUTPUT_VARIABLE summary ERROR_VARIABLE errors RESULT_VARIABLE rc)
set(expected "passed 1 skipped 3
skipped: gtest_skip: no peer here
skipped: script_skip: no widget tool
skipped: status_skip: needs root
")
if(NOT rc EQUAL 0 OR NOT summary STREQUAL expected)
    message(FATAL_ERROR "scripts/ctest-summary said:\n${summary}${errors}\nnot:\n${expected}")
endif()
file(REMOVE_RECURSE ${WORK})
message("ctest summary: 1 passed, 3 skipped, each with its reason")
