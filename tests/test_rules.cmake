# How ctest runs every test of ours: each has a time limit, so that a hang
# fails its test instead of running until CI's own limit; GoogleTest's are
# discovered with short names, since ctest pads every result line to the
# longest name; the long tests may carry a cost, so that a run from a fresh
# build folder (which has no timings of an earlier run) starts them first.

# The time limit of a test, in seconds, in an ordinary build. The slowest of
# ours take about 10 s on two cores (the package test, which sets its own,
# about a minute); the limit leaves room for a loaded machine.
set(QUELLDEX_TEST_TIMEOUT 120 CACHE STRING
    "Seconds a test may run before ctest stops it, in a build without sanitizers (scaled for sanitized builds)")
# Sanitized code runs several times slower, and every allocation of the
# allocation-failure loops is checked: such builds get three times the time.
if(QUELLDEX_SANITIZE)
    set(QUELLDEX_TEST_TIME_SCALE 3)
else()
    set(QUELLDEX_TEST_TIME_SCALE 1)
endif()
math(EXPR QUELLDEX_TEST_TIME_LIMIT "${QUELLDEX_TEST_TIMEOUT} * ${QUELLDEX_TEST_TIME_SCALE}")

# ThreadSanitizer owns the process's allocator: the allocation-failure
# tests, which replace it (tests/reliability/failing_allocator.cpp), are
# left out of such a build, so that the whole of it builds and runs.
if(QUELLDEX_SANITIZE MATCHES "thread")
    set(QUELLDEX_ALLOCATOR_REPLACEABLE OFF)
else()
    set(QUELLDEX_ALLOCATOR_REPLACEABLE ON)
endif()

# quelldex_discover_tests(TARGET [LABELS label...]): the GoogleTest cases of
# TARGET as ctest tests, each with the time limit. Parameterised cases are
# named Instance/Suite.Test/Name, without the value printed after it.
function(quelldex_discover_tests target)
    cmake_parse_arguments(arg "" "" "LABELS" ${ARGN})
    set(properties TIMEOUT ${QUELLDEX_TEST_TIME_LIMIT})
    if(arg_LABELS)
        list(APPEND properties LABELS "${arg_LABELS}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# quelldex_test_time_limits(): gives every test that add_test added in the
# current folder the time limit, or scales the limit it set itself
# (TIMEOUT). Each folder of tests defers a call at its start, so that it runs
# after the folder's last test, whatever returns early:
#   cmake_language(DEFER CALL quelldex_test_time_limits)
# (CMake sets a test's properties only in the folder that added it.)
function(quelldex_test_time_limits)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT seconds)
        if(NOT seconds)
            set(seconds ${QUELLDEX_TEST_TIMEOUT})
        endif()
        math(EXPR seconds "${seconds} * ${QUELLDEX_TEST_TIME_SCALE}")
        set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endforeach()
endfunction()
