# Writes the ABI description of the shared library as abidw sees it: the
# exported functions and the types that the public header declares, nothing
# private. Paths are cut to the source tree's own, so that the description
# does not depend on where the tree was built.
#   cmake -DABIDW=abidw -DLIBRARY=libquelldex.so.1 -DHEADERS=include/fontconfig
#         -DSOURCE_DIR=... -DOUTPUT=file.abi -P WriteAbiDescription.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(
    COMMAND ${ABIDW} --no-corpus-path --no-comp-dir-path --no-show-locs --no-elf-needed
            --drop-private-types --exported-interfaces-only --headers-dir ${HEADERS} ${LIBRARY}
    OUTPUT_VARIABLE description RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "abidw ${LIBRARY} exited with ${status}:\n${errors}")
endif()
string(REPLACE "path='${SOURCE_DIR}/" "path='" description "${description}")
file(WRITE ${OUTPUT} "${description}")
