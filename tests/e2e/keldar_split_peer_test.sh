#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hamlib's own client (rigctl -m 2) against keldar's network endpoint and against
# Hamlib's own daemon (rigctld -m 1035) on a second radiosim, both radios left in
# split: the split commands must answer alike. Prints, side by side in one run, the
# time of one-shot `f` and `m` through each and the worst answer of four clients
# polling `f` ten times a second.
#
# Environment: BUILD_DIR. Exit 77 (skipped) without Xvfb, xdotool, rigctl, rigctld or python3.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools rigctl rigctld python3

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_split_radio() {  # link name, log name
    (cd "$work" && exec "$radiosim" --model 670 --no-drift --split --link "$1" --log "$2" \
        </dev/null >"$2.out" 2>&1) &
    children+=($!)
    wait_for 100 test -e "$work/$1" || fail "radiosim made no $1 link"
}

# In split the panel polls VFO B, the frequency it shows.
await_frequency_answer() {
    local before
    before=$(frequency_answers FB)
    wait_for 100 answers_above FB "$before" || fail "keldar received no new FB answer"
}

start_display
provide_recordings
start_split_radio "com$port" radiosim.log
start_split_radio com4 peer-radiosim.log
net_port=$(free_port)
peer_port=$(free_port)
start_peer_rigctld com4 "$peer_port"
write_configuration 0
printf 'rigctld=%s\r\n' "$net_port" >> "$work/keldar.cfg"
start_keldar

keldar_net() { timeout 30 rigctl -m 2 -r "127.0.0.1:$net_port" "$@" 2>>"$work/rigctl.err"; }
peer_net() { timeout 30 rigctl -m 2 -r "127.0.0.1:$peer_port" "$@" 2>>"$work/rigctl.err"; }
one_line() { tr '\n' ' ' | sed 's/ $//'; }
wait_for 100 eval 'peer_net f >/dev/null' || fail "Hamlib's daemon did not answer"

# Both radios on the same receive frequency first, so that their answers compare.
keldar_net F 14074000 || fail "F 14074000 through keldar failed"
peer_net F 14074000 || fail "F 14074000 through Hamlib's daemon failed"

# --- split, as Hamlib's daemon answers it ------------------------------------------
compare() {
    local got want
    got=$(keldar_net "$@" | one_line) || fail "rigctl -m 2 $* through keldar failed: $(tail -n 2 "$work/rigctl.err")"
    want=$(peer_net "$@" | one_line) || fail "rigctl -m 2 $* through Hamlib's daemon failed"
    [ "$got" = "$want" ] || fail "rigctl -m 2 $*: keldar '$got', Hamlib's daemon '$want'"
}
compare v
compare f
compare s
compare S 0 VFOA
compare s
compare S 1 VFOB
compare s
compare v
compare f
pass "radio in split: v, f, s, S 0 VFOA, S 1 VFOB answer as Hamlib's daemon answers them"

keldar_net I 14075000 || fail "I 14075000 through keldar failed: $(tail -n 2 "$work/rigctl.err")"
peer_net I 14075000 || fail "I 14075000 through Hamlib's daemon failed"
got=$(keldar_net i) || fail "i through keldar failed"
want=$(peer_net i) || fail "i through Hamlib's daemon failed"
radio_got "FB014075000;" || fail "keldar did not write I 14075000 to VFO B"
# Told that frequencies are read per VFO, Hamlib's client reads `i` as a plain `f`
# (a daemon not in VFO mode takes no VFO word): both print the receive frequency.
[ "$got" = "$want" ] || fail "i: keldar '$got', Hamlib's daemon '$want'"
pass "I 14075000 reached VFO B; i printed $got through each"
[ ! -s "$work/rigctl.err" ] || fail "rigctl complained: $(head -n 3 "$work/rigctl.err")"

# --- figures, side by side -------------------------------------------------------------
mean_seconds() {  # runs the command three times
    local sum=0
    for _ in 1 2 3; do sum=$(awk -v a="$sum" -v b="$(command_seconds "$@")" 'BEGIN { print a + b }'); done
    awk -v s="$sum" 'BEGIN { printf "%.3f", s / 3 }'
}
for command in f m; do
    echo "benchmark: one-shot rigctl -m 2 $command: keldar $(mean_seconds keldar_net "$command") s," \
        "rigctld -m 1035 $(mean_seconds peer_net "$command") s (mean of 3, same radiosim model, one run)"
done

poll_worst() { python3 "$here/lib/poll_clients.py" "$1" 5 4; }
keldar_worst=$(poll_worst "$net_port") || fail "a client polling keldar got a wrong answer"
peer_worst=$(poll_worst "$peer_port") || fail "a client polling Hamlib's daemon got a wrong answer"
echo "benchmark: worst answer to 4 clients polling f 10 times a second: keldar $keldar_worst s, rigctld -m 1035 $peer_worst s"

xdotool key --window "$window" q
expect_clean_end 150 "Q"
pass "Q ends keldar with exit code 0"
echo "PASS: $passed checks"
