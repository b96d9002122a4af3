# The manual page renders without a warning and describes every command and
# option that the tool's help lists.
#   cmake -DPAGE=quelldex.1 -DTOOL=quelldex -DGROFF=groff -P check_manual_page.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT GROFF)
    message("skipped: groff, which renders the page, was not found (Debian: groff-base)")
    return()
endif()

execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE}
    RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR warnings)
    message(FATAL_ERROR "groff -man -ww on ${PAGE} (exit ${status}):\n${warnings}")
endif()
file(READ ${PAGE} page)

function(help_of out_var)
    execute_process(COMMAND ${TOOL} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "quelldex ${ARGN} --help exited with ${status}")
    endif()
    set(${out_var} "${help}" PARENT_SCOPE)
endfunction()

help_of(help)
string(REGEX REPLACE ".*\nSubcommands:\n" "" commands_part "${help}")
string(REGEX MATCHALL "\n?  [a-z][a-z-]*" commands "${commands_part}")
list(TRANSFORM commands REPLACE "^\n?  " "")
if(NOT commands)
    message(FATAL_ERROR "no commands found in quelldex --help:\n${help}")
endif()

set(missing "")
foreach(command IN LISTS commands)
    # Each command opens an entry of its own in COMMANDS: a line that
    # begins with its name in bold.
    string(FIND "${page}" "\n\\fB${command}\\fR" at)
    if(at EQUAL -1)
        list(APPEND missing "command ${command}")
    endif()
    help_of(command_help ${command})
    string(REGEX MATCHALL "--[a-z][a-z-]*" options "${command_help}")
    list(REMOVE_DUPLICATES options)
    list(REMOVE_ITEM options --help)
    foreach(option IN LISTS options)
        string(FIND "${page}" "\\fB${option}\\fR" at)
        if(at EQUAL -1)
            list(APPEND missing "${command} ${option}")
        endif()
    endforeach()
endforeach()
if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "the manual page ${PAGE} does not describe: ${missing}")
endif()
message(STATUS "commands described: ${commands}")
