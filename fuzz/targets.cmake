# The fuzz targets: <name>.cpp in this folder, seeds in corpus/<name>/,
# fixed findings in regressions/<name>/.
set(QUELLDEX_FUZZ_TARGETS cached_record profile interface facts_store)
# check-client's reader of programs, when the tool is built.
if(TARGET quelldex_check_client)
    list(APPEND QUELLDEX_FUZZ_TARGETS elf)
endif()
set(QUELLDEX_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# The sources of one target, without a main; it links
# quelldex_fixture_fonts and quelldex_internal, and what
# quelldex_fuzz_libraries names.
function(quelldex_fuzz_sources name out)
    set(${out}
        ${QUELLDEX_FUZZ_DIR}/fuzz_${name}.cpp
        ${QUELLDEX_FUZZ_DIR}/fuzz_support.cpp
        PARENT_SCOPE)
endfunction()

# The libraries a target needs beyond those.
function(quelldex_fuzz_libraries name out)
    set(${out} "" PARENT_SCOPE)
    if(name STREQUAL "elf")
        set(${out} quelldex_check_client PARENT_SCOPE)
    elseif(name STREQUAL "facts_store")
        set(${out} quelldex_font_facts quelldex_name_text PARENT_SCOPE)
    endif()
endfunction()
