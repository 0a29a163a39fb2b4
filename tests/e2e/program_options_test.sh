#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each program answers --help with its usage on stdout and --version with its name
# and version, both with exit code 0; an argument it does not take is exit code 2
# with a line on stderr that names it.
#
# Environment: BUILD_DIR, SOURCE_DIR.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

readonly rigseek="$BUILD_DIR/platform/rigseek"
require_built "$keldar" "$radiosim" "$rigseek"
make_work program-options

# The recordings maker is a script: as installed (keldar-make-recordings) it answers alike.
maker=$work/keldar-make-recordings
cp "$SOURCE_DIR/scripts/make-recordings" "$maker"
cp "$SOURCE_DIR/scripts/recordings.tsv" "$work/"
version=$("$radiosim" --version | sed 's/^radiosim //')
for program in "$keldar" "$rigseek" "$radiosim" "$maker"; do
    name=$(basename "$program")
    status=0
    "$program" --help >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$name --help: exit code $status"
    head -n 1 "$work/out" | grep -q "^usage: $name " || fail "$name --help printed no usage on stdout"
    [ ! -s "$work/err" ] || fail "$name --help wrote to stderr: $(head -n 1 "$work/err")"
    "$program" --version >"$work/out" 2>"$work/err" || fail "$name --version: exit code $?"
    grep -qxF "$name $version" "$work/out" || fail "$name --version printed '$(head -n 1 "$work/out")', not $version"
    status=0
    "$program" --no-such-option >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 2 ] || fail "$name --no-such-option: exit code $status, not 2"
    grep -q "^$name: .*--no-such-option" "$work/err" || fail "$name --no-such-option did not say so on stderr"
    pass "$name: --help and --version exit 0, an unknown option exits 2"
done
echo "PASS: $passed checks"
