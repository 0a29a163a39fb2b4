#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hamlib's own network client (rigctl -m 2, "NET rigctl") drives the radio through
# keldar's network endpoint while keldar runs in a virtual X display against
# radiosim: the commands loggers and digital-mode programs use, two clients in a
# loop beside a logger on the relay, the radio killed and started again. Prints the
# time of `rigctl -m 2 f` through keldar against `rigctl -m 1035 f` on radiosim
# directly, and the worst answer time of three clients polling ten times a second
# while the operator presses F.
#
# Environment: BUILD_DIR; KELDAR_RIGCTLD_LOOP_SECONDS (30) for the loops.
# Exit 77 (skipped) without Xvfb, xdotool, ImageMagick, rigctl or python3.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools rigctl python3 import convert compare
readonly loop_seconds=${KELDAR_RIGCTLD_LOOP_SECONDS:-30}

start_controlled_radio() {
    [ -p "$work/radio.ctl" ] || mkfifo "$work/radio.ctl"
    start_radio --control radio.ctl
    exec 7>"$work/radio.ctl"
}
control() { echo "$1" >&7; }

# A port nobody listens on now; keldar is told it in keldar.cfg line 15.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

net() { timeout 30 rigctl -m 2 -r "127.0.0.1:$net_port" "$@" 2>>"$work/rigctl.err"; }
relay() { timeout 30 rigctl -m 1035 -r "$work/com5" -s 4800 "$@" 2>>"$work/rigctl.err"; }
one_line() { tr '\n' ' ' | sed 's/ $//'; }

expect_net() {
    local want=$1 got
    shift
    got=$(net "$@" | one_line) || fail "rigctl -m 2 $* failed: $(tail -n 3 "$work/rigctl.err")"
    [ "$got" = "$want" ] || fail "rigctl -m 2 $* printed '$got', expected '$want'"
}

# The window's frequency, printed from (285, 150) in the window at (250, 100).
snapshot() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop 600x80+535+250 +repage "$work/$1.png"
}
same_image() { [ "$(compare -metric AE "$work/$1" "$work/$2" null: 2>&1 || true)" = "0" ]; }
await_polled() {
    local answer="RX=FA$1;" before
    before=$(trace_count "$answer")
    wait_for 100 eval '[ "$(trace_count "$answer")" -gt $((before + 1)) ]' || fail "keldar did not poll $answer"
}

start_display
provide_recordings
start_controlled_radio
net_port=$(free_port)
write_configuration 5
printf 'rigctld=%s\r\n' "$net_port" >> "$work/keldar.cfg"
start_keldar
wait_for 100 test -L "$work/com5" || fail "keldar made no com5 link for the relay"

# --- the commands a logger and a digital-mode program use -----------------------
expect_net 7100000 f
net F 14074000 || fail "rigctl -m 2 F 14074000 failed"
expect_net 14074000 f
expect_net "LSB 2400" m
net M USB 2400 || fail "rigctl -m 2 M USB 2400 failed"
expect_net "USB 2400" m
# One session keys and unkeys: the panel says so.
mark_speech
got=$(printf 'T 1\nt\nT 0\nt\n' | net - | one_line) || fail "a rigctl -m 2 session of T 1, t, T 0 failed"
[[ "$got" =~ t\ 1.*t\ 0 ]] || fail "the session printed '$got', not t 1 before T 0 and t 0 after it"
wait_for 50 eval '[ "$(radio_commands | grep -E "^TX[0-9];$" | tail -n 2 | one_line)" = "TX1; TX0;" ]' ||
    fail "the radio did not get TX1; and TX0;"
wait_for 50 said_since_mark "tx on tx off" || fail "keldar said '$(spoken_since_mark)' for T 1, T 0, not 'tx on tx off'"
# A program that keys and goes away leaves no transmitter on.
mark_speech
net T 1 || fail "rigctl -m 2 T 1 failed"
wait_for 50 last_tx_is "TX0;" || fail "the transmitter stayed keyed after the program that keyed it left"
wait_for 50 said_since_mark "tx on tx off" || fail "keldar said '$(spoken_since_mark)', not 'tx on tx off'"
net T 0 || fail "rigctl -m 2 T 0 failed"
# So does one that keyed through the relay and closed its port.
mark_speech
relay T 1 || fail "rigctl -m 1035 T 1 on the relay failed"
wait_for 50 last_tx_is "TX0;" || fail "the transmitter stayed keyed after the relay's program left"
wait_for 50 said_since_mark "tx on tx off" || fail "keldar said '$(spoken_since_mark)' for the relay, not 'tx on tx off'"
expect_net "0 VFOA" s
strength=$(net l STRENGTH) || fail "rigctl -m 2 l STRENGTH failed"
[[ "$strength" =~ ^-?[0-9]+$ ]] || fail "l STRENGTH printed '$strength', not a number of dB"
[ ! -s "$work/rigctl.err" ] || fail "rigctl complained: $(head -n 3 "$work/rigctl.err")"
pass "rigctl -m 2: f, F 14074000, m, M USB 2400, T 1, t, T 0, s, l STRENGTH ($strength dB) right; 'tx on', 'tx off' said; a keyed client that left (network or relay) was unkeyed"

# --- two network clients and the relay at the same time --------------------------
tuner_loop() {  # sets and reads back a frequency of its own each round
    local end=$(( $(date +%s) + loop_seconds )) hz=14070000 got rounds=0
    while [ "$(date +%s)" -lt "$end" ]; do
        hz=$((hz + 100))
        net F "$hz" || { echo "F $hz failed"; return 1; }
        got=$(net f) || { echo "f failed"; return 1; }
        [ "$got" = "$hz" ] || { echo "f printed $got after F $hz"; return 1; }
        rounds=$((rounds + 1))
    done
    echo "$hz $rounds"
}
reader_loop() {  # what a digital-mode program polls: mode, PTT, signal
    local end=$(( $(date +%s) + loop_seconds )) got rounds=0
    while [ "$(date +%s)" -lt "$end" ]; do
        got=$("$@" m | head -n 1) || { echo "m failed"; return 1; }
        [ "$got" = "USB" ] || { echo "m printed $got"; return 1; }
        rounds=$((rounds + 1))
    done
    echo "$rounds"
}
tuner_loop >"$work/tuner.out" 2>&1 & tuner=$!
reader_loop net >"$work/reader.out" 2>&1 & reader=$!
reader_loop relay >"$work/logger.out" 2>&1 & logger=$!
wait "$tuner" || fail "network client 1: $(cat "$work/tuner.out")"
wait "$reader" || fail "network client 2: $(cat "$work/reader.out")"
wait "$logger" || fail "relay client: $(cat "$work/logger.out")"
read -r last_hz tuner_rounds <"$work/tuner.out"
pass "for ${loop_seconds} s: $tuner_rounds F/f rounds, $(cat "$work/reader.out") m on the network, $(cat "$work/logger.out") m on the relay, all right"

await_polled "0$last_hz"
snapshot after-loops
control "freq 7100000"
await_polled 007100000
control "freq $last_hz"
await_polled "0$last_hz"
snapshot polled
same_image after-loops.png polled.png || fail "after the loops the window did not show $last_hz"
pass "the window showed the last frequency set, $last_hz Hz"

# --- the radio killed and started again -------------------------------------------
identified=$(trace_count "RX=ID0670;")
kill "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
exec 7>&-
sleep 1
start_controlled_radio
wait_for 300 eval '[ "$(trace_count "RX=ID0670;")" -gt '"$identified"' ]' || fail "keldar did not find the radio again"
[ "$(readlink "$work/com5")" != "" ] || fail "com5 went away with the radio"
got=$(relay f) || fail "the relay did not answer after the radio came back"
expect_net "$got" f
grep -q "cannot open /dev/ttyS4" "$work/keldar.log" && fail "keldar opened the port table's device for the relay"
pass "radio killed and started again: the relay (com5) and the network endpoint answer ($got)"

# --- figures ------------------------------------------------------------------------
(cd "$work" && exec "$radiosim" --model 670 --frequency 7100000 --link com4 </dev/null >radiosim4.out 2>&1) &
children+=($!)
wait_for 100 test -e "$work/com4" || fail "the second radiosim made no com4 link"
through=0 direct=0
for i in 1 2 3; do
    through=$(awk -v a="$through" -v b="$(command_seconds net f)" 'BEGIN { print a + b }')
    direct=$(awk -v a="$direct" -v b="$(command_seconds timeout 30 rigctl -m 1035 -r "$work/com4" -s 38400 f)" \
        'BEGIN { print a + b }')
done
awk -v t="$through" -v d="$direct" 'BEGIN { printf "benchmark: rigctl -m 2 f through keldar %.3f s, rigctl -m 1035 f on radiosim %.3f s (%.2f times; mean of 3)\n", t / 3, d / 3, t / d }'

python3 "$here/lib/poll_clients.py" "$net_port" 6 3 >"$work/polling.out" &
poller=$!
for i in 1 2 3 4 5; do press f; sleep 1; done
wait "$poller" || fail "a polling client got a wrong answer"
echo "benchmark: worst answer to 3 clients polling f 10 times a second while F is pressed: $(cat "$work/polling.out") s"

xdotool key --window "$window" q
expect_clean_end 150 "Q"
pass "Q ends keldar with exit code 0"
echo "PASS: $passed checks"
