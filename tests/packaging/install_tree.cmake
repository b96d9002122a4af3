# Installs a configured and built Quelldex tree and checks what lands where.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSTAGE=... -DVERSION=... -DSHARED=ON|OFF
#         -DTOOL=ON|OFF -DMANUAL=ON|OFF -DLIBDIR=... -DINCLUDEDIR=... -DBINDIR=... -DCMAKEDIR=... -DDOCDIR=...
#         -DMANDIR=... -DPORTING=ON|OFF
#         -P install_tree.cmake
# PREFIX receives the install the later tests build against; STAGE is
# scratch space for a DESTDIR install, removed afterwards.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_checks.cmake)

file(REMOVE_RECURSE ${PREFIX} ${STAGE})
# The prefix already holds another <fontconfig/fontconfig.h>, as /usr and
# /usr/local may hold the system's: the install must leave it as it is, and
# the example build (build_example.cmake) must still get ours.
set(standin ${INCLUDEDIR}/fontconfig/fontconfig.h)
set(standin_text "#error \"the prefix's other fontconfig.h was included instead of Quelldex's\"\n")
file(WRITE ${PREFIX}/${standin} "${standin_text}")
run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
file(READ ${PREFIX}/${standin} standin_after)
expect_equal("${standin_text}" "${standin_after}" "the prefix's other ${standin} after the install")

# The whole tree, file by file: nothing missing, and nothing that the
# system's own font-configuration package could also own.
string(REGEX MATCH "^[0-9]+" major ${VERSION})
set(expected
    ${INCLUDEDIR}/quelldex/fontconfig/fontconfig.h
    ${CMAKEDIR}/QuelldexConfig.cmake
    ${CMAKEDIR}/QuelldexConfigVersion.cmake
    ${CMAKEDIR}/QuelldexTargets.cmake
    ${CMAKEDIR}/QuelldexTargets-<config>.cmake
    ${LIBDIR}/pkgconfig/quelldex.pc
    ${DOCDIR}/LICENSE
    ${DOCDIR}/README.md
    ${DOCDIR}/interface.md
    ${DOCDIR}/porting.md)
if(SHARED)
    list(APPEND expected ${LIBDIR}/libquelldex.so ${LIBDIR}/libquelldex.so.${major} ${LIBDIR}/libquelldex.so.${VERSION})
else()
    list(APPEND expected ${LIBDIR}/libquelldex.a)
endif()
if(PORTING)
    list(APPEND expected
        ${INCLUDEDIR}/quelldex-porting/fontconfig/fontconfig.h
        ${INCLUDEDIR}/quelldex-porting/fontconfig/fcfreetype.h
        ${INCLUDEDIR}/quelldex-porting/fontconfig/fcprivate.h
        ${LIBDIR}/libquelldex-porting.a
        ${LIBDIR}/pkgconfig/quelldex-porting.pc
        ${LIBDIR}/quelldex-porting/fontconfig/lib/pkgconfig/fontconfig.pc
        ${LIBDIR}/quelldex-porting/fontconfig/lib/libfontconfig.so)
    # Beside a shared libquelldex, the shared porting library too.
    if(SHARED)
        list(APPEND expected ${LIBDIR}/libquelldex-porting.so ${LIBDIR}/libquelldex-porting.so.${major}
            ${LIBDIR}/libquelldex-porting.so.${VERSION})
    endif()
endif()
if(TOOL)
    list(APPEND expected ${BINDIR}/quelldex)
    if(MANUAL)
        list(APPEND expected ${MANDIR}/man1/quelldex.1)
    endif()
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(REMOVE_ITEM installed ${standin})
list(TRANSFORM installed REPLACE "QuelldexTargets-[a-z]+\\.cmake$" "QuelldexTargets-<config>.cmake")
expect_same_list("${expected}" "${installed}" "installed files")

if(SHARED)
    # The development link names the runtime one, which names the real file.
    set(libraries libquelldex)
    if(PORTING)
        list(APPEND libraries libquelldex-porting)
    endif()
    foreach(library IN LISTS libraries)
        foreach(link_and_target IN ITEMS "${library}.so=${library}.so.${major}"
                "${library}.so.${major}=${library}.so.${VERSION}")
            string(REPLACE "=" ";" pair ${link_and_target})
            list(GET pair 0 link)
            list(GET pair 1 target)
            file(READ_SYMLINK ${PREFIX}/${LIBDIR}/${link} actual)
            expect_equal("${target}" "${actual}" "${link} points to")
        endforeach()
        if(IS_SYMLINK ${PREFIX}/${LIBDIR}/${library}.so.${VERSION})
            message(FATAL_ERROR "${library}.so.${VERSION} is a link, not the library")
        endif()
    endforeach()
endif()

# The pkg-config files name the prefix they were installed to, not the
# configured one, and the project's version.
set(pc_files quelldex.pc)
if(PORTING)
    list(APPEND pc_files quelldex-porting.pc)
endif()
foreach(pc IN LISTS pc_files)
    file(STRINGS ${PREFIX}/${LIBDIR}/pkgconfig/${pc} pc_prefix REGEX "^prefix=")
    expect_equal("prefix=${PREFIX}" "${pc_prefix}" "${pc}")
    file(STRINGS ${PREFIX}/${LIBDIR}/pkgconfig/${pc} pc_version REGEX "^Version:")
    expect_equal("Version: ${VERSION}" "${pc_version}" "${pc}")
endforeach()

# The CMake version file accepts requests within the same major version, up
# to the installed one.
function(version_file_answer requested out_var)
    set(PACKAGE_FIND_VERSION ${requested})
    string(REGEX MATCH "^[0-9]+" PACKAGE_FIND_VERSION_MAJOR ${requested})
    include(${PREFIX}/${CMAKEDIR}/QuelldexConfigVersion.cmake)
    if(PACKAGE_VERSION_EXACT)
        set(${out_var} exact PARENT_SCOPE)
    elseif(PACKAGE_VERSION_COMPATIBLE)
        set(${out_var} compatible PARENT_SCOPE)
    else()
        set(${out_var} refused PARENT_SCOPE)
    endif()
endfunction()
string(REGEX MATCH "^[0-9]+\\.[0-9]+" major_minor ${VERSION})
math(EXPR next_major "${major} + 1")
math(EXPR previous_major "${major} - 1")
foreach(case IN ITEMS
        "${VERSION}=exact" "${major}.0=compatible" "${major_minor}=compatible"
        "${major}.999=refused" "${next_major}.0=refused" "${previous_major}.9=refused")
    string(REPLACE "=" ";" case ${case})
    list(GET case 0 requested)
    list(GET case 1 expected_answer)
    version_file_answer(${requested} answer)
    expect_equal("${expected_answer}" "${answer}" "the version file's answer to ${requested}")
endforeach()

# The tool reports the project's version.
if(TOOL)
    run_checked(${PREFIX}/${BINDIR}/quelldex --version OUTPUT_VARIABLE tool_version)
    if(NOT tool_version MATCHES "(^|[^0-9.])${VERSION}([^0-9.]|$)")
        message(FATAL_ERROR "quelldex --version printed \"${tool_version}\", not version ${VERSION}")
    endif()
endif()

# A staged install (DESTDIR) puts everything below the stage and still names
# the final prefix inside.
set(final_prefix /opt/quelldex)
run_checked(${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${final_prefix})
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${STAGE}${final_prefix} ${STAGE}/*)
list(TRANSFORM staged REPLACE "QuelldexTargets-[a-z]+\\.cmake$" "QuelldexTargets-<config>.cmake")
expect_same_list("${installed}" "${staged}" "files staged below DESTDIR${final_prefix}")
file(STRINGS ${STAGE}${final_prefix}/${LIBDIR}/pkgconfig/quelldex.pc pc_prefix REGEX "^prefix=")
expect_equal("prefix=${final_prefix}" "${pc_prefix}" "the staged quelldex.pc")
file(REMOVE_RECURSE ${STAGE})
