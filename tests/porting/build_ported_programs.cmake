# Builds the programs in programs/ unchanged against an installed Quelldex
# with the porting library's flags, as a porter would: through pkg-config
# (quelldex-porting) with the C compiler, and through find_package
# (Quelldex::porting). Each build stops if it got another fontconfig.h than
# the porting header, and a program that includes each header of the
# interface must read them all from the installed porting library. Then runs every program on fixture fonts: each must
# find the right file, carry the porting library's marker, and need no
# font-configuration library.
#   cmake -DPREFIX=... -DWORK=... -DSOURCE_DIR=... -DLIBDIR=... -DINCLUDEDIR=... -DSTATIC=ON|OFF
#         -DVERSION=... -DFIXTURE_TOOL=... -DC_COMPILER=... -DCXX_COMPILER=... -DPKG_CONFIG=... -DREADELF=...
#         -DGENERATOR=... [-DCONSUMER_FLAGS=...] [-DTOOLCHAIN_FILE=...] -P build_ported_programs.cmake
cmake_minimum_required(VERSION 3.20)
include(${SOURCE_DIR}/tests/packaging/packaging_checks.cmake)
include(${SOURCE_DIR}/tests/porting/interface_headers.cmake)

set(programs_dir ${SOURCE_DIR}/tests/porting/programs)
string(REGEX MATCH "^[0-9]+" major ${VERSION})
# The C programs, and the C++ ones (.cpp). loader_names and wrapper_names
# name their own pointers, wrappers and macros after the interface's calls.
set(c_programs terminal_font font_walk subtitle_font config_first loader_names)
set(cxx_programs wrapper_names)
set(programs ${c_programs} ${cxx_programs})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${WORK}/pkg-config ${WORK}/fonts)

# Force-included before each program: the build must get the porting
# header, and through it Quelldex's, from the installed tree; never the
# system's, nor the prefix's other fontconfig.h (install_tree.cmake), whose
# folder is on the compiler's default search path here.
set(ENV{C_INCLUDE_PATH} ${PREFIX}/${INCLUDEDIR})
set(header_check ${WORK}/require_porting_header.h)
file(WRITE ${header_check} [[
#include <fontconfig/fontconfig.h>
#if !defined(QUELLDEX_PORTING_FONTCONFIG_H) || !defined(QUELLDEX_FONTCONFIG_H)
#error "<fontconfig/fontconfig.h> is not the header the porting library installed"
#endif
]])
set(strict_flags -std=c99 -Wall -Wextra -pedantic-errors -Werror ${CONSUMER_FLAGS})
set(strict_cxx_flags -std=c++17 -Wall -Wextra -pedantic-errors -Werror ${CONSUMER_FLAGS})

# ---- pkg-config --------------------------------------------------------------
set(pkg_config_args --cflags --libs)
if(STATIC)
    list(APPEND pkg_config_args --static)
endif()
run_checked(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
    ${PKG_CONFIG} ${pkg_config_args} quelldex-porting OUTPUT_VARIABLE pc_flags)
if(pc_flags MATCHES "fontconfig")
    message(FATAL_ERROR "pkg-config quelldex-porting names a font-configuration library: ${pc_flags}")
endif()
# Every header of the interface comes from the installed porting library.
run_checked(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
    ${PKG_CONFIG} --cflags quelldex-porting OUTPUT_VARIABLE pc_cflags)
separate_arguments(pc_cflags UNIX_COMMAND "${pc_cflags}")
check_interface_headers(COMPILER ${C_COMPILER} WORK ${WORK} FLAGS ${pc_cflags} ${CONSUMER_FLAGS}
    ALLOWED ${PREFIX}/${INCLUDEDIR}/quelldex-porting/fontconfig ${PREFIX}/${INCLUDEDIR}/quelldex/fontconfig)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
if(NOT STATIC)
    list(APPEND pc_flags -Wl,-rpath,${PREFIX}/${LIBDIR})
endif()
foreach(program IN LISTS c_programs)
    run_checked(${C_COMPILER} ${strict_flags} -include ${header_check} ${programs_dir}/${program}.c ${pc_flags}
        -o ${WORK}/pkg-config/${program})
endforeach()
foreach(program IN LISTS cxx_programs)
    run_checked(${CXX_COMPILER} ${strict_cxx_flags} -include ${header_check} ${programs_dir}/${program}.cpp
        ${pc_flags} -o ${WORK}/pkg-config/${program})
endforeach()

# ---- find_package ------------------------------------------------------------
# The header check joins after project(), so that the compiler checks, which
# have no include folder of ours, do not see it.
list(JOIN strict_flags " " strict_flags_text)
list(JOIN strict_cxx_flags " " strict_cxx_flags_text)
file(WRITE ${WORK}/after_project.cmake "add_compile_options(-include ${header_check})\n")
run_checked(${CMAKE_COMMAND} -S ${programs_dir} -B ${WORK}/cmake -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
    "-DCMAKE_C_FLAGS=${strict_flags_text}" "-DCMAKE_CXX_FLAGS=${strict_cxx_flags_text}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}"
    -DCMAKE_PROJECT_INCLUDE=${WORK}/after_project.cmake)
run_checked(${CMAKE_COMMAND} --build ${WORK}/cmake)

# ---- Running them ----------------------------------------------------------------
# A bitmap font registered first: a program that takes the first font it
# is given, rather than an outline font, gets it.
set(fonts ${WORK}/fonts)
run_checked(${FIXTURE_TOOL} ${WORK}/profile.sqlite
    ${fonts}/Bitmap.bdf "Quelldex Fixture Bitmap" Regular
    ${fonts}/Sans.ttf "Quelldex Fixture" Regular
    ${fonts}/SansBold.ttf "Quelldex Fixture" Bold
    ${fonts}/Mono.ttf "Quelldex Fixture Mono" Regular
    ${fonts}/MonoBold.ttf "Quelldex Fixture Mono" Bold
    ${fonts}/Courier.ttf Courier Regular)
# program|arguments (separated by ^)|output
set(cases
    "terminal_font|Quelldex Fixture Mono-12|regular: ${fonts}/Mono.ttf 12.50\nbold: ${fonts}/MonoBold.ttf 12.50\n"
    "terminal_font|monospace-10|regular: ${fonts}/Courier.ttf 10.42\nbold: ${fonts}/Courier.ttf 10.42\n"
    "font_walk||sort: ${fonts}/Sans.ttf\nsystem: 5 of 6 fonts are outlines\n"
    "font_walk|quelldex fixture mono|sort: ${fonts}/Mono.ttf\nsystem: 5 of 6 fonts are outlines\n"
    "subtitle_font|Quelldex Fixture^1^0^Grüße|file: ${fonts}/SansBold.ttf index 0\n"
    "config_first|Quelldex Fixture^bold|file: ${fonts}/SansBold.ttf\nfolder: ${fonts}\n"
    "loader_names|Quelldex Fixture|file: ${fonts}/Sans.ttf\n"
    "wrapper_names|Quelldex Fixture^Bold|file: ${fonts}/SansBold.ttf\ncalls: 5\n")
# The loader's calls looked up in libquelldex itself, where there is one.
if(NOT STATIC)
    list(APPEND cases "loader_names|Quelldex Fixture^${PREFIX}/${LIBDIR}/libquelldex.so.${major}|file: ${fonts}/Sans.ttf\n")
endif()
# The porting library's marker: in each program linked with the static
# archive, in the shared library that the others need.
# (A string of printable bytes may run into the text from before it.)
string(REPLACE "." "\\." version_pattern ${VERSION})
function(expect_marker file)
    file(STRINGS ${file} marker REGEX "quelldex-porting [0-9]")
    foreach(text IN LISTS marker)
        if(text MATCHES "quelldex-porting ${version_pattern}$")
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${file} does not carry \"quelldex-porting ${VERSION}\" (found: ${marker})")
endfunction()
if(NOT STATIC)
    expect_marker(${PREFIX}/${LIBDIR}/libquelldex-porting.so.${major})
endif()
foreach(build IN ITEMS pkg-config cmake)
    foreach(program IN LISTS programs)
        set(binary ${WORK}/${build}/${program})
        execute_process(COMMAND ${READELF} -d ${binary} OUTPUT_VARIABLE dynamic)
        string(REGEX MATCHALL "NEEDED[^\n]*" needed "${dynamic}")
        if(needed MATCHES "fontconfig")
            message(FATAL_ERROR "${binary} needs a font-configuration library: ${needed}")
        endif()
        if(STATIC)
            expect_marker(${binary})
        elseif(NOT needed MATCHES "\\[libquelldex-porting\\.so\\.${major}\\]")
            message(FATAL_ERROR "${binary} does not need the shared porting library: ${needed}")
        endif()
    endforeach()
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 program)
        list(GET case 1 arguments)
        list(GET case 2 expected)
        string(REPLACE "^" ";" arguments "${arguments}")
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env QUELLDEX_PROFILE=${WORK}/profile.sqlite XDG_CONFIG_HOME=${WORK}/config
                    HOME=${WORK} ${WORK}/${build}/${program} ${arguments}
            WORKING_DIRECTORY ${WORK}
            RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
        expect_equal("0" "${status}" "exit status of ${build}/${program} ${arguments} (${errors})")
        expect_equal("${expected}" "${output}" "output of ${build}/${program} ${arguments}")
    endforeach()
endforeach()

file(REMOVE_RECURSE ${WORK})
