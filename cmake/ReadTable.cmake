# quelldex_read_table(<file> <variable>)
# Sets <variable> to the rows of a table file (porting/calls.tsv and its
# kind): each line that is neither empty nor a comment (#), which must be
# three tab-separated fields. Stops the script at a line that is not.
function(quelldex_read_table file variable)
    file(STRINGS ${file} lines ENCODING UTF-8)
    set(rows "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^#" OR line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)$")
            message(FATAL_ERROR "${file}: not three tab-separated fields: ${line}")
        endif()
        list(APPEND rows "${line}")
    endforeach()
    set(${variable} "${rows}" PARENT_SCOPE)
endfunction()
