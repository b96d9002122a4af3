# The porting library under the interface's own names, as build systems ask
# for it: pkg-config's fontconfig and CMake's FindFontconfig, from an
# installed tree, when the porter sets only PKG_CONFIG_PATH (or
# CMAKE_PREFIX_PATH) to its folder, and with the system's development files
# of the interface wherever they are installed. Each gives the interface
# version the porting header declares and the porting library's flags, and
# the program it builds loads the porting library, never a
# font-configuration library, and finds its font.
#   cmake -DPREFIX=... -DWORK=... -DSOURCE_DIR=... -DLIBDIR=... -DINCLUDEDIR=... -DSTATIC=ON|OFF
#         -DFIXTURE_TOOL=... -DC_COMPILER=... -DPKG_CONFIG=... -DREADELF=... -DGENERATOR=...
#         [-DCONSUMER_FLAGS=...] [-DTOOLCHAIN_FILE=...] -P build_by_interface_name.cmake
cmake_minimum_required(VERSION 3.20)
include(${SOURCE_DIR}/tests/packaging/packaging_checks.cmake)

set(alias ${PREFIX}/${LIBDIR}/quelldex-porting/fontconfig)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${WORK}/fonts)

# The version the porting header declares.
file(STRINGS ${PREFIX}/${INCLUDEDIR}/quelldex-porting/fontconfig/fontconfig.h parts
    REGEX "^#define FC_(MAJOR|MINOR|REVISION) [0-9]+$")
string(REGEX REPLACE "#define FC_[A-Z]+ " "" version "${parts}")
list(JOIN version "." version)

# ---- pkg-config --------------------------------------------------------------
set(pc_env ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${alias}/lib/pkgconfig)
run_checked(${pc_env} ${PKG_CONFIG} --modversion fontconfig OUTPUT_VARIABLE pc_version)
string(STRIP "${pc_version}" pc_version)
expect_equal("${version}" "${pc_version}" "pkg-config --modversion fontconfig")
run_checked(${pc_env} ${PKG_CONFIG} --path fontconfig OUTPUT_VARIABLE pc_path)
string(STRIP "${pc_path}" pc_path)
expect_equal("${alias}/lib/pkgconfig/fontconfig.pc" "${pc_path}" "the fontconfig.pc pkg-config reads")
set(pkg_config_args --cflags --libs)
if(STATIC)
    list(APPEND pkg_config_args --static)
endif()
run_checked(${pc_env} ${PKG_CONFIG} ${pkg_config_args} fontconfig OUTPUT_VARIABLE pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
if(NOT STATIC)
    list(APPEND pc_flags -Wl,-rpath,${PREFIX}/${LIBDIR})
endif()
file(MAKE_DIRECTORY ${WORK}/pkg-config)
run_checked(${C_COMPILER} -std=c99 -Wall -Wextra -pedantic-errors -Werror ${CONSUMER_FLAGS}
    ${SOURCE_DIR}/tests/porting/programs/terminal_font.c ${pc_flags} -o ${WORK}/pkg-config/terminal_font)

# ---- CMake's FindFontconfig ----------------------------------------------------
# CMAKE_PREFIX_PATH, as a porter sets it: CMake reads the .pc file below it,
# and finds the library and the header folder there before the system's.
# Only ours may answer: the alias folder comes first on pkg-config's path
# too, and CMake's find calls are kept out of the folders where the system's
# development files of the interface lie (CMAKE_IGNORE_PATH), so that they
# could not answer even if ours were missing; the project then checks that
# what it found is the porting library's, and so does this script.
execute_process(COMMAND ${C_COMPILER} -print-multiarch OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
set(system_dirs /usr/include /usr/local/include /usr/lib /usr/local/lib /lib)
if(multiarch)
    list(APPEND system_dirs /usr/include/${multiarch} /usr/lib/${multiarch} /usr/local/lib/${multiarch}
        /lib/${multiarch})
endif()
# A list, so given in an initial cache rather than on the command line.
file(WRITE ${WORK}/ignored-folders.cmake "set(CMAKE_IGNORE_PATH \"${system_dirs}\" CACHE STRING \"\")\n")
run_checked(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${alias}/lib/pkgconfig
    ${CMAKE_COMMAND} -C ${WORK}/ignored-folders.cmake
    -S ${SOURCE_DIR}/tests/porting/programs/by_interface_name -B ${WORK}/cmake
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${alias} -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} "-DCMAKE_C_FLAGS=${CONSUMER_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_BUILD_RPATH=${PREFIX}/${LIBDIR}")
file(STRINGS ${WORK}/cmake/found.txt found)
expect_equal("version=${version};library=${alias}/lib/libfontconfig.so;include=${PREFIX}/${INCLUDEDIR}/quelldex-porting"
    "${found}" "what FindFontconfig found")
run_checked(${CMAKE_COMMAND} --build ${WORK}/cmake)

# ---- The programs ------------------------------------------------------------------
string(REGEX MATCH "^[0-9]+" major ${VERSION})
set(fonts ${WORK}/fonts)
run_checked(${FIXTURE_TOOL} ${WORK}/profile.sqlite
    ${fonts}/Mono.ttf "Quelldex Fixture Mono" Regular ${fonts}/MonoBold.ttf "Quelldex Fixture Mono" Bold)
foreach(build IN ITEMS pkg-config cmake)
    set(binary ${WORK}/${build}/terminal_font)
    execute_process(COMMAND ${READELF} -d ${binary} OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "NEEDED[^\n]*" needed "${dynamic}")
    if(needed MATCHES "fontconfig")
        message(FATAL_ERROR "${binary} needs a font-configuration library: ${needed}")
    endif()
    if(NOT STATIC AND NOT needed MATCHES "\\[libquelldex-porting\\.so\\.${major}\\]")
        message(FATAL_ERROR "${binary} does not need the shared porting library: ${needed}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env QUELLDEX_PROFILE=${WORK}/profile.sqlite XDG_CONFIG_HOME=${WORK}/config
                HOME=${WORK} ${binary} "Quelldex Fixture Mono-12"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    expect_equal("0" "${status}" "exit status of ${binary} (${errors})")
    expect_equal("regular: ${fonts}/Mono.ttf 12.50\nbold: ${fonts}/MonoBold.ttf 12.50\n" "${output}"
        "output of ${binary}")
endforeach()

file(REMOVE_RECURSE ${WORK})
