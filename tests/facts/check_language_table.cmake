# The committed language table (porting/facts/language_table.cpp) is what
# scripts/make-language-table makes of the installed CLDR data; skipped,
# saying why, without Python or without the data.
#   cmake -DSCRIPT=scripts/make-language-table -P check_language_table.cmake
cmake_minimum_required(VERSION 3.20)
find_program(PYTHON3 python3)
if(NOT PYTHON3)
    message("skipped: python3, which runs the generator, is not installed")
    return()
endif()
execute_process(COMMAND ${PYTHON3} ${SCRIPT} --check RESULT_VARIABLE rc ERROR_VARIABLE said)
if(rc EQUAL 77)
    message("skipped: ${said}")
elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "the language table is not what its generator makes: ${said}")
endif()
