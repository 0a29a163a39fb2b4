#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Programs that hang hold nothing: with txlimit=15 in keldar.cfg, a raw network
# client that sends "T 1" and then stays silent has the radio unkeyed within 16 s
# (radiosim's own log), "transmit time-out" heard before and at the end and one
# stderr line; then 40 idle connections are open at once and `rigctl -m 2 f` still
# answers. Prints how many of the idle ones the endpoint let go to make room. A
# client's CR and ESC reach the trace as escapes, and the next start keeps the
# trace of this run as debug.dat.1.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool,
# rigctl or python3.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools rigctl python3

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_display
provide_recordings
start_radio
net_port=$(free_port)
write_configuration
printf 'rigctld=%s\r\ntxlimit=15\r\n' "$net_port" >> "$work/keldar.cfg"
start_keldar

# --- a client that keys and hangs ---------------------------------------------
mark_speech
exec 8<>"/dev/tcp/127.0.0.1/$net_port" || fail "cannot connect to the network endpoint"
printf 'f\rTX=TX1;\033[2J\n' >&8
wait_for 50 trace_has "=f\\x0DTX=TX1;\\x1B[2J" || fail "the client's CR and ESC are not escaped in the trace"
! trace | grep -q "^TX=TX1;" || fail "the client's CR forged a trace line"
pass "a client's CR and ESC are written as \\x0D and \\x1B in the trace"
printf 'T 1\n' >&8
keyed_at=$(now_ms)
wait_for 50 last_tx_is "TX1;" || fail "the client's T 1 did not key the radio"
wait_for 170 last_tx_is "TX0;" || fail "the radio was still keyed 17 s after the client's T 1"
took=$(( $(now_ms) - keyed_at ))
[ "$took" -le $((16000 * slowdown)) ] || fail "the radio was unkeyed only $took ms after T 1 (txlimit=15)"
still_running "$keldar_pid" || fail "keldar ended at the time-out"
wait_for 50 eval '[ "$(spoken_since_mark | grep -o txtimeout | wc -l)" -ge 2 ]' ||
    fail "keldar said '$(spoken_since_mark)', not txtimeout as a warning and at the time-out"
grep -q "keldar: transmit time-out: the transmitter, keyed by a network client" "$work/keldar.log" ||
    fail "no stderr line tells of the time-out"
pass "a silent client's T 1 was unkeyed $took ms later, txtimeout said twice, stderr told"
exec 8>&-

# --- connections that say nothing ----------------------------------------------
python3 - "$net_port" >"$work/idle.out" 2>&1 <<'PYEOF' &
import socket, sys, time
port = int(sys.argv[1])
held = [socket.create_connection(("127.0.0.1", port)) for _ in range(40)]
print("open", flush=True)
time.sleep(60)
PYEOF
idle_pid=$!
children+=("$idle_pid")
wait_for 100 grep -q open "$work/idle.out" || fail "the 40 idle connections could not be made: $(cat "$work/idle.out")"
sleep 1
got=$(timeout 30 rigctl -m 2 -r "127.0.0.1:$net_port" f 2>"$work/rigctl.err") ||
    fail "rigctl -m 2 f failed beside 40 idle connections: $(tail -n 3 "$work/rigctl.err")"
[ "$got" = "7100000" ] || fail "rigctl -m 2 f printed '$got' beside 40 idle connections"
let_go=$(trace_count "let go: the endpoint is full")
grep -q "the one silent longest is let go to make room" "$work/keldar.log" || fail "no stderr line tells of the room made"
pass "rigctl -m 2 f answered $got beside 40 idle connections"
echo "figure: 32 connections at once; of 40 idle ones and rigctl, $let_go were let go, the longest silent first"
stop_child "$idle_pid"

press q
expect_clean_end 50 "Q"

# --- the next start keeps this run's trace ----------------------------------------
cp "$work/debug.dat" "$work/first-run.dat"
: > "$work/keldar.log"
(cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SPEECH_LOG=1 exec "$keldar" >>keldar.log 2>&1) &
keldar_pid=$!
children+=("$keldar_pid")
wait_for 300 said_connected || fail "keldar did not say connected at its second start"
cmp -s "$work/first-run.dat" "$work/debug.dat.1" || fail "the second start did not keep the first run's trace as debug.dat.1"
trace_has "KELDAR " || fail "the second start wrote no new debug.dat"
pass "the second start kept the first run's trace as debug.dat.1"
window=$(find_window)
press q
expect_clean_end 50 "Q at the second start"
echo "PASS: $passed checks"
