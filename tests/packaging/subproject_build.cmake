# Builds the example in a client project that includes Quelldex with
# add_subdirectory() (subproject/CMakeLists.txt), installs that project, and
# runs the example on fixture fonts. Quelldex must install nothing of its own
# there, and the example must find its fonts through the library as built.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DC_COMPILER=... -DCXX_COMPILER=...
#         -DFIXTURE_TOOL=... -P subproject_build.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_checks.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run_checked(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject -B ${WORK}/build -G ${GENERATOR}
    -DQUELLDEX_SOURCE_DIR=${SOURCE_DIR} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_INSTALL_PREFIX=${WORK}/prefix)
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
run_checked(${CMAKE_COMMAND} --build ${WORK}/build --target find_font --parallel ${cores})
run_checked(${CMAKE_COMMAND} --install ${WORK}/build)

file(GLOB_RECURSE installed RELATIVE ${WORK}/prefix ${WORK}/prefix/*)
expect_same_list("bin/find_font" "${installed}" "files the client project installed")

run_checked(${FIXTURE_TOOL} ${WORK}/profile.sqlite ${WORK}/Regular.ttf "Quelldex Fixture" Regular
    ${WORK}/Bold.ttf "Quelldex Fixture" Bold)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QUELLDEX_PROFILE=${WORK}/profile.sqlite XDG_CONFIG_HOME=${WORK}/config
            HOME=${WORK} ${WORK}/prefix/bin/find_font "quelldex fixture" Bold
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
expect_equal("0" "${status}" "exit status of find_font (${errors})")
expect_equal("file: ${WORK}/Bold.ttf\nindex: 0\nhinting: yes\nhintstyle: 3\nantialias: yes\n" "${output}"
    "output of find_font")

file(REMOVE_RECURSE ${WORK})
