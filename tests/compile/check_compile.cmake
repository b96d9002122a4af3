# Compiles one C file against a copy of the headers, laid out as in the
# tree (porting/include/fontconfig/fontconfig.h reaching
# include/fontconfig/fontconfig.h by its relative path), and expects it to
# build or to stop with a given error, as fmt's compile-error tests do. The
# headers read (-H) must be the copies: no other fontconfig.h.
#   cmake -DCOMPILER=<cc> -DSOURCE=<file.c> -DWORK=<folder> -DINCLUDE=porting|plain
#         [-DPORTING_HEADER=<file>] [-DPLAIN_HEADER=<file>]   the headers to copy in (a fixture may give others)
#         [-DDROP=<regex>]          lines of the porting header's copy to leave out (a fixture that breaks it)
#         [-DDECLARE=<text>]        a line to add at the end of the plain header's copy
#         -DEXPECT=builds|stops [-DMESSAGE=<regex>]   with stops, what the errors must say
#         -P check_compile.cmake
cmake_minimum_required(VERSION 3.20)

set(tree ${WORK}/tree)
file(REMOVE_RECURSE ${tree})
if(PORTING_HEADER)
    file(READ ${PORTING_HEADER} text)
    if(DROP)
        string(REGEX REPLACE "\n${DROP}[^\n]*" "" text "${text}")
    endif()
    file(WRITE ${tree}/porting/include/fontconfig/fontconfig.h "${text}")
endif()
if(PLAIN_HEADER)
    file(READ ${PLAIN_HEADER} text)
    if(DECLARE)
        string(APPEND text "\n${DECLARE}\n")
    endif()
    file(WRITE ${tree}/include/fontconfig/fontconfig.h "${text}")
endif()
if(INCLUDE STREQUAL "porting")
    set(folder ${tree}/porting/include)
else()
    set(folder ${tree}/include)
endif()

execute_process(COMMAND ${COMPILER} -std=c99 -pedantic-errors -Wall -Werror -H -I ${folder}
                        -c ${SOURCE} -o ${WORK}/object.o
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

# -H: one line a header, dots for its depth, then its path.
string(REGEX MATCHALL "(^|\n)\\.+ [^\n]*fontconfig\\.h" read "${err}")
if(NOT read)
    message(FATAL_ERROR "${SOURCE} read no fontconfig.h (-H showed none):\n${err}")
endif()
foreach(line IN LISTS read)
    string(REGEX REPLACE "^\n?\\.+ " "" header "${line}")
    file(REAL_PATH ${header} header)
    file(REAL_PATH ${tree} real_tree)
    string(FIND "${header}" "${real_tree}/" at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "${SOURCE} read ${header}, a fontconfig.h that is not the copy under test")
    endif()
endforeach()

# A fixture's test looks for its failure's words in the message: they come
# first, since CMake wraps an error's text at spaces and a long path before
# them would cut them in two.
if(EXPECT STREQUAL "builds")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "did not build: ${SOURCE}\n${err}")
    endif()
    message("${SOURCE} builds")
    return()
endif()
if(rc EQUAL 0)
    message(FATAL_ERROR "built, where the build must stop (${MESSAGE}): ${SOURCE}")
endif()
if(NOT err MATCHES "${MESSAGE}")
    message(FATAL_ERROR "did not build, but the errors do not say ${MESSAGE}: ${SOURCE}\n${err}")
endif()
message("${SOURCE} stops the build: ${MESSAGE}")
