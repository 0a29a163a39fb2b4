#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What stops keldar before its window exists is said as well as written, and the
# recording is played to its end before the exit:
#  1. a second keldar in a folder where one runs says "keldar is already running
#     here" and exits 1, the first one going on;
#  2. keldar without a display says "no display, keldar stops" and exits 1.
#
# Speech is followed through KELDAR_SOUND_LOG. Environment: BUILD_DIR, SOURCE_DIR.
# Exit 77 (skipped) without Xvfb.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

require_tools Xvfb
require_built "$keldar"
make_work keldar-start-failures
fail_logs=(first.log second.log nodisplay.log)

provide_recordings "$work"
port=3
write_configuration
heard() { sed -n 's|^sound: wave/\(.*\)\.wav$|\1|p' "$1"; }
said() { heard "$1" | grep -qx "$2"; }
# The length in seconds of a recording of the store.
length_of() { soxi -D "$work/wave/$1.wav" 2>/dev/null || echo 0; }

# --- 1. a second keldar here
start_display
(cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SOUND_LOG=1 exec "$keldar" 2>first.log >/dev/null) &
first_pid=$!
children+=("$first_pid")
wait_for 100 said "$work/first.log" 5 || fail "the first keldar did not announce itself"
started=$(date +%s.%N)
status=0
(cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SOUND_LOG=1 exec "$keldar" 2>second.log >/dev/null) || status=$?
ended=$(date +%s.%N)
[ "$status" -eq 1 ] || fail "the second keldar ended with $status, not 1"
grep -qx "keldar: another keldar is already running in this folder; this one stops" "$work/second.log" ||
    fail "the second keldar did not say so on stderr"
[ "$(heard "$work/second.log")" = running ] || fail "the second keldar said: $(heard "$work/second.log")"
lasted=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
needed=$(length_of running)
awk -v s="$lasted" -v n="$needed" 'BEGIN { exit !(s + 0.05 >= n) }' ||
    fail "the second keldar ended after $lasted s, before its $needed s recording"
kill -0 "$first_pid" 2>/dev/null || fail "the first keldar did not go on"
kill -TERM "$first_pid"
wait "$first_pid" 2>/dev/null || true
pass "a second keldar here says 'running' to its end ($lasted s) and exits 1; the first goes on"

# --- 2. no display
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy \
    KELDAR_SOUND_LOG=1 "$keldar" 2>nodisplay.log >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "keldar without a display ended with $status, not 1"
grep -q "^keldar: no display to open the window on" "$work/nodisplay.log" || fail "no stderr line for the display"
[ "$(heard "$work/nodisplay.log")" = nodisplay ] || fail "keldar without a display said: $(heard "$work/nodisplay.log")"
# keldar's own line comes first, and no library's line before or after it.
others=$(grep -v '^keldar: \|^sound: ' "$work/nodisplay.log" || true)
[ -z "$others" ] || fail "keldar without a display let another line through: $others"
pass "keldar without a display says 'nodisplay' and exits 1"

echo "PASS: $passed checks"
