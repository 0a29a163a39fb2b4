#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing waits for the panel's voice. With the real recordings and radiosim, keys
# by xdotool: during the long read-back of F, Space unkeys the radio within 50 ms
# of the key; and Hamlib's rigctl (-m 1035) through keldar's relay, run ten times
# while F is pressed again and again, never fails.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or rigctl.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools Xvfb xdotool rigctl

# The radiosim log's time of the first line at or after `since` (ms) holding `command`.
radio_time_of() {
    local since=$1 command=$2
    while read -r day clock rest; do
        local at
        at=$(date -d "$day $clock" +%s%3N)
        [ "$at" -ge "$since" ] && [ "${rest%% *}" = "$command" ] && { echo "$at"; return 0; }
    done < "$work/radiosim.log"
    return 1
}

start_display
start_radio
write_configuration 5
provide_recordings
start_keldar

# --- Space during a read-back
press space
wait_for 50 last_tx_is "TX1;" || fail "Space did not key the radio"
for round in 1 2 3; do
    xdotool key --window "$window" f
    sleep 0.4  # well inside the sentence
    # Timed from before xdotool starts: an upper bound, xdotool's own start included.
    pressed=$(now_ms)
    xdotool keydown --window "$window" space
    xdotool keyup --window "$window" space
    wait_for 30 last_tx_is "TX0;" || fail "round $round: Space during F did not unkey"
    at=$(radio_time_of "$pressed" "TX0;") || fail "round $round: no TX0 in radiosim's log"
    took=$((at - pressed))
    [ "$took" -le $((50 * slowdown)) ] || fail "round $round: TX0 reached radiosim $took ms after Space"
    echo "round $round: TX0 reached radiosim at most $took ms after Space during the read-back"
    press space
    wait_for 50 last_tx_is "TX1;" || fail "round $round: Space did not key the radio again"
done
press space
wait_for 50 last_tx_is "TX0;" || fail "the last Space did not unkey"
pass "during F's read-back Space unkeyed the radio within 50 ms, three times"

# --- rigctl through the relay while F speaks
wait_for 100 test -L "$work/com5" || fail "keldar made no com5 link for the relay"
failures=0
for run in $(seq 10); do
    xdotool key --window "$window" f
    sleep 0.2
    got=$(timeout 30 rigctl -m 1035 -r "$work/com5" -s 38400 f 2>>"$work/rigctl.err") || got="failed"
    [ "$got" = 7100000 ] || { failures=$((failures + 1)); echo "run $run: rigctl f gave '$got'"; }
done
[ "$failures" -eq 0 ] || fail "rigctl f through the relay failed $failures of 10 times during F"
pass "rigctl -m 1035 f through the relay, ten times during F's read-back, never failed"

press q
expect_clean_end 150 "Q"
echo "PASS: $passed checks"
