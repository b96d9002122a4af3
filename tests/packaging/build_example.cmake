# Builds examples/find_font.c against an installed Quelldex in both ways a
# client project would, as strict C99, and runs each build on fixture fonts.
#   cmake -DPREFIX=... -DWORK=... -DSOURCE_DIR=... -DLIBDIR=... -DSTATIC=ON|OFF
#         -DFIXTURE_TOOL=... -DC_COMPILER=... -DPKG_CONFIG=... -DREADELF=...
#         -DGENERATOR=... [-DCONSUMER_FLAGS=...] [-DTOOLCHAIN_FILE=...] -P build_example.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_checks.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(strict_flags -Wall -Wextra -pedantic -Werror ${CONSUMER_FLAGS})

# Force-included before the example: the build must find our header through
# the installed tree, never the system's header of the same name. The
# prefix's own include folder, which holds another fontconfig.h
# (install_tree.cmake), is on the compiler's default search path, as
# /usr/include and /usr/local/include are (INCLUDEDIR: the prefix's include
# folder, relative to it).
set(ENV{C_INCLUDE_PATH} ${PREFIX}/${INCLUDEDIR})
set(own_header_check ${WORK}/require_quelldex_header.h)
file(WRITE ${own_header_check} [[
#include <fontconfig/fontconfig.h>
#ifndef QUELLDEX_FONTCONFIG_H
#error "<fontconfig/fontconfig.h> is not the header Quelldex installed"
#endif
]])

# ---- pkg-config ------------------------------------------------------------
set(pkg_config_args --cflags --libs)
if(STATIC)
    list(APPEND pkg_config_args --static)
endif()
run_checked(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
    ${PKG_CONFIG} ${pkg_config_args} quelldex OUTPUT_VARIABLE pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
# A shared library brings its own dependencies: its flags are our folder and
# library alone, also where pkg-config sees no other package's file.
if(NOT STATIC)
    run_checked(${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${PREFIX}/${LIBDIR}/pkgconfig PKG_CONFIG_PATH=
        ${PKG_CONFIG} --cflags --libs quelldex OUTPUT_VARIABLE own_flags)
    string(STRIP "${own_flags}" own_flags)
    expect_equal("-I${PREFIX}/${INCLUDEDIR}/quelldex -L${PREFIX}/${LIBDIR} -lquelldex" "${own_flags}"
        "pkg-config --cflags --libs quelldex, with no other package's .pc file")
endif()
if(NOT STATIC)
    list(APPEND pc_flags -Wl,-rpath,${PREFIX}/${LIBDIR})
endif()
run_checked(${C_COMPILER} -std=c99 ${strict_flags} -include ${own_header_check}
    ${SOURCE_DIR}/examples/find_font.c ${pc_flags} -o ${WORK}/find_font_pkgconfig)

# ---- find_package ------------------------------------------------------------
# The header check joins after project(), so that the compiler checks, which
# have no include folder yet, do not see it.
list(JOIN strict_flags " " strict_flags_text)
file(WRITE ${WORK}/after_project.cmake "add_compile_options(-include ${own_header_check})\n")
run_checked(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${WORK}/example-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
    "-DCMAKE_C_FLAGS=${strict_flags_text}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}"
    -DCMAKE_PROJECT_INCLUDE=${WORK}/after_project.cmake)
run_checked(${CMAKE_COMMAND} --build ${WORK}/example-build)

# ---- Running them --------------------------------------------------------------
run_checked(${FIXTURE_TOOL} ${WORK}/profile.sqlite
    ${WORK}/Regular.ttf "Quelldex Fixture" Regular
    ${WORK}/Bold.ttf "Quelldex Fixture" Bold)
set(advice "index: 0\nhinting: yes\nhintstyle: 3\nantialias: yes\n")
# family|style|exit status|output; the family is matched without regard to
# letter case, and a family with no font and no fallback finds nothing.
set(cases
    "Quelldex Fixture||0|file: ${WORK}/Regular.ttf\n${advice}"
    "quelldex fixture|Bold Italic|0|file: ${WORK}/Bold.ttf\n${advice}"
    "Nowhere Sans|Bold|1|")
foreach(program IN ITEMS ${WORK}/find_font_pkgconfig ${WORK}/example-build/find_font)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "NEEDED[^\n]*" needed "${dynamic}")
    if(needed MATCHES "fontconfig")
        message(FATAL_ERROR "${program} needs a font-configuration library: ${needed}")
    endif()
    if(STATIC AND needed MATCHES "libquelldex")
        message(FATAL_ERROR "${program} was built against a static library but needs ${needed}")
    elseif(NOT STATIC AND NOT needed MATCHES "\\[libquelldex\\.so\\.[0-9]+\\]")
        message(FATAL_ERROR "${program} does not need libquelldex: ${needed}")
    endif()

    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 family)
        list(GET case 1 style)
        list(GET case 2 expected_status)
        list(GET case 3 expected_output)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env QUELLDEX_PROFILE=${WORK}/profile.sqlite
                    XDG_CONFIG_HOME=${WORK}/config HOME=${WORK} ${program} ${family} ${style}
            RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
        expect_equal("${expected_status}" "${status}" "exit status of ${program} '${family}' '${style}' (${errors})")
        expect_equal("${expected_output}" "${output}" "output of ${program} '${family}' '${style}'")
    endforeach()
endforeach()

file(REMOVE_RECURSE ${WORK})
