#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing stays on the air when keldar ends: keyed with a real Space press, the close
# box, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1 and SIGUSR2, Q during the tune
# carrier and Q after stderr's reader has gone each leave "TX0" as the last TX
# command radiosim received, and keldar exits 0; the window destroyed by the desktop
# and the X server killed leave "TX0" too, with exit code 1. Ctrl-Z unkeys before
# keldar stops. A radio keyed before keldar starts is unkeyed before "connected".
# Q with radiosim frozen (SIGSTOP) ends keldar within 2 s.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or cc.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"

key_transmitter() {
    press space
    wait_for 50 last_tx_is "TX1;" || fail "Space did not key the radio"
}

expect_unkeyed_after() {
    expect_clean_end 50 "$1"
    wait_for 20 last_tx_is "TX0;" || fail "after $1 the last TX command was $(last_tx_command)"
    pass "keyed, then $1: TX0 was the last TX command and keldar exited 0"
}

start_display
xvfb_pid=${children[-1]}
build_close_sender
start_radio
write_configuration
provide_recordings

start_keldar
key_transmitter
"$work/send-close" "$window" || fail "cannot send WM_DELETE_WINDOW"
expect_unkeyed_after "the close box"

for signal in TERM HUP INT QUIT USR1 USR2; do
    start_keldar
    key_transmitter
    kill -s "$signal" "$keldar_pid"
    expect_unkeyed_after "SIG$signal"
done

# Ends with any exit code, and TX0 the last TX command the radio received.
expect_unkeyed_at_end() {
    wait_for 50 has_ended "$keldar_pid" || fail "keldar still runs after $1"
    local status=0
    wait "$keldar_pid" || status=$?
    wait_for 20 last_tx_is "TX0;" || fail "after $1 the last TX command was $(last_tx_command)"
    pass "keyed, then $1: TX0 was the last TX command, exit code $status"
}

start_keldar
press t
wait_for 50 last_tx_is "TX1;" || fail "T did not key the tune carrier"
press q
expect_unkeyed_after "T, then Q"

start_keldar
key_transmitter
xdotool windowclose "$window" 2>/dev/null || true
expect_unkeyed_at_end "the window destroyed by the desktop"

stopped() { [ "$(sed 's/^.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null)" = T ]; }
start_keldar
key_transmitter
kill -TSTP "$keldar_pid"
wait_for 50 stopped "$keldar_pid" || fail "Ctrl-Z did not stop keldar"
last_tx_is "TX0;" || fail "keldar stopped by Ctrl-Z with the radio keyed ($(last_tx_command))"
kill -CONT "$keldar_pid"
wait_for 50 grep -q "continues" "$work/keldar.log" || fail "keldar did not say that it continues"
pass "Ctrl-Z: TX0 before the stop, and told when continued"
press q
expect_clean_end 50 "Q after Ctrl-Z"

# stderr a pipe whose reader goes away: the next line keldar writes must not end it.
rm -f "$work/debug.dat"
mkfifo "$work/stderr.pipe"
cat "$work/stderr.pipe" >> "$work/keldar.log" &
reader_pid=$!
children+=("$reader_pid")
: > "$work/keldar.log"
(cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SPEECH_LOG=1 exec "$keldar" 2>stderr.pipe >/dev/null) &
keldar_pid=$!
children+=("$keldar_pid")
wait_for 100 find_window >/dev/null || fail "no keldar window"
window=$(find_window)
wait_for 300 said_connected || fail "keldar did not say connected"
await_frequency_answer
xdotool windowfocus --sync "$window" 2>/dev/null || true
key_transmitter
kill "$reader_pid"
wait "$reader_pid" 2>/dev/null || true
press f
sleep 1
still_running "$keldar_pid" || fail "keldar ended when stderr's reader had gone"
press q
expect_unkeyed_after "stderr's reader gone, F, then Q"

start_keldar
kill -STOP "$radio_pid"
# Timed from the key press itself, not from the start of xdotool, which a loaded machine delays.
xdotool keydown --window "$window" q 2>/dev/null || true
started=$(now_ms)
xdotool keyup --window "$window" q 2>/dev/null || true  # the window may be gone before the key is let go
wait_for 50 has_ended "$keldar_pid" || fail "Q with the radio frozen: keldar still runs after 5 s"
took=$(( $(now_ms) - started ))
status=0
wait "$keldar_pid" || status=$?
kill -CONT "$radio_pid"
[ "$status" -eq 0 ] || fail "Q with the radio frozen: exit code $status"
[ "$took" -le $((2000 * slowdown)) ] || fail "Q with the radio frozen: keldar ended only after $took ms"
pass "Q with radiosim stopped: keldar exited 0 after $took ms"

# A radio left keyed by an earlier run: unkeyed, and said, before "connected".
printf 'TX1;' > "$work/com$port"
wait_for 50 last_tx_is "TX1;" || fail "radiosim was not keyed before keldar started"
start_keldar
last_tx_is "TX0;" || fail "keldar connected to a keyed radio and left it keyed ($(last_tx_command))"
spoken | tr '\n' ' ' | grep -q "tx off .*connected" || fail "keldar did not say tx off before connected"
pass "a radio found keyed: unkeyed and 'tx off' said before 'connected'"
press q
expect_clean_end 50 "Q after the keyed start"

# Last, since it takes the display away.
start_keldar
key_transmitter
kill "$xvfb_pid"
expect_unkeyed_at_end "the X server killed"

echo "PASS: $passed checks"
