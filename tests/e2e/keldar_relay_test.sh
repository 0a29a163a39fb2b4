#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hamlib's rigctl, a program nobody here wrote, drives the radio through keldar's
# relay while keldar runs in a virtual X display against radiosim: once through
# the pseudo-terminal keldar makes itself (com5), once through a socat pair.
# rigctl reads and tunes the radio, reads and sets the mode; radiosim ends on
# 14.074 MHz, keldar's window shows it, and keldar sends nothing of its own for
# the relayed mode. Also prints how long `rigctl f` takes through the relay
# against the same rigctl on radiosim directly.
#
# Environment: BUILD_DIR (the build tree). Exit 77 (skipped) without Xvfb,
# ImageMagick, xdotool, rigctl, socat or sox.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly port=3
fail_logs=(keldar.log radiosim.out radio.log rigctl.err)
fail_trace_lines=30

require_tools Xvfb xdotool import convert compare rigctl socat sox
require_built "$keldar" "$radiosim"
make_work keldar-relay

count_above() { [ "$(trace_count "$1")" -gt "$2" ]; }

start_radio() {
    mkfifo "$work/radio.ctl"
    (cd "$work" && exec "$radiosim" --model 670 --frequency 7100000 --link com3 --control radio.ctl --log radio.log --no-drift \
        </dev/null >radiosim.out 2>&1) &
    children+=($!)
    wait_for 100 test -e "$work/com3" || fail "radiosim made no com3 link"
    # Held open, so that each control line below does not end radiosim's reading of the FIFO.
    exec 7>"$work/radio.ctl"
}
control() { echo "$1" >&7; }
radio_status() {
    local before
    before=$(grep -c '^model ' "$work/radiosim.out" || true)
    control status
    wait_for 50 eval '[ "$(grep -c "^model " "$work/radiosim.out" || true)" -gt '"$before"' ]' ||
        fail "radiosim did not answer status"
    grep '^model ' "$work/radiosim.out" | tail -n 1
}

keldar_pid=""
start_keldar() {
    rm -f "$work/debug.dat"
    (cd "$work" && SDL_AUDIODRIVER=dummy exec "$keldar" >>keldar.log 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
    wait_for 100 find_window >/dev/null || fail "no keldar window"
    window=$(find_window)
    wait_for 300 trace_has "RX=ID0670;" || fail "keldar did not identify the radio"
}

stop_keldar() {
    xdotool key --window "$window" q
    wait_for 150 has_ended "$keldar_pid" || fail "keldar still runs after Q"
    local status=0
    wait "$keldar_pid" || status=$?
    [ "$status" -eq 0 ] || fail "keldar ended with exit code $status"
}

# The window's frequency (printed from (285, 150) in the window at (250, 100)) and mode word (50, 45).
snapshot() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop 600x80+535+250 +repage "$work/$1-frequency.png"
    convert "$work/screen.png" -crop 260x70+300+145 +repage "$work/$1-mode.png"
}
differing_pixels() { compare -metric AE "$work/$1" "$work/$2" null: 2>&1 || true; }
same_image() { [ "$(differing_pixels "$1" "$2")" = "0" ]; }
differ() { ! same_image "$1" "$2"; }

# Snapshots NAME until the command after it holds, for up to 5 s: the window shows a
# polled value on its next frame, which a loaded machine draws late.
snapshot_until() {
    local name=$1 tries=$((50 * slowdown))
    shift
    until snapshot "$name" && "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Waits until the radio's frequency has been polled twice more and the window has shown it.
await_polled() {
    local answer="RX=FA$1;" before
    before=$(trace_count "$answer")
    wait_for 100 count_above "$answer" $((before + 1)) || fail "keldar did not poll $answer"
}

rig() { timeout 30 rigctl -m 1035 -r "$relay_end" -s "$relay_speed" "$@" 2>>"$work/rigctl.err"; }

# The sequence a logging program runs: read, tune, read, mode, set mode.
drive_through_relay() {
    local how=$1 got
    got=$(rig f) || fail "$how: rigctl f failed"
    [ "$got" = "7100000" ] || fail "$how: rigctl f printed '$got', expected 7100000"
    rig F 14074000 || fail "$how: rigctl F 14074000 failed"
    got=$(rig f) || fail "$how: rigctl f failed after F"
    [ "$got" = "14074000" ] || fail "$how: rigctl f printed '$got' after F 14074000"
    got=$(rig m | head -n 1) || fail "$how: rigctl m failed"
    [ "$got" = "LSB" ] || fail "$how: rigctl m printed '$got', expected LSB"
    rig M USB 2400 || fail "$how: rigctl M USB 2400 failed"
    got=$(rig m | head -n 1) || fail "$how: rigctl m failed after M"
    [ "$got" = "USB" ] || fail "$how: rigctl m printed '$got' after M USB 2400"
    radio_status | grep -q " A 14074000 .* mode 2 " || fail "$how: radiosim is not on 14074000 USB: $(radio_status)"
    pass "$how: rigctl f, F 14074000, f, m and M USB 2400 printed the right values; radiosim is on 14.074 MHz USB"
}

# True when the command is one of those on a relay line of the trace (VRX1: from the
# other program, VTX1: written back to it); one line may hold several.
in_relayed() {
    trace | awk -v tag="***$1=" -v want="$2" 'index($0, tag) == 1 {
        n = split(substr($0, length(tag) + 1), command, ";")
        for (i = 1; i < n; i++) if (command[i] ";" == want) found = 1 }
        END { exit !found }'
}

# Every command keldar sent after the relay began came from the other program,
# apart from its own frequency and S-meter polls.
expect_only_relayed_commands() {
    local own
    # A VRX1 line shows what the other program has sent; several commands arrive in
    # one read when the machine is busy, and a second read may come before the first
    # one's commands have all gone out, so what is still to go adds up.
    own=$(trace | awk '/^\*\*\*VRX1=/ { started = 1; pending = pending substr($0, 9); next }
        started && /^TX=/ { sent = substr($0, 4); at = index(pending, sent)
            if (at > 0) pending = substr(pending, 1, at - 1) substr(pending, at + length(sent))
            else if (sent != "FA;" && sent != "SM0;") print sent }')
    [ -z "$own" ] || fail "$1: keldar sent commands of its own while relaying: $own"
}

start_display
start_radio
provide_pause_recording

# First run: keldar makes com5 itself.
write_configuration 5
rm -f "$work/com5"
start_keldar
wait_for 100 test -L "$work/com5" || fail "keldar made no com5 link for the relay"
pass "keldar linked com5 to its own pseudo-terminal ($(readlink "$work/com5"))"

await_polled 007100000
snapshot before
control "freq 14074000"
await_polled 014074000
# The window's own rendering of a polled 14.074000.
snapshot_until reference differ before-frequency.png reference-frequency.png ||
    fail "the window kept showing 7.1 MHz after radiosim went to 14.074 MHz"
control "freq 7100000"
await_polled 007100000
snapshot_until before differ reference-frequency.png before-frequency.png ||
    fail "the window shows 14.074 and 7.1 MHz alike"

relay_end="$work/com5" relay_speed=4800
drive_through_relay "keldar's own pseudo-terminal"
in_relayed VRX1 "FA014074000;" || fail "the trace has no relayed FA014074000;"
in_relayed VTX1 "FA014074000;" || fail "the trace has no FA014074000; written back"
in_relayed VRX1 "MD02;" || fail "the trace has no relayed MD02;"
expect_only_relayed_commands "keldar's own pseudo-terminal"
pass "the trace shows the relayed traffic, and keldar sent nothing of its own but polls"

await_polled 014074000
shows_relayed() { same_image reference-frequency.png relayed-frequency.png && differ before-mode.png relayed-mode.png; }
if ! snapshot_until relayed shows_relayed; then
    same_image reference-frequency.png relayed-frequency.png ||
        fail "the window does not show 14.074000 ($(differing_pixels reference-frequency.png relayed-frequency.png) pixels differ)"
    fail "the window still shows the mode it had before M USB"
fi
cp "$work/screen.png" "$BUILD_DIR/keldar_relay_test.png"
pass "the window shows 14.074000 and a new mode word ($BUILD_DIR/keldar_relay_test.png)"

# One run of each, for the closing figures: through the relay, then on radiosim directly.
relayed_seconds=$(command_seconds rig f)

stop_keldar
[ ! -e "$work/com5" ] && [ ! -L "$work/com5" ] || fail "keldar left its com5 link behind"
pass "Q ends keldar with exit code 0 and removes com5"

(cd "$work" && exec "$radiosim" --model 670 --frequency 7100000 --link com4 </dev/null >radiosim4.out 2>&1) &
children+=($!)
wait_for 100 test -e "$work/com4" || fail "the second radiosim made no com4 link"
direct_seconds=$(command_seconds timeout 30 rigctl -m 1035 -r "$work/com4" -s 38400 f)
awk -v r="$relayed_seconds" -v d="$direct_seconds" \
    'BEGIN { printf "benchmark: rigctl f through the relay %.3f s, directly on radiosim %.3f s (%.1f times)\n", r, d, r / d }'

# Second run: a socat pair, one end for keldar (com6), the other for rigctl.
socat pty,raw,echo=0,link="$work/com6" pty,raw,echo=0,link="$work/logger" 2>"$work/socat.err" &
children+=($!)
wait_for 100 test -e "$work/com6" -a -e "$work/logger" || fail "socat made no pair"
write_configuration 6
start_keldar
# keldar's start tunes the radio back to its start band, 7.1 MHz LSB.
relay_end="$work/logger" relay_speed=38400
await_polled 007100000
drive_through_relay "a socat pair"
expect_only_relayed_commands "a socat pair"
stop_keldar
[ -L "$work/com6" ] || fail "keldar removed socat's com6"
pass "with a socat pair keldar opened com6 as a device and left it in place"

# Third run: SIGTERM takes the orderly exit, which removes the link too.
write_configuration 5
start_keldar
wait_for 100 test -L "$work/com5" || fail "keldar made no com5 link in the third run"
kill -TERM "$keldar_pid"
wait_for 150 has_ended "$keldar_pid" || fail "keldar still runs after SIGTERM"
[ ! -e "$work/com5" ] && [ ! -L "$work/com5" ] || fail "keldar left com5 behind after SIGTERM"
pass "SIGTERM ends keldar and removes com5"

echo "PASS: $passed checks"
