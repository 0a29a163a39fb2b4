#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Identification never holds the panel. The real keldar in a virtual X display,
# real keys (xdotool), and radiosim leaving half of identification's queries
# unanswered, so that identification takes seconds:
#  1. keys pressed while the radio is being identified are answered ("nc") within
#     50 ms, each; the figures are printed;
#  2. identification still ends with the connection sentence, and the radio got
#     every query of it;
#  3. in a second run, Q pressed while the radio is being identified ends keldar
#     within 1 s, with exit code 0.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or cc.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"

# Half of what identification asks a 670 (ID, TX, MD0, GT0, AG0, ML0, ML1, PR0,
# NR0, VX, BI, FT) is never answered: each waits out its deadline.
readonly unanswered="TX,GT0,ML0,PR0,VX,FT"

start_slow_radio() { start_radio --ignore "$unanswered"; }

# Starts keldar and returns once the radio has been asked its ID: identification runs.
start_keldar_identifying() {
    launch_keldar
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    wait_for 100 radio_got "GT0;" || fail "identification did not reach its read-backs"
    ! said_connected || fail "identification was over before the keys could be pressed"
}

# "nc" said since the mark.
said_nc() { case " $(spoken_since_mark) " in *" nc "*) return 0 ;; *) return 1 ;; esac; }
# Waits for "nc", looking every 2 ms; false after 3 s.
nc_within_3s() {
    local tries=1500
    until said_nc; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.002
    done
}

start_display
start_slow_radio
write_configuration
provide_recordings

# --- 1. keys during identification
start_keldar_identifying
figures=""
worst=0
for key in f j Right m; do
    mark_speech
    # Timed from the key's press, not from xdotool's start (a loaded machine delays that).
    xdotool keydown --window "$window" "$key"
    pressed=$(now_ms)
    xdotool keyup --window "$window" "$key"
    nc_within_3s || fail "$key during identification said '$(spoken_since_mark)', no nc"
    took=$(( $(now_ms) - pressed ))
    figures+=" $key $took ms;"
    [ "$took" -le "$worst" ] || worst=$took
done
if said_connected; then fail "identification ended before the keys were all answered: the test timed nothing"; fi
echo "figure: from a key's press during identification to its nc in the speech log:$figures"
[ "$worst" -le $((50 * slowdown)) ] || fail "a key during identification was answered only after $worst ms"
pass "keys during identification were answered within 50 ms ($worst ms at most)"

# --- 2. identification goes on to its end
wait_for 150 said_connected || fail "keldar did not say connected after the unanswered queries"
for query in ID TX MD0 GT0 AG0 ML0 ML1 PR0 NR0 VX BI FT; do
    radio_got "$query;" || fail "identification did not ask $query"
done
await_frequency_answer
pass "identification ended with the connection sentence and asked every query"
press q
expect_clean_end 50 "Q when connected"

# --- 3. Q during identification
rm -f "$work/radiosim.log"
kill -TERM "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
start_slow_radio
start_keldar_identifying
xdotool keydown --window "$window" q 2>/dev/null || true
pressed=$(now_ms)
xdotool keyup --window "$window" q 2>/dev/null || true  # the window may be gone first
wait_for 50 has_ended "$keldar_pid" || fail "keldar still runs 5 s after Q during identification"
took=$(( $(now_ms) - pressed ))
status=0
wait "$keldar_pid" || status=$?
[ "$status" -eq 0 ] || fail "keldar ended with exit code $status after Q during identification"
[ "$took" -le $((1000 * slowdown)) ] || fail "Q during identification took $took ms to end keldar"
pass "Q during identification ended keldar in $took ms"

echo "PASS: $passed checks"
