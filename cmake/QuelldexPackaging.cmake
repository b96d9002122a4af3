# What an install adds beside the library and its header: the CMake package
# (Quelldex::quelldex, config and version files), the pkg-config file, and
# the documentation. Every path is a GNUInstallDirs path relative to the
# prefix, so `cmake --install --prefix` and DESTDIR staging both work.
# With QUELLDEX_INSTALL off (a subproject's default) only the link
# requirements below are set, and nothing is installed.
include(CMakePackageConfigHelpers)

set(QUELLDEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quelldex
    CACHE STRING "Where the CMake package files are installed, relative to the prefix")
set(QUELLDEX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quelldex
    CACHE STRING "Where the README, the licence and the interface and porting guides are installed, relative to the prefix")

if(BUILD_SHARED_LIBS)
    set(QUELLDEX_STATIC OFF)
else()
    set(QUELLDEX_STATIC ON)
endif()

# A static library of ours is C++ code: a C program that links it also
# needs the C++ runtime: what the C++ compiler links beyond the C one
# (QUELLDEX_CXX_RUNTIME_LIBRARIES, which the porting library, always
# static, carries too). The installed target and the pkg-config file of a
# static libquelldex.a both carry it.
set(QUELLDEX_CXX_RUNTIME_LIBRARIES "")
foreach(lib IN LISTS CMAKE_CXX_IMPLICIT_LINK_LIBRARIES)
    if(NOT lib IN_LIST CMAKE_C_IMPLICIT_LINK_LIBRARIES)
        list(APPEND QUELLDEX_CXX_RUNTIME_LIBRARIES ${lib})
    endif()
endforeach()
list(REMOVE_DUPLICATES QUELLDEX_CXX_RUNTIME_LIBRARIES)
set(QUELLDEX_CXX_RUNTIME "")
if(QUELLDEX_STATIC)
    set(QUELLDEX_CXX_RUNTIME ${QUELLDEX_CXX_RUNTIME_LIBRARIES})
    target_link_libraries(quelldex INTERFACE ${QUELLDEX_CXX_RUNTIME})
endif()

if(NOT QUELLDEX_INSTALL)
    return()
endif()

# ---- CMake package ---------------------------------------------------------
install(EXPORT QuelldexTargets
    NAMESPACE Quelldex::
    DESTINATION ${QUELLDEX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuelldexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/QuelldexConfig.cmake
    INSTALL_DESTINATION ${QUELLDEX_INSTALL_CMAKEDIR})
# A request for 1.y accepts any installed 1.x from 1.y on: the interface only
# grows within a major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuelldexConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/QuelldexConfig.cmake
    ${PROJECT_BINARY_DIR}/QuelldexConfigVersion.cmake
    DESTINATION ${QUELLDEX_INSTALL_CMAKEDIR})

# ---- pkg-config --------------------------------------------------------------
# A directory given as an absolute path is used as it is; a relative one
# hangs off ${prefix} in the file.
function(quelldex_pc_dir out_var dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out_var} "${dir}" PARENT_SCOPE)
    else()
        set(${out_var} "\${prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
quelldex_pc_dir(QUELLDEX_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
quelldex_pc_dir(QUELLDEX_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")

# What a static link needs beyond -lquelldex: the C++ runtime and the
# dynamic loader's calls (FreeType and SQLite are loaded at run time, by
# name). A shared library carries its own dependencies, so its file names
# none.
set(QUELLDEX_PC_STATIC_LINK "")
if(QUELLDEX_STATIC)
    list(TRANSFORM QUELLDEX_CXX_RUNTIME PREPEND "-l" OUTPUT_VARIABLE libs_private)
    foreach(library ${CMAKE_DL_LIBS})
        list(APPEND libs_private "-l${library}")
    endforeach()
    list(JOIN libs_private " " libs_private)
    set(QUELLDEX_PC_STATIC_LINK "Libs.private: ${libs_private}\n")
endif()

# The prefix is only known when installing (`cmake --install --prefix` may
# name another than the configured one), so the file is written in two
# steps: now, with everything but the prefix, which stays a placeholder;
# and at install time, when the placeholder becomes the install prefix.
set(QUELLDEX_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quelldex.pc.in ${PROJECT_BINARY_DIR}/quelldex.pc.stage @ONLY)
install(CODE "configure_file(\"${PROJECT_BINARY_DIR}/quelldex.pc.stage\" \"${PROJECT_BINARY_DIR}/quelldex.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/quelldex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# ---- Documentation -----------------------------------------------------------
# The README, the licence, and for the people who build clients: the
# interface's calls and objects, and the porting guide (the build's, with
# its tables).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/docs/interface.md ${QUELLDEX_PORTING_GUIDE}
    DESTINATION ${QUELLDEX_INSTALL_DOCDIR})
