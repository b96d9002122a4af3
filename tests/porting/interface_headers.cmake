# check_interface_headers(COMPILER ... WORK ... FLAGS ... ALLOWED ...):
# compiles a program that includes each header of the interface that
# programs include (<fontconfig/fontconfig.h>, <fontconfig/fcfreetype.h>,
# <fontconfig/fcprivate.h>) with the porting library's flags, and a folder of
# stand-ins for another installation's headers later on the include path,
# where a system's are. The compiler's dependency output (-MD) must name
# each of the three from the ALLOWED folders, and no header of a folder
# named fontconfig from anywhere else: a build with the porting flags reads
# the porting library's headers, whatever else is installed. Paths are
# absolute.
cmake_minimum_required(VERSION 3.20)

function(check_interface_headers)
    cmake_parse_arguments(arg "" "COMPILER;WORK" "FLAGS;ALLOWED" ${ARGN})
    set(work ${arg_WORK}/interface-headers)
    file(REMOVE_RECURSE ${work})
    foreach(header IN ITEMS fontconfig.h fcfreetype.h fcprivate.h)
        file(WRITE ${work}/elsewhere/fontconfig/${header}
            "#error \"${header} was read from another installation, not the porting library's\"\n")
    endforeach()
    file(WRITE ${work}/probe.c [[
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fcprivate.h>
#include <fontconfig/fontconfig.h>

int probe(FT_Face face)
{
    FcEndian endian = FcEndianLittle;
    return (int)FcFreeTypeCharIndex(face, 'A') + (int)endian;
}
]])
    execute_process(COMMAND ${arg_COMPILER} -std=c99 -Wall -Wextra -pedantic -Werror ${arg_FLAGS}
                            -I${work}/elsewhere -MD -MF ${work}/probe.d -c ${work}/probe.c -o ${work}/probe.o
        WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "a program that includes the interface's headers does not build with the porting "
                            "flags ${arg_FLAGS}:\n${out}${err}")
    endif()
    file(READ ${work}/probe.d deps)
    string(REPLACE "\\\n" " " deps "${deps}")
    string(REGEX MATCHALL "[^ \t\n:]+\\.h" headers "${deps}")
    set(read "")
    foreach(header IN LISTS headers)
        if(NOT header MATCHES "(^|/)fontconfig/[^/]+\\.h$")
            continue()
        endif()
        file(REAL_PATH ${header} resolved BASE_DIRECTORY ${work})
        set(ours FALSE)
        foreach(folder IN LISTS arg_ALLOWED)
            file(REAL_PATH ${folder} folder)
            cmake_path(IS_PREFIX folder ${resolved} NORMALIZE inside)
            if(inside)
                set(ours TRUE)
            endif()
        endforeach()
        if(NOT ours)
            message(FATAL_ERROR "the build read ${resolved}, an interface header from outside ${arg_ALLOWED}")
        endif()
        get_filename_component(name ${resolved} NAME)
        list(APPEND read ${name})
    endforeach()
    foreach(header IN ITEMS fontconfig.h fcfreetype.h fcprivate.h)
        if(NOT header IN_LIST read)
            message(FATAL_ERROR "the build read no ${header} of the porting library (it read: ${read})")
        endif()
    endforeach()
    file(REMOVE_RECURSE ${work})
endfunction()

# As a script: cmake -DCOMPILER=... -DWORK=... -DFLAGS=... -DALLOWED=... -P interface_headers.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    string(REPLACE "|" ";" FLAGS "${FLAGS}")
    string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
    check_interface_headers(COMPILER ${COMPILER} WORK ${WORK} FLAGS ${FLAGS} ALLOWED ${ALLOWED})
endif()
