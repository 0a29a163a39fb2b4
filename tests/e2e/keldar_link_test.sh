#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real keldar against radiosim on a pseudo-terminal, with the link broken the
# ways a real radio breaks it:
#   - radiosim killed while connected (its link removed) and started again at com3:
#     keldar reconnects ("connected") within 3 s of the new radio appearing;
#   - radiosim closes and reopens its pty at the same link (unplug and replug);
#   - radiosim answering 300 ms late: keldar connects and writes no "AG0080";
#   - radiosim stops reading, so keldar's writes cannot finish: Q still ends
#     keldar within 2 s, with exit code 0.
# It also prints the idle CPU of a panel whose radio is unplugged.
#
# The recordings folder holds only delay.wav: the words a connection speaks
# ("7", "point", ... "connected") take about 4 s with real recordings, which would
# hide the link's own timing. "connected" is said right after the preamp command
# that ends a connection, so the first poll after that command marks it.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or sox.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly port=3
wait_step=0.05

require_tools Xvfb xdotool sox
require_built "$keldar" "$radiosim"
make_work keldar-link

log_count() { grep -cF -- "$1" "$work/keldar.log" || true; }
log_has() { [ "$(log_count "$1")" -ge "${2:-1}" ]; }

# Connections so far: a poll after the preamp command that ends each connection.
connections() {
    trace | awk '/^TX=PA0/ { ended = 1 } /^TX=FA;$/ && ended { count++; ended = 0 } END { print count + 0 }'
}
connected_times() { [ "$(connections)" -ge "$1" ]; }

radio_pid=""
# Starts radiosim with the options given; waits until its link leads to its pty.
start_radio() {
    rm -f "$work/com$port"
    (cd "$work" && exec "$radiosim" --model 670 --link "com$port" --control radio.ctl "$@" \
        </dev/null >>radiosim.log 2>&1) &
    radio_pid=$!
    children+=("$radio_pid")
    wait_for 200 test -e "$work/com$port" || fail "radiosim made no com$port link"
}
control() { printf '%s\n' "$1" > "$work/radio.ctl"; }

keldar_pid=""
start_keldar() {
    rm -f "$work/debug.dat"
    (cd "$work" && SDL_AUDIODRIVER=dummy exec "$keldar" >>keldar.log 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
    wait_for 200 find_window >/dev/null || fail "no keldar window"
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start_display 200
write_configuration
provide_pause_recording

# An unplugged radio: the panel waits for it without using the processor.
ln -s /dev/nonexistent-radio "$work/com$port"
start_keldar
sleep 1
ticks_before=$(cpu_ticks "$keldar_pid")
sleep 10
ticks_after=$(cpu_ticks "$keldar_pid")
hz=$(getconf CLK_TCK)
echo "figure: idle CPU of keldar with its radio unplugged: $(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" \
    'BEGIN { printf "%.2f", 100 * t / hz / 10 }')% of a core over 10 s"

# The radio appears at the name the panel keeps trying.
start_radio
wait_for 100 connected_times 1 || fail "keldar did not connect to a radio that appeared at com$port"
pass "a radio that appears at the port after start is connected"

# Killed and started again at the same link. The link goes first, as a USB radio's
# /dev/serial/by-id/ name goes when it is unplugged: a link left dangling into
# /dev/pts/ would lead the panel, retrying it, to whatever pseudo-terminal the
# machine hands that number to next (another test's radio).
rm "$work/com$port"
kill -KILL "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
wait_for 60 log_has "lost the radio" || fail "keldar wrote no line on stderr when its radio went away"
sleep 0.5
start_radio
appeared=$(now_ms)
wait_for 100 connected_times 2 || fail "keldar did not reconnect after radiosim was started again"
took=$(( $(now_ms) - appeared ))
[ "$took" -le $((3000 * slowdown)) ] || fail "keldar reconnected only ${took} ms after the new radio appeared"
[ "$(log_count "lost the radio")" -eq 1 ] || fail "more than one stderr line for one lost radio"
pass "after radiosim was killed and restarted, keldar said connected within $took ms"

# Unplugged and plugged in again by radiosim itself.
control reopen
wait_for 100 connected_times 3 || fail "keldar did not reconnect after radiosim reopened its port"
pass "radiosim reopening its port at the same link is reconnected"

# A radio answering 300 ms late.
kill -TERM "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
start_radio --latency 300
wait_for 200 connected_times 4 || fail "keldar did not connect to a radio answering 300 ms late"
[ "$(trace_count "TX=AG0080;")" -eq 0 ] || fail "keldar wrote AG0080 over the radio's AF gain"
[ "$(trace_count "RX=ID0670;")" -ge 4 ] || fail "identification did not read the ID answer every time"
pass "a radio answering 300 ms late is connected without AG0080 written to it"

# The radio stops reading: the port fills and no write can finish.
control "reading off"
sleep 1.5
window=$(find_window)
# Timed from the key press itself, not from the start of xdotool, which a loaded machine delays.
xdotool keydown --window "$window" q 2>/dev/null || true
pressed=$(now_ms)
xdotool keyup --window "$window" q 2>/dev/null || true  # the window may be gone before the key is let go
wait_for 100 has_ended "$keldar_pid" || fail "keldar still runs 5 s after Q while its radio takes no bytes"
took=$(( $(now_ms) - pressed ))
status=0
wait "$keldar_pid" || status=$?
[ "$status" -eq 0 ] || fail "keldar ended with exit code $status"
[ "$took" -le $((2000 * slowdown)) ] || fail "Q took $took ms to end keldar while its radio took no bytes"
pass "with the radio's port full, Q ended keldar in $took ms"

echo "PASS: $passed checks"
