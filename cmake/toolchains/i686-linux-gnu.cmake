# 32-bit x86 (i386) with Debian's cross compiler:
#     cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
# Needs g++-i686-linux-gnu and, from the i386 architecture, libfreetype-dev,
# libsqlite3-dev, libgtest-dev and pkgconf (scripts/install-deps installs
# them). Libraries and their pkg-config files come from the i386 multiarch
# folders; header-only packages (CLI11, nlohmann-json) and programs from the
# build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
find_program(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config)

# The multiarch folders hold only i386 libraries, and the compiler searches
# them itself; the shared folders under /usr (headers, /usr/share, the
# header-only packages' CMake files) serve every architecture.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
