#!/usr/bin/env bash
# Nothing stays on the air when keldar ends: keyed with a real Space press, the close
# box and SIGTERM (and SIGHUP, SIGINT) each leave "TX0" as the last TX command
# radiosim received, and keldar exits 0. Q with radiosim frozen (SIGSTOP) ends
# keldar within 2 s.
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
build_close_sender
start_radio
write_configuration
provide_recordings

start_keldar
key_transmitter
"$work/send-close" "$window" || fail "cannot send WM_DELETE_WINDOW"
expect_unkeyed_after "the close box"

for signal in TERM HUP INT; do
    start_keldar
    key_transmitter
    kill -s "$signal" "$keldar_pid"
    expect_unkeyed_after "SIG$signal"
done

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

echo "PASS: $passed checks"
