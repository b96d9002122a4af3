# The objects of a library hold no static initialiser: no .init_array,
# .preinit_array or .ctors section, code that the dynamic linker runs when
# a process loads the library, before the program's first call and whether
# or not it ever makes one (a constructor of a global, a global initialised
# by a call).
#   cmake -DOBJECTS=<object>:<object>... -DOBJDUMP=<objdump> [-DSANITIZE=<sanitizers>] -P check_static_initialisers.cmake
cmake_minimum_required(VERSION 3.20)

if(SANITIZE)
    message("skipped: the sanitizers (${SANITIZE}) give every object a constructor of their own")
    return()
endif()

string(REPLACE ":" ";" objects "${OBJECTS}")
if(NOT objects)
    message(FATAL_ERROR "no object files given")
endif()
set(problems "")
foreach(object IN LISTS objects)
    execute_process(COMMAND ${OBJDUMP} -h ${object} OUTPUT_VARIABLE sections ERROR_VARIABLE error RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} could not read ${object}: ${error}")
    endif()
    # "  5 .init_array   00000008  0000000000000000 ..."
    string(REGEX MATCHALL "[ \t](\\.init_array|\\.preinit_array|\\.ctors)[^ \t\n]*[ \t]+[0-9a-fA-F]+" found "${sections}")
    foreach(section IN LISTS found)
        string(REGEX MATCH "(\\.[a-z_]+[^ \t]*)[ \t]+([0-9a-fA-F]+)$" section "${section}")
        set(name ${CMAKE_MATCH_1})
        set(size ${CMAKE_MATCH_2})
        if(NOT size MATCHES "^0+$")
            get_filename_component(file ${object} NAME)
            list(APPEND problems "${file}: ${name}, 0x${size} bytes")
        endif()
    endforeach()
endforeach()
list(LENGTH objects count)
if(problems)
    string(REPLACE ";" "\n  " text "${problems}")
    message(FATAL_ERROR "static initialisers in the library's objects, run at every load:\n  ${text}\n"
                        "Make each such global constexpr, or a function's static made on first use.")
endif()
message("${count} objects: no static initialiser")
