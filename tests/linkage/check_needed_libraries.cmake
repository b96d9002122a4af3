# What a shared library needs at run time, its DT_NEEDED entries, against
# the libraries it is allowed and no other: each is one more library that
# every client's process loads and relocates before its first call.
#   cmake -DLIBRARY=<file> -DALLOWED=<pattern>|<pattern>... -DOBJDUMP=<objdump> -P check_needed_libraries.cmake
# A pattern is a file name with * for any text ("ld-linux*.so.*").
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dynamic ERROR_VARIABLE error RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${LIBRARY}: ${error}")
endif()
string(REGEX MATCHALL "NEEDED +[^ \n]+" entries "${dynamic}")
if(NOT entries)
    message(FATAL_ERROR "${LIBRARY}: no DT_NEEDED entry read (not a dynamic library?)")
endif()

string(REPLACE "|" ";" allowed "${ALLOWED}")
set(patterns "")
foreach(pattern IN LISTS allowed)
    string(REGEX REPLACE "([.+])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    list(APPEND patterns "^${regex}$")
endforeach()

set(needed "")
set(refused "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^NEEDED +" "" name "${entry}")
    list(APPEND needed ${name})
    set(ok FALSE)
    foreach(regex IN LISTS patterns)
        if(name MATCHES "${regex}")
            set(ok TRUE)
        endif()
    endforeach()
    if(NOT ok)
        list(APPEND refused ${name})
    endif()
endforeach()
string(REPLACE ";" ", " needed_text "${needed}")
string(REPLACE ";" ", " allowed_text "${allowed}")
if(refused)
    string(REPLACE ";" ", " refused_text "${refused}")
    message(FATAL_ERROR "${LIBRARY} needs a library it is not allowed at run time: ${refused_text} "
                        "(it needs ${needed_text}; allowed: ${allowed_text}, listed in tests/linkage/CMakeLists.txt)")
endif()
message("${LIBRARY} needs ${needed_text}: each allowed")
