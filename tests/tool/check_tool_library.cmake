# The tool answers match and list through the library that clients load: its
# program needs that shared library, and defines none of the interface's
# functions itself (a copy linked in would answer instead).
#   cmake -DTOOL=... -DSONAME=libquelldex.so.1 -DEXPORTS=FcInit,FcFini,... -DOBJDUMP=... -DNM=... -P check_tool_library.cmake
execute_process(COMMAND ${OBJDUMP} -p ${TOOL} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${TOOL}")
endif()
if(NOT headers MATCHES "NEEDED +${SONAME}")
    message(FATAL_ERROR "${TOOL} does not load ${SONAME}: match and list would not show what clients get")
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
