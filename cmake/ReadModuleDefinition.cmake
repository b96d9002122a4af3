# quelldex_read_exports(DEF_FILE OUT_VAR): the function names after EXPORTS
# in a module definition file ("    Name  @ordinal" lines), in file order.
# Used both by the build (for the shared library's export list) and by the
# test that checks the built library against it.
function(quelldex_read_exports def_file out_var)
    file(STRINGS ${def_file} def_lines)
    set(in_exports OFF)
    set(names "")
    foreach(line IN LISTS def_lines)
        if(line MATCHES "^EXPORTS")
            set(in_exports ON)
        elseif(in_exports AND line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+@[0-9]+")
            list(APPEND names ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out_var} ${names} PARENT_SCOPE)
endfunction()
