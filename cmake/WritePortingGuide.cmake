# Writes the porting guide as it is installed: docs/porting.md with the
# tables of porting/routed.tsv, porting/calls.tsv and porting/objects.tsv in
# place of the lines that name them ("<!-- table: porting/calls.tsv -->"), so
# that each table has one copy, the .tsv that check-client reads.
#   cmake -DGUIDE=docs/porting.md -DSOURCE_DIR=<tree> -DOUTPUT=<file> -P WritePortingGuide.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/ReadTable.cmake)

# The markdown table of a .tsv (comment and empty lines left out), its
# first two fields in backticks as names ("| `FcStrCmp` | full | ... |");
# `named` says which of the first two fields are names.
function(markdown_table file header named out)
    quelldex_read_table(${file} rows)
    set(table "${header}\n|---|---|---|")
    foreach(row IN LISTS rows)
        string(REGEX MATCH "^([^\t]+)\t([^\t]+)\t([^\t]+)$" row "${row}")
        set(first "`${CMAKE_MATCH_1}`")
        set(second "${CMAKE_MATCH_2}")
        if(named EQUAL 2)
            set(second "`${second}`")
        endif()
        string(APPEND table "\n| ${first} | ${second} | ${CMAKE_MATCH_3} |")
    endforeach()
    set(${out} "${table}" PARENT_SCOPE)
endfunction()

file(READ ${GUIDE} guide)
foreach(table IN ITEMS routed calls objects)
    set(marker "<!-- table: porting/${table}.tsv -->")
    string(FIND "${guide}" "${marker}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${GUIDE} has no line ${marker}")
    endif()
    if(table STREQUAL "routed")
        markdown_table(${SOURCE_DIR}/porting/routed.tsv "| call of the library | how | what a program gets |" 1 rows)
    elseif(table STREQUAL "calls")
        markdown_table(${SOURCE_DIR}/porting/calls.tsv "| call | how | what a program gets |" 1 rows)
    else()
        markdown_table(${SOURCE_DIR}/porting/objects.tsv "| object | call | what it gives |" 2 rows)
    endif()
    string(REPLACE "${marker}" "${rows}" guide "${guide}")
endforeach()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${guide}" @ONLY NEWLINE_STYLE UNIX)
