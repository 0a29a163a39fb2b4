#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of this build (cpack -G DEB): stripped programs, their symbols
# in keldar-dbgsym, the copyright, changelog, manual pages, desktop entry and
# example configuration in place, the maintainer given, and no lintian error in
# either package; a package without maintainer is refused at once in keldar's words,
# by cpack and by the configuration of a package build.
# The icon, the desktop entry and the AppStream metainfo pass their validators,
# the copyright is machine-readable, and lintian warns about none of them.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without dpkg-dev, file, binutils or lintian,
# desktop-file-utils, appstream or python3-debian, and in the sanitized build.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$(dirname "${BASH_SOURCE[0]}")/lib/desktop_checks.sh"
fail_logs=(cpack.log lintian.log)

require_tools cpack dpkg-deb dpkg-shlibdeps file lintian readelf objcopy
require_desktop_tools
if readelf -d "$keldar" | grep -q 'NEEDED.*libasan'; then
    echo "SKIP: a sanitized build is not one to package"
    exit 77
fi
make_work keldar-package
readonly maintainer="Test Packager <packager@example.org>"

(cd "$work" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/out" \
    -D CPACK_DEBIAN_PACKAGE_MAINTAINER="$maintainer" >"$work/cpack.log" 2>&1) || fail "cpack failed"
deb=$(ls "$work"/out/keldar_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no keldar_*.deb"
ls "$work"/out/keldar-dbgsym_*.ddeb >/dev/null 2>&1 || fail "cpack made no keldar-dbgsym package"

dpkg-deb -f "$deb" Maintainer | grep -qxF "$maintainer" || fail "the maintainer is '$(dpkg-deb -f "$deb" Maintainer)'"
dpkg-deb -x "$deb" "$work/root"
for program in keldar rigseek radiosim; do
    file "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
done
for program in "$work"/root/usr/bin/*; do
    [ -f "$work/root/usr/share/man/man1/$(basename "$program").1.gz" ] || fail "no manual page for $(basename "$program")"
done
for file in copyright changelog.gz keldar.cfg; do
    [ -f "$work/root/usr/share/doc/keldar/$file" ] || fail "no usr/share/doc/keldar/$file"
done
[ -f "$work/root/usr/share/applications/keldar.desktop" ] || fail "no desktop entry"
pass "stripped programs, symbols apart, documents, manual pages and desktop entry in place"
check_desktop_tree "$work/root/usr" "$(dpkg-deb -f "$deb" Version)"

status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "lintian found errors: $(grep '^E:' "$work/lintian.log" | head -n 5 | tr '\n' ' ')"
echo "lintian: $(grep -c '^W:' "$work/lintian.log" || true) warnings"
grep '^W:' "$work/lintian.log" || true
pass "lintian reports no error"
if grep -E '^[EWI]: keldar: [a-z0-9-]*(copyright|licen[cs]e|icon|desktop|metainfo|appstream|appdata)' "$work/lintian.log"; then
    fail "lintian has a word about the copyright, the icon, the desktop entry or the metainfo"
fi
pass "lintian has no error, warning or information about copyright, icon, desktop entry or metainfo"

ddeb=$(ls "$work"/out/keldar-dbgsym_*.ddeb | head -n 1)
status=0
lintian --fail-on error "$ddeb" >"$work/lintian.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "lintian found errors in keldar-dbgsym: $(grep '^E:' "$work/lintian.log" | head -n 5 | tr '\n' ' ')"
pass "lintian reports no error in keldar-dbgsym"

status=0
(cd "$work" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/nobody" \
    -D CPACK_PACKAGE_CONTACT= -D CPACK_DEBIAN_PACKAGE_MAINTAINER= >"$work/cpack.log" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "cpack made a package without maintainer"
grep -q "keldar: the package needs its maintainer" "$work/cpack.log" || fail "cpack did not ask for the maintainer"
status=0
cmake -S "$SOURCE_DIR" -B "$work/configure" -DBUILD_TESTING=OFF -DKELDAR_PACKAGE=ON >"$work/cpack.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a package build was configured without maintainer"
grep -q "KELDAR_PACKAGE_MAINTAINER" "$work/cpack.log" || fail "the configuration did not ask for the maintainer"
pass "no maintainer: cpack and a package build's configuration ask for it at once"
echo "PASS: $passed checks"
