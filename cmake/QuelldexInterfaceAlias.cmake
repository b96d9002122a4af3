# The font-configuration interface's own names for the porting library,
# opt in: build systems ask for the interface by name (meson's
# dependency('fontconfig') and autoconf's PKG_CHECK_MODULES read
# fontconfig.pc; CMake's FindFontconfig reads it too, then looks for a
# library named fontconfig and a folder with fontconfig/fontconfig.h). Both
# names live in a folder of their own, laid out as a prefix:
#
#     <libdir>/quelldex-porting/fontconfig/lib/pkgconfig/fontconfig.pc
#     <libdir>/quelldex-porting/fontconfig/lib/libfontconfig.so
#
# on no search path by default, so that they never stand in for the
# system's package unless a porter asks: PKG_CONFIG_PATH=<it>/lib/pkgconfig,
# or CMAKE_PREFIX_PATH=<it>, which CMake searches for both before the
# system's folders. The .pc file gives what quelldex-porting gives, its
# version is the interface's that the porting header declares (FC_VERSION),
# and the library is a linker script that names the porting library and
# libquelldex by their full paths. Only ours may answer a build that asks
# by these names: this folder must come first (the .pc file's Libs name our
# libraries, never -lfontconfig), and the tests that build through it
# (packaging.*.interface_name, the font stacks' stage) keep the system's
# development files out of reach and check that what was found is ours.
# Included from porting/CMakeLists.txt.

set(QUELLDEX_INTERFACE_ALIAS_DIR ${CMAKE_INSTALL_LIBDIR}/quelldex-porting/fontconfig)

# FC_VERSION as the porting header declares it: FC_MAJOR.FC_MINOR.FC_REVISION.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/include/fontconfig/fontconfig.h version_lines
    REGEX "^#define FC_(MAJOR|MINOR|REVISION) [0-9]+$")
set(QUELLDEX_INTERFACE_VERSION "")
foreach(part IN ITEMS MAJOR MINOR REVISION)
    set(value "")
    foreach(line IN LISTS version_lines)
        if(line MATCHES "^#define FC_${part} ([0-9]+)$")
            set(value ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(value STREQUAL "")
        message(FATAL_ERROR "porting/include/fontconfig/fontconfig.h no longer defines FC_${part}")
    endif()
    list(APPEND QUELLDEX_INTERFACE_VERSION ${value})
endforeach()
list(JOIN QUELLDEX_INTERFACE_VERSION "." QUELLDEX_INTERFACE_VERSION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/include/fontconfig/fontconfig.h)

# What a link needs: the shared porting library carries its dependencies; a
# static one needs FreeType, SQLite and the C++ runtime after the archives.
set(QUELLDEX_ALIAS_PC_REQUIRES freetype2)
set(QUELLDEX_ALIAS_PC_LIBS "")
set(alias_inputs "@CMAKE_INSTALL_PREFIX@/${CMAKE_INSTALL_LIBDIR}/libquelldex-porting${CMAKE_SHARED_LIBRARY_SUFFIX}"
                 "@CMAKE_INSTALL_PREFIX@/${CMAKE_INSTALL_LIBDIR}/libquelldex${CMAKE_SHARED_LIBRARY_SUFFIX}")
if(QUELLDEX_STATIC)
    set(QUELLDEX_ALIAS_PC_REQUIRES "freetype2 sqlite3")
    list(TRANSFORM QUELLDEX_CXX_RUNTIME_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE runtime)
    list(JOIN runtime " " QUELLDEX_ALIAS_PC_LIBS)
    set(alias_inputs "@CMAKE_INSTALL_PREFIX@/${CMAKE_INSTALL_LIBDIR}/libquelldex-porting.a"
                     "@CMAKE_INSTALL_PREFIX@/${CMAKE_INSTALL_LIBDIR}/libquelldex.a" -lfreetype -lsqlite3 ${runtime})
endif()
list(JOIN alias_inputs " " alias_inputs)

# Both written in two steps, as quelldex.pc is: the prefix at install time.
configure_file(${PROJECT_SOURCE_DIR}/cmake/fontconfig-alias.pc.in
    ${PROJECT_BINARY_DIR}/interface-alias/fontconfig.pc.stage @ONLY)
file(WRITE ${PROJECT_BINARY_DIR}/interface-alias/libfontconfig.so.stage
"/* The font-configuration interface's library name, for a build that links
 * -lfontconfig or the file CMake's FindFontconfig finds: Quelldex's porting
 * library and libquelldex, which it stands on, named by their full paths,
 * so that a link that reads this file takes only them. It answers only
 * where its folder comes before the system's (-L, CMAKE_PREFIX_PATH). */
INPUT(${alias_inputs})
")
install(CODE "
    configure_file(\"${PROJECT_BINARY_DIR}/interface-alias/fontconfig.pc.stage\"
        \"${PROJECT_BINARY_DIR}/interface-alias/fontconfig.pc\" @ONLY)
    configure_file(\"${PROJECT_BINARY_DIR}/interface-alias/libfontconfig.so.stage\"
        \"${PROJECT_BINARY_DIR}/interface-alias/libfontconfig.so\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/interface-alias/fontconfig.pc
    DESTINATION ${QUELLDEX_INTERFACE_ALIAS_DIR}/lib/pkgconfig)
install(FILES ${PROJECT_BINARY_DIR}/interface-alias/libfontconfig.so
    DESTINATION ${QUELLDEX_INTERFACE_ALIAS_DIR}/lib)
