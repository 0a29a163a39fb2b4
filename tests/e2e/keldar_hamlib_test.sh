#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# keldar with Hamlib's rigctld as the radio. First a rigctld of Hamlib's dummy
# radio (model 1) that this test starts: the operator's keys, each checked through a
# second client (rigctl -m 2) on the same rigctld. Then radio=hamlib:1035 on
# radiosim: keldar starts rigctld itself (Hamlib's FT-991 driver between them),
# radiosim's log shows Hamlib's commands, and Q ends that rigctld after unkeying.
# Prints the time from a key to its command at the radio, and of the frequency
# read-back, through rigctld and over the direct CAT link.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool,
# rigctl, rigctld or python3.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools rigctl rigctld python3

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
peer() { timeout 20 rigctl -m 2 -r "127.0.0.1:$rig_port" "$@" 2>>"$work/rigctl.err"; }
peer_line() { peer "$@" | tr '\n' ' ' | sed 's/ $//'; }
expect_peer() {
    expected=$1
    shift
    asked=("$@")
    wait_for 50 eval '[ "$(peer_line "${asked[@]}")" = "$expected" ]' ||
        fail "rigctl -m 2 $* printed '$(peer_line "$@")', expected '$expected'"
}
frequency() { peer f; }
# For the figures: the command's first success, tried every 10 ms for at most 10 s.
soon() {
    local tries=1000
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.01
    done
}
spoke() { [ -n "$(spoken_since_mark)" ]; }
in_20m() { local f; f=$(frequency); [ "$f" -ge 14000000 ] && [ "$f" -le 14350000 ]; }

start_display
provide_recordings

# --- Hamlib's dummy radio, and a second client on the same rigctld ----------------
rig_port=$(free_port)
(exec rigctld -m 1 --ptt-type=RIG -T 127.0.0.1 -t "$rig_port" </dev/null >"$work/rigctld.out" 2>&1) &
rigctld_pid=$!
children+=("$rigctld_pid")
wait_for 100 eval 'peer f >/dev/null' || fail "rigctld -m 1 did not answer"
write_configuration 0
printf 'radio=rigctld:127.0.0.1:%s\r\n' "$rig_port" >> "$work/keldar.cfg"
start_keldar
pass "keldar connects through rigctld to Hamlib's dummy radio"

press b 6
wait_for 50 in_20m || fail "B 6 left the radio on $(frequency) Hz, not on 20 m"
pass "B 6 tunes the radio to 20 m ($(frequency) Hz)"
mark_speech
press f
wait_for 50 eval '[ -n "$(spoken_since_mark)" ]' || fail "F said nothing"
pass "F reads the frequency out: $(spoken_since_mark)"
before=$(peer m | head -n 1)
press m
wait_for 50 eval '[ "$(peer m | head -n 1)" != "$before" ]' || fail "M left the mode at $before"
pass "M changes the mode from $before to $(peer m | head -n 1)"
power_before=$(peer l RFPOWER)
# The configured 50 W is the top: down first, then up again.
press p Down
wait_for 50 eval '[ "$(peer l RFPOWER)" != "$power_before" ]' || fail "P Down left the power at $power_before"
power_down=$(peer l RFPOWER)
press Up
wait_for 50 eval '[ "$(peer l RFPOWER)" = "$power_before" ]' || fail "P Up left the power at $(peer l RFPOWER)"
pass "P Down and Up set the power: $power_before, $power_down, $(peer l RFPOWER)"
press e 7 period 0 7 4 Return
expect_peer 7074000 f
pass "a frequency entry (E 7.074 Enter) tunes the radio to 7074000 Hz"
press space
expect_peer 1 t
press space
expect_peer 0 t
pass "Space keys and Space unkeys the radio behind rigctld"
# The external tuner's carrier: keyed by T, ended by T.
press t
expect_peer 1 t
press t
expect_peer 0 t
pass "T keys the tune carrier and T ends it"
mark_speech
press s
wait_for 50 eval '[ -n "$(spoken_since_mark)" ]' || fail "S said nothing"
pass "S reads the S meter: $(spoken_since_mark)"
# rigctld answers every setting with its RPRT line, which no exchange waits for: it
# is read with the next one, and never wakes the loop again and again before that.
# Counted in waits of the loop (poll): ten polls a second and the keys' own wakes.
count_waits() {
    timeout -s INT 3 strace -f -e trace=poll -c -o "$work/strace.out" -p "$keldar_pid" >/dev/null 2>&1 || true
    awk '$NF == "poll" { print $4 }' "$work/strace.out" 2>/dev/null
}
if command -v strace >/dev/null; then
    press Up Down Up Down Up Down Up Down Up Down &
    keys=$!
    waits=$(count_waits)
    wait "$keys"
    if [ -n "$waits" ]; then
        [ "$waits" -lt 400 ] || fail "keldar waited $waits times in 3 s while settings went to rigctld: it spins on bytes it does not read"
        pass "settings through rigctld leave the loop at its own pace ($waits waits in 3 s)"
    else
        echo "note: strace could not attach to keldar; its waits are not counted"
    fi
fi
press space
expect_peer 1 t
press q
expect_clean_end 100 "Q"
expect_peer 0 t
pass "Q while keyed unkeys the radio through rigctld before keldar ends"

# --- the same rigctld as a remote station's, behind 100 ms each way ---------------
remote_port=$(free_port)
(exec python3 "$SOURCE_DIR/tests/e2e/lib/delay_proxy.py" "$remote_port" "$rig_port" 100 </dev/null \
    >"$work/proxy.out" 2>&1) &
proxy_pid=$!
children+=("$proxy_pid")
wait_for 50 eval 'timeout 5 rigctl -m 2 -r "127.0.0.1:$remote_port" f >/dev/null 2>&1' || fail "the delaying proxy does not carry"
write_configuration 0
printf 'radio=rigctld:127.0.0.1:%s\r\n' "$remote_port" >> "$work/keldar.cfg"
start_keldar
await_frequency_answer  # the panel shows the frequency from the answer after the one that connects
mark_speech
start=$(now_ms)
press f
soon spoke || fail "F said nothing behind the slow line"
spoken_ms=$(($(now_ms) - start))
# From the entry's 40 m to 20 m.
on_20m() { [ "$(frequency)" -ge 14000000 ]; }
start=$(now_ms)
press b 6
soon on_20m || fail "B 6 did not reach the remote radio"
command_ms=$(($(now_ms) - start))
sleep 1  # the band change's commands are all through
peer F 14012340
start=$(now_ms)
soon trace_has "RX=FA014012340;" || fail "keldar did not read back the frequency another client set"
read_ms=$(($(now_ms) - start))
echo "figure: remote rigctld behind 100 ms each way: F spoken after $spoken_ms ms;" \
     "B 6 at the radio after $command_ms ms; a frequency set by another client read back after $read_ms ms"
pass "a remote rigctld behind 100 ms each way stays operable"
press q
expect_clean_end 150 "Q behind the slow line"
stop_child "$proxy_pid"
stop_child "$rigctld_pid"

# --- radio=hamlib:1035 on radiosim: keldar starts rigctld itself ------------------
# The figures of one link, in ms: from Up (a tuning step) to the frequency setting
# at the radio (radiosim's log), and to the new frequency read back by the panel's
# poll (keldar's trace).
log_ms() { date -d "$(sed -n "$1" "$work/radiosim.log" | cut -c1-23)" +%s%3N; }
new_setting() { tail -n +$((lines + 1)) "$work/radiosim.log" | grep -nE ' FA[0-9]{9};( |$)' | grep -v -- '->' | head -n 1; }
step_once() {
    local label=$1 start setting at frequency
    lines=$(wc -l < "$work/radiosim.log")
    start=$(now_ms)
    press Up
    soon eval '[ -n "$(new_setting)" ]' || fail "Up sent no frequency to the radio ($label)"
    setting=$(new_setting)
    at=${setting%%:*}
    command_times+=("$(( $(log_ms "$((lines + at))p") - start ))")
    frequency=$(echo "$setting" | grep -oE 'FA[0-9]{9};' | head -n 1)
    soon trace_has "RX=$frequency" || fail "the panel did not read back $frequency ($label)"
    read_times+=("$(( $(now_ms) - start ))")
    sleep 0.3
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
measure() {
    command_times=()
    read_times=()
    for _ in 1 2 3 4 5; do step_once "$1"; done
    echo "figure: $1: Up to the frequency setting at the radio, median $(median "${command_times[@]}") ms" \
         "(${command_times[*]}); read back by the panel's poll, median $(median "${read_times[@]}") ms (${read_times[*]})"
}

start_radio
write_configuration 0
start_keldar
measure "direct CAT"
press q
expect_clean_end 100 "Q on the CAT link"

: > "$work/radiosim.log"
write_configuration 0
printf 'radio=hamlib:1035\r\n' >> "$work/keldar.cfg"
start_keldar
grep -q '^[^ ]* [^ ]* EX032;' "$work/radiosim.log" || fail "radiosim's log shows no command of Hamlib's FT-991 driver"
pass "keldar started rigctld -m 1035 on radiosim; radiosim's log shows Hamlib's commands"
measure "through rigctld -m 1035"
# Only the rigctld working in this test's folder: another test's run may start one alike.
daemon() {
    local pid
    for pid in $(pgrep -f -- "rigctld --model=1035 --rig-file=com$port" || true); do
        [ "/proc/$pid/cwd" -ef "$work" ] && ps -o pid=,args= -p "$pid"
    done
    true
}
[ -n "$(daemon)" ] || fail "no rigctld of keldar's runs"
press space
wait_for 50 last_tx_is "TX1;" || fail "Space did not key radiosim through rigctld"
press q
expect_clean_end 100 "Q through rigctld"
last_tx_is "TX0;" || fail "the radio was left keyed: its last TX was $(last_tx_command)"
[ -z "$(daemon)" ] || fail "the rigctld keldar started still runs after Q: $(daemon)"
pass "Q unkeys through rigctld, then ends the rigctld keldar started"
echo "PASS: $passed checks"
