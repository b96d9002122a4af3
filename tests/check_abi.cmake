# Compares the built library's ABI with the committed description, and
# fails on any difference: a change to an exported function or to a public
# structure must be made on purpose (see docs/packaging.md, "Keeping the ABI").
#   cmake -DABIDW=... -DABIDIFF=... -DLIBRARY=... -DHEADERS=... -DSOURCE_DIR=...
#         -DDESCRIPTION=abi/libquelldex.so.1.abi -DCURRENT=... [-DSKIP_REASON=...] -P check_abi.cmake
cmake_minimum_required(VERSION 3.20)

if(SKIP_REASON)
    message("skipped: ${SKIP_REASON}")
    return()
endif()
if(NOT ABIDW OR NOT ABIDIFF)
    message("skipped: abidw and abidiff were not found (Debian: abigail-tools)")
    return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DABIDW=${ABIDW} -DLIBRARY=${LIBRARY} -DHEADERS=${HEADERS}
        -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${CURRENT} -P ${SOURCE_DIR}/cmake/WriteAbiDescription.cmake
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not describe ${LIBRARY}")
endif()
execute_process(COMMAND ${ABIDIFF} --no-show-locs ${DESCRIPTION} ${CURRENT}
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The ABI of ${LIBRARY} differs from ${DESCRIPTION} (abidiff status ${status}):\n"
        "${report}${errors}\n"
        "If the change is meant: an addition keeps the SONAME; a removal or any other change to an "
        "exported function or public structure needs a new major version (the SONAME) first. Then "
        "write the description again: cmake --build <build> --target quelldex_abi_description")
endif()
