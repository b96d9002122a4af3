# Configures and builds the library alone, as a static libquelldex.a, in a
# build tree of its own, for the static install test, with the install
# folders of the build that runs the test.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DGENERATOR=... -DC_COMPILER=...
#         -DCXX_COMPILER=... -DLIBDIR=... -DINCLUDEDIR=... -DCMAKEDIR=... -DDOCDIR=...
#         [-DTOOLCHAIN_FILE=...] -P static_build.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_checks.cmake)

file(REMOVE_RECURSE ${BUILD_DIR})
run_checked(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DQUELLDEX_WARNINGS_AS_ERRORS=ON
    -DQUELLDEX_BUILD_TESTS=OFF -DQUELLDEX_BUILD_TOOLS=OFF -DQUELLDEX_BUILD_BENCHMARKS=OFF
    -DCMAKE_INSTALL_LIBDIR=${LIBDIR} -DCMAKE_INSTALL_INCLUDEDIR=${INCLUDEDIR}
    -DQUELLDEX_INSTALL_CMAKEDIR=${CMAKEDIR} -DQUELLDEX_INSTALL_DOCDIR=${DOCDIR})
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
run_checked(${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel ${cores})
