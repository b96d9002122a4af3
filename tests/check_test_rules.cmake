# Every test that ctest runs in this build has a time limit, so that a hang
# ends in a failure of its own; and a name of at most LONGEST characters:
# ctest pads each result line to the longest name, and 56 keeps the lines
# within 100 columns of a terminal.
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -DLONGEST=56 -P check_test_rules.cmake
cmake_minimum_required(VERSION 3.20)

# ctest writes the log of every run it makes, a listing too, over
# Testing/Temporary/LastTest.log of the folder it is given; this check runs
# inside the build's own ctest run, whose log scripts/test reads afterwards
# for the reason each skipped test gave. So the tests are listed from a
# mirror of the build's test files (their includes name the build's own files
# by absolute path), where ctest's log goes to the mirror.
set(mirror ${BUILD_DIR}/Testing/test_rules_mirror)
file(REMOVE_RECURSE ${mirror})
file(GLOB_RECURSE test_files RELATIVE ${BUILD_DIR} ${BUILD_DIR}/CTestTestfile.cmake)
foreach(test_file IN LISTS test_files)
    if(NOT test_file MATCHES "^Testing/")
        get_filename_component(folder ${mirror}/${test_file} DIRECTORY)
        file(COPY ${BUILD_DIR}/${test_file} DESTINATION ${folder})
    endif()
endforeach()
execute_process(COMMAND ${CTEST} --test-dir ${mirror} --show-only=json-v1
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${mirror})
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ctest --show-only=json-v1 exited with ${rc}: ${errors}")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON count LENGTH "${tests}")
if(count EQUAL 0)
    message(FATAL_ERROR "ctest lists no test in ${BUILD_DIR}")
endif()

set(too_long "")
set(unlimited "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON test GET "${tests}" ${index})
    string(JSON name GET "${test}" name)
    string(LENGTH "${name}" length)
    if(length GREATER LONGEST)
        string(APPEND too_long "\n  ${name} (${length})")
    endif()
    set(limited OFF)
    string(JSON properties ERROR_VARIABLE no_properties GET "${test}" properties)
    if(NOT no_properties)
        string(JSON property_count LENGTH "${properties}")
        if(property_count GREATER 0)
            math(EXPR last_property "${property_count} - 1")
            foreach(at RANGE ${last_property})
                string(JSON property GET "${properties}" ${at} name)
                if(property STREQUAL "TIMEOUT")
                    set(limited ON)
                endif()
            endforeach()
        endif()
    endif()
    if(NOT limited)
        string(APPEND unlimited "\n  ${name}")
    endif()
endforeach()

set(faults "")
if(too_long)
    string(APPEND faults "names longer than ${LONGEST} characters:${too_long}\n")
endif()
if(unlimited)
    string(APPEND faults "tests without a time limit (TIMEOUT; see tests/test_rules.cmake):${unlimited}\n")
endif()
if(faults)
    message(FATAL_ERROR "${faults}")
endif()
message("${count} tests, each with a time limit and a name of at most ${LONGEST} characters")
