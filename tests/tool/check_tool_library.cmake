# The tool answers match and list through the libraries that clients load:
# its program needs the shared library and the shared porting library, and
# defines none of their functions itself (a copy linked in would answer
# instead).
#   cmake -DTOOL=... -DSONAME=libquelldex.so.1 -DEXPORTS=FcInit,FcFini,...
#         -DPORTING_SONAME=libquelldex-porting.so.1 -DPORTING_CALLS=.../porting/calls.tsv
#         -DOBJDUMP=... -DNM=... -P check_tool_library.cmake
execute_process(COMMAND ${OBJDUMP} -p ${TOOL} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${TOOL}")
endif()
if(NOT headers MATCHES "NEEDED +${SONAME}")
    message(FATAL_ERROR "${TOOL} does not load ${SONAME}: match --plain and list --plain would not show what "
                        "clients get")
endif()
if(NOT headers MATCHES "NEEDED +${PORTING_SONAME}")
    message(FATAL_ERROR "${TOOL} does not load ${PORTING_SONAME}: match and list would not show what ported "
                        "programs get")
endif()
# Bound at load (DF_BIND_NOW in FLAGS, or DF_1_NOW in FLAGS_1): a library
# that lacks a function stops the tool at its start, not mid-command.
set(binds_now FALSE)
if(headers MATCHES "\n +FLAGS +(0x[0-9a-fA-F]+)")
    math(EXPR bit "${CMAKE_MATCH_1} & 0x8")
    if(bit)
        set(binds_now TRUE)
    endif()
endif()
if(headers MATCHES "\n +FLAGS_1 +(0x[0-9a-fA-F]+)")
    math(EXPR bit "${CMAKE_MATCH_1} & 0x1")
    if(bit)
        set(binds_now TRUE)
    endif()
endif()
if(NOT binds_now)
    message(FATAL_ERROR "${TOOL} binds its library lazily: link it with -z now")
endif()
execute_process(COMMAND ${NM} --defined-only ${TOOL} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} cannot read ${TOOL}")
endif()
string(REPLACE "," ";" exports "${EXPORTS}")
foreach(name IN LISTS exports)
    if(symbols MATCHES "[ \n][A-Za-z] ${name}\n")
        message(FATAL_ERROR "${TOOL} defines ${name} itself: it carries a copy of the library")
    endif()
endforeach()
# The porting library's calls (calls.tsv's first field) and the routed
# calls' definitions.
file(STRINGS ${PORTING_CALLS} rows REGEX "^Fc[A-Za-z0-9]+\t")
foreach(row IN LISTS rows)
    string(REGEX MATCH "^Fc[A-Za-z0-9]+" name "${row}")
    if(symbols MATCHES "[ \n][A-Za-z] ${name}\n")
        message(FATAL_ERROR "${TOOL} defines ${name} itself: it carries a copy of the porting library")
    endif()
endforeach()
if(NOT rows)
    message(FATAL_ERROR "${PORTING_CALLS} lists no call")
endif()
if(symbols MATCHES "[ \n][A-Za-z] (quelldex_porting_Fc[A-Za-z0-9]+)\n")
    message(FATAL_ERROR "${TOOL} defines ${CMAKE_MATCH_1} itself: it carries a copy of the porting library")
endif()
