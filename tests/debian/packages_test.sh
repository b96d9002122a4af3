#!/usr/bin/env bash
# Builds the Debian packages from a copy of the source tree, checks them with
# lintian and against the system's font-configuration development package,
# unpacks them into a temporary root (never the machine's own /usr), and
# builds and runs the example against the unpacked files, through
# pkg-config and through find_package.
#   tests/debian/packages_test.sh
# Skips, saying why, when the Debian package tools are missing.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

for tool in dpkg-buildpackage dh dpkg-deb; do
    if ! command -v "$tool" >/dev/null; then
        echo "debian packages: skipped: $tool not found (Debian: dpkg-dev, debhelper)"
        exit 0
    fi
done

fail() {
    echo "debian packages: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# dpkg-buildpackage writes the packages into the parent of the tree it
# builds: a copy in the scratch folder keeps them away from the checkout.
# Only the files a checkout has (no build folders).
mkdir "$work/quelldex"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
        (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$work/quelldex"
else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -xf - -C "$work/quelldex"
fi

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt" | head -n 1)
changelog_version=$(cd "$work/quelldex" && dpkg-parsechangelog -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "debian/changelog is at $changelog_version, the project at $version: add a changelog entry"

# The package build's own tests are left to the rest of scripts/test.
started=$SECONDS
if ! (cd "$work/quelldex" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
        dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1); then
    tail -n 60 "$work/build.log" >&2
    fail "dpkg-buildpackage failed"
fi
echo "debian packages: built in $((SECONDS - started)) s"

# Every object is compiled with the fortified C library calls that
# hardening=+all asks for. (lintian's hardening-no-fortify-functions on
# libquelldex1 is overridden for that reason: none of its calls has a bound
# the compiler knows; see docs/packaging.md.)
compiles=$(grep -E ' -c \S+\.(c|cpp)$' "$work/build.log" || true)
[ -n "$compiles" ] || fail "the build log shows no compiler line (dh_auto_build is no longer verbose?)"
unfortified=$(grep -v -e '-D_FORTIFY_SOURCE=[1-9]' <<<"$compiles" | grep -oE '\S+\.(c|cpp)$' || true)
[ -z "$unfortified" ] || fail "compiled without -D_FORTIFY_SOURCE: $unfortified"
echo "debian packages: $(wc -l <<<"$compiles") sources compiled with -D_FORTIFY_SOURCE"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(libquelldex1 libquelldex-porting1 libquelldex-dev quelldex)
for package in "${packages[@]}"; do
    [ -f "$work/${package}_${version}_${arch}.deb" ] || fail "no package $package was built"
done

# The tool answers match and list through the libraries clients load: its
# package depends on the library's and the porting library's, as
# dpkg-shlibdeps finds them.
tool_depends=$(dpkg-deb -f "$work/quelldex_${version}_${arch}.deb" Depends)
for library in libquelldex1 libquelldex-porting1; do
    [[ ", $tool_depends," =~ ,\ $library[\ ,] ]] ||
        fail "the package quelldex does not depend on $library (Depends: $tool_depends)"
done
echo "debian packages: quelldex depends on libquelldex1 and libquelldex-porting1 ($tool_depends)"

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$work/quelldex_${version}_${arch}.changes" >"$work/lintian.log" 2>&1 ||
        { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
    echo "debian packages: lintian reports no error and no warning"
else
    echo "debian packages: lintian not found, the packages were not checked by it"
fi

# No file shares a path with the system's font-configuration packages:
# never below include/fontconfig, never their pkg-config file or library in
# the library folders (the porting library's own copies of those names live
# in a folder of its own, below quelldex-porting/, on no search path); and,
# where the system's development package is installed, none of its files
# (folders such as /usr/include are shared, as they are by every package).
files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print substr($6, 2) }'; }
for package in "${packages[@]}"; do
    files_of "$work/${package}_${version}_${arch}.deb"
done | sort >"$work/our-files"
system_includedir=/usr/include
if grep -E "^$system_includedir/fontconfig/|^/usr/(lib/([^/]+/)?|share/)pkgconfig/fontconfig\\.pc\$|^/usr/lib/([^/]+/)?libfontconfig[^/]*\$" \
    "$work/our-files"; then
    fail "these files would clash with the system's font-configuration packages"
fi
if dpkg-query -W -f='${Status}' libfontconfig-dev 2>/dev/null | grep -q 'install ok installed'; then
    dpkg -L libfontconfig-dev | sort -u >"$work/system-files"
    shared=$(comm -12 "$work/our-files" "$work/system-files")
    [ -z "$shared" ] || fail "files also in libfontconfig-dev: $shared"
    echo "debian packages: no file in common with the installed libfontconfig-dev"
else
    echo "debian packages: libfontconfig-dev is not installed; checked by path only"
fi

root=$work/root
for package in "${packages[@]}"; do
    dpkg-deb -x "$work/${package}_${version}_${arch}.deb" "$root"
done
libdir=$root/usr/lib/$multiarch

# The manual page, as man would show it, and the files it names in the
# package as the package installs them (the README compressed).
zcat "$root/usr/share/man/man1/quelldex.1.gz" | groff -man -Tutf8 -ww -z 2>"$work/groff.log"
[ ! -s "$work/groff.log" ] || { cat "$work/groff.log" >&2; fail "the installed manual page renders with warnings"; }
named=$(zcat "$root/usr/share/man/man1/quelldex.1.gz" | sed 's/\\&//g' |
    grep -oE '/usr/share/doc/(quelldex|libquelldex-dev)/[^\\ ]*' | sort -u)
[ -n "$named" ] || fail "the manual page names no file of /usr/share/doc/quelldex"
for file in $named; do
    [ -f "$root$file" ] || fail "the manual page names $file, which the packages do not install"
done

# The development package brings what its pkg-config files require. By
# dpkg's view: the package that owns each required module's .pc is one
# libquelldex-dev depends on. And as on a machine with nothing else: given
# only the .pc files of the packages it depends on, and of those they
# depend on, pkg-config answers for both files.
dev_depends=$(dpkg-deb -f "$work/libquelldex-dev_${version}_${arch}.deb" Depends)
depends_names() {  # the package names of a Depends field, alternatives and versions aside
    tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/\[.*\]//; s/:any//; s/ //g' | grep -v '^$' || true
}
# Modules are separated by commas or spaces; a comparison and a version may
# follow one.
required_modules=$(sed -n 's/^Requires\(\.private\)\{0,1\}://p' "$libdir"/pkgconfig/*.pc | tr ',' ' ' |
    awk '{ for (i = 1; i <= NF; ++i) { if ($i ~ /^[<>=!]/) { ++i; continue } if ($i != "quelldex") print $i } }' |
    sort -u)
owners=()
for module in $required_modules; do
    owner=$(dpkg -S "pkgconfig/$module.pc" 2>/dev/null | grep "/pkgconfig/$module\.pc$" | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no installed package owns $module.pc, which the pkg-config files require"
    depends_names "$dev_depends" | grep -qx "$owner" ||
        fail "libquelldex-dev does not depend on $owner, whose $module.pc the pkg-config files require (Depends: $dev_depends)"
    owners+=("$owner")
done
# And on no other development package: each one a user must install too.
for dependency in $(depends_names "$dev_depends" | grep -e '-dev$'); do
    printf '%s\n' "${owners[@]}" | grep -qx "$dependency" ||
        fail "libquelldex-dev depends on $dependency, which no pkg-config file of it requires"
done
pc_only=$work/pkgconfig-of-the-depends
mkdir "$pc_only"
cp "$libdir"/pkgconfig/*.pc "$pc_only"/
declare -A seen=()
queue=()
installed_instance() {  # the installed package of this name, of the build's architecture where it has one
    local candidate
    for candidate in "$1:$arch" "$1"; do
        if dpkg-query -W -f='${db:Status-Abbrev}\n' "$candidate" 2>/dev/null | grep -q '^ii'; then
            echo "$candidate"
            return
        fi
    done
}
enqueue_installed() {  # of each dependency, the first alternative that is installed
    local item alternative instance
    while IFS= read -r item; do
        [ -n "$item" ] || continue
        for alternative in $(depends_names "${item//|/,}"); do
            instance=$(installed_instance "$alternative")
            if [ -n "$instance" ]; then
                [ -n "${seen[$instance]:-}" ] || { seen[$instance]=1; queue+=("$instance"); }
                break
            fi
        done
    done < <(tr ',' '\n' <<<"$1")
}
enqueue_installed "$dev_depends"
while [ ${#queue[@]} -gt 0 ]; do
    package=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r pc; do
        [ -f "$pc" ] && cp "$pc" "$pc_only"/
    done < <(dpkg -L "$package" | grep '/pkgconfig/.*\.pc$' || true)
    enqueue_installed "$(dpkg-query -W -f='${Pre-Depends},${Depends}' "$package")"
done
for module in quelldex quelldex-porting; do
    PKG_CONFIG_LIBDIR=$pc_only PKG_CONFIG_PATH='' pkg-config --cflags --libs "$module" >/dev/null 2>"$work/pc.log" ||
        fail "pkg-config --cflags --libs $module fails with only the .pc files of libquelldex-dev's dependencies: $(cat "$work/pc.log")"
done
echo "debian packages: libquelldex-dev depends on what its pkg-config files require ($(echo $required_modules))"

# Force-included before the example: the build must get the unpacked
# header, never the system's of the same name.
cat >"$work/require_quelldex_header.h" <<'HEADER'
#include <fontconfig/fontconfig.h>
#ifndef QUELLDEX_FONTCONFIG_H
#error "<fontconfig/fontconfig.h> is not the header the package installed"
#endif
HEADER
strict=(-std=c99 -Wall -Wextra -pedantic -Werror -include "$work/require_quelldex_header.h")  # with our -I only

pc_flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root pkg-config --cflags --libs quelldex)
# shellcheck disable=SC2086  # the flags are words
cc "${strict[@]}" "$source_dir/examples/find_font.c" $pc_flags -o "$work/find_font_pkgconfig"

# The header check joins after project(), so that the compiler checks, which
# have no include folder of ours, do not see it.
echo "add_compile_options(-include $work/require_quelldex_header.h)" >"$work/after_project.cmake"
cmake -S "$source_dir/examples" -B "$work/example-build" -DCMAKE_PREFIX_PATH="$root/usr" \
    -DCMAKE_C_FLAGS="-Wall -Wextra -pedantic -Werror" -DCMAKE_PROJECT_INCLUDE="$work/after_project.cmake" \
    >"$work/example.log" 2>&1 ||
    { cat "$work/example.log" >&2; fail "the example did not configure against the unpacked package"; }
cmake --build "$work/example-build" >>"$work/example.log" 2>&1 ||
    { cat "$work/example.log" >&2; fail "the example did not build against the unpacked package"; }

# Fonts registered with the unpacked tool, in a profile of the test's own.
fonts=/usr/share/fonts/truetype/dejavu
[ -f "$fonts/DejaVuSans-Bold.ttf" ] || fail "$fonts/DejaVuSans-Bold.ttf is missing (Debian: fonts-dejavu-core)"
export QUELLDEX_PROFILE=$work/profile.sqlite
quelldex() { LD_LIBRARY_PATH=$libdir "$root/usr/bin/quelldex" "$@"; }
quelldex register --key Sans "$fonts/DejaVuSans.ttf" >/dev/null
quelldex register --key SansBold "$fonts/DejaVuSans-Bold.ttf" >/dev/null
for plain in "" --plain; do
    [ "$(quelldex match $plain "DejaVu Sans:bold")" = "$fonts/DejaVuSans-Bold.ttf" ] ||
        fail "the unpacked tool does not match DejaVu Sans Bold (match $plain)"
done
for program in "$root/usr/bin/quelldex" "$work/find_font_pkgconfig" "$work/example-build/find_font"; do
    loaded=$(LD_LIBRARY_PATH=$libdir ldd "$program" | awk '/libquelldex\.so/ { print $3 }')
    [ "$loaded" = "$libdir/libquelldex.so.1" ] || fail "$program loads '$loaded', not the unpacked library"
done
loaded=$(LD_LIBRARY_PATH=$libdir ldd "$root/usr/bin/quelldex" | awk '/libquelldex-porting/ { print $3 }')
[ "$loaded" = "$libdir/libquelldex-porting.so.1" ] || fail "the tool loads '$loaded', not the unpacked porting library"
for program in "$work/find_font_pkgconfig" "$work/example-build/find_font"; do
    answer=$(LD_LIBRARY_PATH=$libdir "$program" "DejaVu Sans" Bold | head -n 1)
    [ "$answer" = "file: $fonts/DejaVuSans-Bold.ttf" ] || fail "$program answered '$answer'"
    quelldex check-client "$program" >/dev/null ||
        fail "quelldex check-client finds functions the library lacks in $program"
done
echo "debian packages: the example built against the unpacked packages (pkg-config, find_package) and ran"

# A program written for the wider interface, built unchanged with the
# porting library's flags from the unpacked packages, and run on the same
# fonts; it must get the porting header and load the unpacked shared
# porting library, which carries the porting library's marker.
cat >"$work/require_porting_header.h" <<'HEADER'
#include <fontconfig/fontconfig.h>
#if !defined(QUELLDEX_PORTING_FONTCONFIG_H) || !defined(QUELLDEX_FONTCONFIG_H)
#error "<fontconfig/fontconfig.h> is not the header the porting library installed"
#endif
HEADER
porting_flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root \
    pkg-config --cflags --libs quelldex-porting)
ported=$work/terminal_font
# shellcheck disable=SC2086  # the flags are words
cc -std=c99 -Wall -Wextra -pedantic -Werror -include "$work/require_porting_header.h" \
    "$source_dir/tests/porting/programs/terminal_font.c" $porting_flags -o "$ported"
version_marker="quelldex-porting $version"
grep -aq "$version_marker" "$libdir/libquelldex-porting.so.1" ||
    fail "libquelldex-porting.so.1 does not carry \"$version_marker\""
loaded=$(LD_LIBRARY_PATH=$libdir ldd "$ported" | awk '/libquelldex-porting/ { print $3 }')
[ "$loaded" = "$libdir/libquelldex-porting.so.1" ] || fail "$ported loads '$loaded', not the unpacked porting library"
answer=$(LD_LIBRARY_PATH=$libdir "$ported" "DejaVu Sans-12")
expected="regular: $fonts/DejaVuSans.ttf 12.50
bold: $fonts/DejaVuSans-Bold.ttf 12.50"
[ "$answer" = "$expected" ] || fail "$ported answered '$answer'"
echo "debian packages: a program built with the porting library from the unpacked packages ran"
