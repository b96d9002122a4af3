# Checks that a built libquelldex exports exactly the functions the module
# definition file lists, and carries the expected SONAME.
#   cmake -DLIBRARY=... -DDEF_FILE=... -DSONAME=... -P check_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/ReadModuleDefinition.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/library_exports.cmake)
quelldex_read_exports(${DEF_FILE} expected)
list(LENGTH expected expected_count)
if(NOT expected_count EQUAL 24)
    message(FATAL_ERROR "${DEF_FILE} lists ${expected_count} exports, not 24")
endif()

quelldex_library_exports(${LIBRARY} nm exported)
list(SORT expected)
list(SORT exported)
if(NOT expected STREQUAL exported)
    message(FATAL_ERROR "exports differ from ${DEF_FILE}\n expected: ${expected}\n exported: ${exported}")
endif()

execute_process(COMMAND objdump -p ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "SONAME +${SONAME}\n")
    message(FATAL_ERROR "SONAME of ${LIBRARY} is not ${SONAME}")
endif()
message(STATUS "${LIBRARY}: ${expected_count} exports, SONAME ${SONAME}")
