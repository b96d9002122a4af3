# Small checks shared by the packaging test scripts; each stops the script
# with a message that says what differed.

# run_checked(COMMAND... [OUTPUT_VARIABLE var]): runs the command, fails on a
# non-zero exit, and shows its output when it does.
function(run_checked)
    cmake_parse_arguments(arg "" "OUTPUT_VARIABLE" "" ${ARGN})
    execute_process(COMMAND ${arg_UNPARSED_ARGUMENTS}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        list(JOIN arg_UNPARSED_ARGUMENTS " " shown)
        message(FATAL_ERROR "${shown}\nexited with ${rc}\n${out}${err}")
    endif()
    if(arg_OUTPUT_VARIABLE)
        set(${arg_OUTPUT_VARIABLE} "${out}" PARENT_SCOPE)
    endif()
endfunction()

function(expect_equal expected actual what)
    if(NOT "${expected}" STREQUAL "${actual}")
        message(FATAL_ERROR "${what}:\n expected: ${expected}\n actual:   ${actual}")
    endif()
endfunction()

# Compares two lists as sets and names what is missing and what is extra.
function(expect_same_list expected actual what)
    set(missing ${expected})
    set(extra ${actual})
    if(actual)
        list(REMOVE_ITEM missing ${actual})
    endif()
    if(expected)
        list(REMOVE_ITEM extra ${expected})
    endif()
    if(missing OR extra)
        message(FATAL_ERROR "${what} differ\n missing: ${missing}\n extra:   ${extra}")
    endif()
endfunction()
