# The text of a page between its lines "<!-- NAME: begin -->" and
# "<!-- NAME: end -->", the parts of docs that tests read as data.
function(quelldex_marked_section page_file name out)
    file(READ ${page_file} page)
    string(FIND "${page}" "<!-- ${name}: begin -->" begin)
    string(FIND "${page}" "<!-- ${name}: end -->" end)
    if(begin EQUAL -1 OR end LESS begin)
        message(FATAL_ERROR "${page_file} has no ${name} (<!-- ${name}: begin --> ... <!-- ${name}: end -->)")
    endif()
    math(EXPR length "${end} - ${begin}")
    string(SUBSTRING "${page}" ${begin} ${length} section)
    set(${out} "${section}" PARENT_SCOPE)
endfunction()
