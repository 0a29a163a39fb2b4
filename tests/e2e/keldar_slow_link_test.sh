#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# keldar against a radio that answers in 250 ms and never answers "SM0;", with
# Hamlib's own daemon (rigctld -m 1035) on a second radiosim of the same kind beside
# it: 20 relayed and 20 network `f` must all be answered, their median under three
# times the radio's own answer time; the poll stops asking the meter. Prints the
# figures side by side.
#
# Environment: BUILD_DIR. Exit 77 (skipped) without Xvfb, xdotool, rigctl, rigctld or python3.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools rigctl rigctld python3
readonly radio_ms=250

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_slow_radio() {  # link name, log name
    (cd "$work" && exec "$radiosim" --model 670 --no-drift --delay "$radio_ms" --ignore SM0 --link "$1" \
        --log "$2" </dev/null >"$2.out" 2>&1) &
    children+=($!)
    wait_for 100 test -e "$work/$1" || fail "radiosim made no $1 link"
}

start_display
provide_recordings
start_slow_radio "com$port" radiosim.log
start_slow_radio com4 peer-radiosim.log
net_port=$(free_port)
peer_port=$(free_port)
start_peer_rigctld com4 "$peer_port"
write_configuration 5
printf 'rigctld=%s\r\n' "$net_port" >> "$work/keldar.cfg"
start_keldar
wait_for 100 test -L "$work/com5" || fail "keldar made no com5 link for the relay"
connected_at=$(date +%s.%N)

# 20 requests one after the other; prints the median and the count answered.
timed_requests() {  # kind (net or relay), where
    python3 - "$@" <<'PYEOF'
import os, socket, sys, termios, time, tty
kind, where = sys.argv[1], sys.argv[2]
times, answered = [], 0
if kind == "net":
    s = socket.create_connection(("127.0.0.1", int(where)))
    s.settimeout(5)
    f = s.makefile("rb")
    for _ in range(20):
        start = time.monotonic()
        s.sendall(b"f\n")
        line = f.readline().strip()
        times.append(time.monotonic() - start)
        answered += line.isdigit()
else:
    fd = os.open(where, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    for _ in range(20):
        start = time.monotonic()
        os.write(fd, b"FA;")
        answer = b""
        while not answer.endswith(b";") and time.monotonic() - start < 5:
            answer += os.read(fd, 64)
        times.append(time.monotonic() - start)
        answered += answer.startswith(b"FA")
times.sort()
print("%.3f %d" % ((times[9] + times[10]) / 2, answered))
PYEOF
}
read -r net_median net_answered < <(timed_requests net "$net_port") || fail "the network requests failed"
read -r relay_median relay_answered < <(timed_requests relay "$work/com5") || fail "the relayed requests failed"
[ "$net_answered" = 20 ] || fail "only $net_answered of 20 network f answered"
[ "$relay_answered" = 20 ] || fail "only $relay_answered of 20 relayed FA; answered"
limit=$(awk -v ms="$radio_ms" 'BEGIN { print 3 * ms / 1000 }')
awk -v a="$net_median" -v b="$relay_median" -v l="$limit" 'BEGIN { exit !(a < l && b < l) }' ||
    fail "medians ${net_median} s (network) and ${relay_median} s (relay) are not under $limit s"
pass "$radio_ms ms radio: 20 network f and 20 relayed FA; all answered, medians $net_median s and $relay_median s"
echo "benchmark: $radio_ms ms radio: median of 20 network f $net_median s, of 20 relayed FA; $relay_median s"

# --- the meter the radio never answers ------------------------------------------------
wait_for 200 grep -q '"SM0;" unanswered 3 times' "$work/keldar.log" ||
    fail "keldar did not say on stderr that SM0; went unanswered"
dropped_after=$(awk -v c="$connected_at" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - c }')
sleep 1  # the poll in flight when it was dropped ends
before=$(grep -c ' SM0;' "$work/radiosim.log" || true)
sleep 5
after=$(grep -c ' SM0;' "$work/radiosim.log" || true)
[ "$(grep -c '"SM0;" unanswered' "$work/keldar.log")" = 1 ] || fail "keldar told the unanswered SM0; more than once"
[ "$((after - before))" = 0 ] || fail "keldar still polls SM0;: $((after - before)) in 5 s"
pass "the meter the radio never answers is told once on stderr and no longer polled"
echo "benchmark: SM0; dropped ${dropped_after} s after connecting (relayed and network requests meanwhile); polls of it a second after that: $(awk -v n="$((after - before))" 'BEGIN { printf "%.1f", n / 5 }')"

# --- one-shot rigctl through each, side by side ---------------------------------------
keldar_net() { timeout 60 rigctl -m 2 -r "127.0.0.1:$net_port" "$@" 2>>"$work/rigctl.err"; }
peer_net() { timeout 60 rigctl -m 2 -r "127.0.0.1:$peer_port" "$@" 2>>"$work/rigctl.err"; }
wait_for 300 eval 'peer_net f >/dev/null' || fail "Hamlib's daemon did not answer"
mean_seconds() {
    local sum=0
    for _ in 1 2 3; do sum=$(awk -v a="$sum" -v b="$(command_seconds "$@")" 'BEGIN { print a + b }'); done
    awk -v s="$sum" 'BEGIN { printf "%.3f", s / 3 }'
}
for command in f m; do
    echo "benchmark: $radio_ms ms radio, one-shot rigctl -m 2 $command: keldar $(mean_seconds keldar_net "$command") s," \
        "rigctld -m 1035 $(mean_seconds peer_net "$command") s (mean of 3, one run)"
done

xdotool key --window "$window" q
expect_clean_end 150 "Q"
pass "Q ends keldar with exit code 0"
echo "PASS: $passed checks"
