# The fuzz targets: <name>.cpp in this folder, seeds in corpus/<name>/,
# fixed findings in regressions/<name>/.
set(QUELLDEX_FUZZ_TARGETS cached_record profile interface)
set(QUELLDEX_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# The sources of one target, without a main; it links
# quelldex_fixture_fonts and quelldex_internal.
function(quelldex_fuzz_sources name out)
    set(${out}
        ${QUELLDEX_FUZZ_DIR}/fuzz_${name}.cpp
        ${QUELLDEX_FUZZ_DIR}/fuzz_support.cpp
        PARENT_SCOPE)
endfunction()
