# quelldex_library_soname(<library file> <variable> <fallback>)
# Sets <variable> to the SONAME of a shared library file, as the dynamic
# section records it (objdump -p), for a library that is loaded by name at
# run time rather than linked; <fallback> when the file has none to read (a
# static library, no objdump).
function(quelldex_library_soname library variable fallback)
    set(soname "")
    if(CMAKE_OBJDUMP AND EXISTS "${library}")
        execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${library}"
            OUTPUT_VARIABLE dynamic ERROR_QUIET RESULT_VARIABLE failed)
        if(NOT failed AND dynamic MATCHES "SONAME +([^\n ]+)")
            set(soname "${CMAKE_MATCH_1}")
        endif()
    endif()
    if(NOT soname)
        set(soname "${fallback}")
    endif()
    set(${variable} "${soname}" PARENT_SCOPE)
endfunction()
