# Keeps the porting library's tables, its documentation, its header and
# its symbols in step:
#   - porting/calls.tsv lists exactly the wider interface's calls that the
#     library defines (nm) and its headers declare, each once, as
#     NAME<tab>HOW<tab>TEXT with HOW full, partial or inert;
#   - porting/objects.tsv rows are OBJECT<tab>CALL<tab>TEXT, CALL a call of
#     calls.tsv or one the header routes;
#   - the header routes exactly the calls whose wrappers the library defines,
#     and porting/routed.tsv lists exactly those, as calls.tsv lists its own;
#   - docs/porting.md holds the three tables only as the lines the build
#     replaces with them (no copy kept by hand);
#   - the guide the build writes from it (GUIDE) carries the three tables
#     row for row, in the same order;
#   - the shared library, where there is one, exports exactly those calls
#     and the routed calls' definitions, under its SONAME.
#   cmake -DCALLS=... -DROUTED=... -DOBJECTS=... -DDOC=... -DGUIDE=... -DHEADERS=DIR -DLIBRARY=...
#         [-DSHARED_LIBRARY=... -DSONAME=...] -DNM=... -DOBJDUMP=... -P check_calls_table.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/packaging_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../library_exports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ReadTable.cmake)

function(problem text)
    message(FATAL_ERROR "The porting library's tables are out of step: ${text}")
endfunction()

# The rows of a table file, as the build reads them (quelldex_read_table),
# the last field of each one sentence without a final full stop.
function(read_table file out_var)
    quelldex_read_table(${file} rows)
    foreach(row IN LISTS rows)
        if(row MATCHES "\\.$")
            problem("${file}: the text ends in a full stop: ${row}")
        endif()
    endforeach()
    set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()

# The three fields of a row, into the three variables named.
macro(split_row row first second third)
    string(REPLACE "\t" ";" fields "${row}")
    list(GET fields 0 ${first})
    list(GET fields 1 ${second})
    list(GET fields 2 ${third})
endmacro()

# ---- calls.tsv and routed.tsv ---------------------------------------------------
# Rows NAME<tab>HOW<tab>TEXT: the names into <prefix>_names, the guide's rows
# into doc_<prefix>_rows_expected.
function(read_calls file prefix)
    read_table(${file} rows)
    set(names "")
    set(doc_rows "")
    foreach(row IN LISTS rows)
        split_row("${row}" name how text)
        if(NOT name MATCHES "^Fc[A-Za-z0-9]+$")
            problem("${file}: not a call's name: ${name}")
        endif()
        if(NOT how MATCHES "^(full|partial|inert)$")
            problem("${file}: ${name}: HOW is ${how}, not full, partial or inert")
        endif()
        if(name IN_LIST names)
            problem("${file}: ${name} is listed twice")
        endif()
        list(APPEND names ${name})
        list(APPEND doc_rows "| `${name}` | ${how} | ${text} |")
    endforeach()
    set(${prefix}_names "${names}" PARENT_SCOPE)
    set(doc_${prefix}_rows_expected "${doc_rows}" PARENT_SCOPE)
endfunction()
read_calls(${CALLS} call)
read_calls(${ROUTED} route)

# ---- The library's symbols ------------------------------------------------------
execute_process(COMMAND ${NM} --defined-only -g ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_][A-Za-z0-9_]*" defined "${symbols}")
set(defined_calls "")
set(defined_wrappers "")
foreach(symbol IN LISTS defined)
    string(REGEX REPLACE "^.* T " "" symbol "${symbol}")
    if(symbol MATCHES "^Fc")
        list(APPEND defined_calls ${symbol})
    elseif(symbol MATCHES "^quelldex_porting_(Fc.*)$")
        list(APPEND defined_wrappers ${CMAKE_MATCH_1})
    endif()
endforeach()
expect_same_list("${call_names}" "${defined_calls}" "calls.tsv against the calls the library defines")

# ---- The header -------------------------------------------------------------------
# A routed call is declared again with the symbol name of its definition:
#   RESULT NAME(PARAMETERS) FcNothrow QUELLDEX_PORTING_ROUTE(NAME);
# (the declaration may run over two lines), and the porting library's own
# sources see the definitions' declarations, quelldex_porting_NAME.
file(GLOB headers ${HEADERS}/*.h)
set(header_text "")
set(header_lines "")
foreach(header IN LISTS headers)
    file(READ ${header} text)
    string(APPEND header_text "${text}")
    file(STRINGS ${header} lines)
    list(APPEND header_lines ${lines})
endforeach()
string(REGEX MATCHALL "[ *](Fc[A-Za-z0-9]+)\\([^;]*QUELLDEX_PORTING_ROUTE\\(Fc[A-Za-z0-9]+\\)" routes "${header_text}")
set(routed "")
foreach(route IN LISTS routes)
    string(REGEX MATCH "^[ *](Fc[A-Za-z0-9]+)\\(.*QUELLDEX_PORTING_ROUTE\\((Fc[A-Za-z0-9]+)\\)$" route "${route}")
    if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        problem("${HEADERS}: ${CMAKE_MATCH_1} is routed to the definition of ${CMAKE_MATCH_2}")
    endif()
    list(APPEND routed ${CMAKE_MATCH_1})
endforeach()
if(header_text MATCHES "\n#define (Fc[A-Za-z0-9]+) quelldex_porting_")
    problem("${HEADERS}: ${CMAKE_MATCH_1} is routed by a macro, which clashes with a program's own names")
endif()
set(declared "")
set(wrapper_declarations "")
foreach(line IN LISTS header_lines)
    if(line MATCHES "^[A-Za-z].*[ *]quelldex_porting_(Fc[A-Za-z0-9]+)\\(")
        list(APPEND wrapper_declarations ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[A-Za-z].*[ *](Fc[A-Za-z0-9]+)\\(")
        if(NOT CMAKE_MATCH_1 IN_LIST routed)
            list(APPEND declared ${CMAKE_MATCH_1})
        endif()
    endif()
endforeach()
expect_same_list("${call_names}" "${declared}" "calls.tsv against the calls the header declares")
expect_same_list("${routed}" "${wrapper_declarations}" "the calls the header routes against the wrappers it declares")
expect_same_list("${routed}" "${defined_wrappers}"
    "the calls the header routes against the wrappers the library defines")
expect_same_list("${routed}" "${route_names}" "routed.tsv against the calls the header routes")

# ---- objects.tsv ----------------------------------------------------------------------
read_table(${OBJECTS} object_rows)
set(doc_object_rows_expected "")
set(object_keys "")
foreach(row IN LISTS object_rows)
    split_row("${row}" object call text)
    if(NOT object MATCHES "^[a-z]+$")
        problem("${OBJECTS}: not an object's name: ${object}")
    endif()
    if(NOT call IN_LIST call_names AND NOT call IN_LIST routed)
        problem("${OBJECTS}: ${object}: ${call} is neither in calls.tsv nor routed by the header")
    endif()
    if("${object} ${call}" IN_LIST object_keys)
        problem("${OBJECTS}: ${object} through ${call} is listed twice")
    endif()
    list(APPEND object_keys "${object} ${call}")
    list(APPEND doc_object_rows_expected "| `${object}` | `${call}` | ${text} |")
endforeach()

# ---- docs/porting.md and the guide written from it ----------------------------------
# The rows of a page's three tables: a call's row is the routed calls' when
# it names a routed call.
function(read_page file)
    file(STRINGS ${file} lines ENCODING UTF-8)
    set(calls "")
    set(routes "")
    set(objects "")
    set(markers "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^\\| `(Fc[A-Za-z0-9]+)` \\| ")
            if(CMAKE_MATCH_1 IN_LIST routed)
                list(APPEND routes "${line}")
            else()
                list(APPEND calls "${line}")
            endif()
        elseif(line MATCHES "^\\| `[a-z]+` \\| `Fc[A-Za-z0-9]+` \\| ")
            list(APPEND objects "${line}")
        elseif(line MATCHES "^<!-- table: porting/(routed|calls|objects)\\.tsv -->$")
            list(APPEND markers ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(page_call_rows "${calls}" PARENT_SCOPE)
    set(page_route_rows "${routes}" PARENT_SCOPE)
    set(page_object_rows "${objects}" PARENT_SCOPE)
    set(page_markers "${markers}" PARENT_SCOPE)
endfunction()

set(table_file_call calls)
set(table_file_route routed)
set(table_file_object objects)
read_page(${DOC})
foreach(table IN ITEMS route call object)
    if(page_${table}_rows)
        list(GET page_${table}_rows 0 first)
        problem("${DOC} holds rows of a table by hand (${first}): the build writes that table "
                "from porting/${table_file_${table}}.tsv in place of the line "
                "<!-- table: porting/${table_file_${table}}.tsv -->")
    endif()
endforeach()
if(NOT page_markers STREQUAL "routed;calls;objects")
    problem("${DOC} must hold the lines <!-- table: porting/routed.tsv -->, <!-- table: porting/calls.tsv --> and "
            "<!-- table: porting/objects.tsv -->, once each and in that order, where the build writes the tables")
endif()

read_page(${GUIDE})
foreach(table IN ITEMS route call object)
    if(NOT "${page_${table}_rows}" STREQUAL "${doc_${table}_rows_expected}")
        expect_same_list("${doc_${table}_rows_expected}" "${page_${table}_rows}"
            "the written guide's ${table} rows against the ${table}s' table")
        problem("${GUIDE}: the table of ${table}s is not the ${table}s' table, row for row in the same order")
    endif()
endforeach()

# ---- The shared library's exports -----------------------------------------------------
if(SHARED_LIBRARY)
    quelldex_library_exports(${SHARED_LIBRARY} ${NM} exported)
    set(expected_exports ${call_names})
    foreach(call IN LISTS routed)
        list(APPEND expected_exports quelldex_porting_${call})
    endforeach()
    expect_same_list("${expected_exports}" "${exported}" "the shared library's exports against calls.tsv and the routed calls")
    execute_process(COMMAND ${OBJDUMP} -p ${SHARED_LIBRARY} OUTPUT_VARIABLE dynamic)
    if(NOT dynamic MATCHES "SONAME +${SONAME}\n")
        problem("the SONAME of ${SHARED_LIBRARY} is not ${SONAME}")
    endif()
endif()

list(LENGTH call_names calls)
list(LENGTH object_rows objects)
list(LENGTH routed routes)
message(STATUS "${calls} calls, ${objects} object answers, ${routes} routed calls: in step")
