# quelldex_library_exports(<library> <nm> <variable>)
# Sets <variable> to the names of the symbols a shared library exports: the
# defined entries of its dynamic symbol table (nm -D --defined-only), its
# version nodes left out. Stops the script when nm cannot read the file.
function(quelldex_library_exports library nm variable)
    execute_process(COMMAND ${nm} -D --defined-only ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${nm} could not read ${library}")
    endif()
    string(REPLACE "\n" ";" lines "${symbols}")
    set(exported "")
    foreach(line IN LISTS lines)
        # "address type name"; absolute (A) entries are version nodes, not symbols.
        if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
            list(APPEND exported ${CMAKE_MATCH_2})
        endif()
    endforeach()
    set(${variable} "${exported}" PARENT_SCOPE)
endfunction()
