#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a temporary prefix, then what a desktop and a software
# centre read from it: the icon in every size, the desktop entry naming it
# (desktop-file-validate reports nothing), the AppStream metainfo (appstreamcli
# validate --no-net reports no error or warning; its newest release is the
# version keldar announces) and the machine-readable copyright.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without desktop-file-utils,
# appstream, file or python3-debian.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$(dirname "${BASH_SOURCE[0]}")/lib/desktop_checks.sh"
fail_logs=(install.log)

require_desktop_tools
require_built "$keldar"
make_work keldar-desktop-files

prefix=$work/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed"
version=$("$prefix/bin/keldar" --version) || fail "the installed keldar --version failed"
check_desktop_tree "$prefix" "${version#keldar }"
echo "PASS: $passed checks"
