#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real keldar in a virtual X display against a radiosim that never answers the
# keyer speed query ("KS"): K asks for it and the panel goes on. While K's answer
# waits, a network client's \chk_vfo (answered without the radio) is answered at
# once, and Space after K puts "TX1;" on the wire at once. Prints both times, and
# the time of \chk_vfo with nothing waiting.
#
# Environment: BUILD_DIR, SOURCE_DIR, KELDAR_E2E_SLOWDOWN. Exit 77 (skipped)
# without Xvfb, xdotool or python3.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools python3
readonly limit_ms=$((50 * slowdown))

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Milliseconds from sending \chk_vfo on a new connection to the endpoint's answer.
chk_vfo_ms() {
    python3 - "$net_port" <<'EOF'
import socket, sys, time
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as s:
    start = time.monotonic()
    s.sendall(b"\\chk_vfo\n")
    answer = b""
    while not answer.endswith(b"\n"):
        part = s.recv(100)
        if not part:
            break
        answer += part
    took = (time.monotonic() - start) * 1000
if answer != b"0\n":
    sys.exit("\\chk_vfo was answered %r" % answer)
print(round(took))
EOF
}

ks_queries() { radio_commands | grep -cxF "KS;" || true; }
ks_queries_above() { [ "$(ks_queries)" -gt "$1" ]; }
# Wall-clock seconds of the first line of radiosim's log that holds COMMAND.
logged_at() {
    local stamp
    stamp=$(grep -m 1 -F " $1" "$work/radiosim.log" | cut -d ' ' -f 1,2) || return 1
    [ -n "$stamp" ] && date -d "$stamp" +%s.%N
}
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%d", (b - a) * 1000 + 0.5 }'; }

start_display
provide_recordings
start_radio --ignore KS
net_port=$(free_port)
write_configuration
printf 'rigctld=%s\r\n' "$net_port" >> "$work/keldar.cfg"
start_keldar

idle_ms=$(chk_vfo_ms) || fail "\\chk_vfo on the network endpoint failed"

# --- K, and a network client while its answer waits -------------------------------
before=$(ks_queries)
press k
wait_for 50 ks_queries_above "$before" || fail "K sent no KS query"
waiting_ms=$(chk_vfo_ms) || fail "\\chk_vfo while K's answer waits failed"
[ "$waiting_ms" -le "$limit_ms" ] ||
    fail "\\chk_vfo took $waiting_ms ms while K waited for the radio (idle: $idle_ms ms)"
# The deadline of the keyer speed passes: K says the rest of its answer.
wait_for 50 eval 'spoken | tail -n 1 | grep -qx wpm' || fail "K did not say the keyer speed after the deadline"
pass "\\chk_vfo answered in $waiting_ms ms while K waited for the radio (idle: $idle_ms ms)"

# --- K, then Space before the radio could answer ------------------------------------
press Escape
wait_for 50 quiet_for_a_second || fail "keldar kept talking after Escape"
before=$(ks_queries)
press k
wait_for 50 ks_queries_above "$before" || fail "the second K sent no KS query"
space_at=$(date +%s.%N)
xdotool key --window "$window" space
wait_for 50 radio_got "TX1;" || fail "Space after K put no TX1; on the wire"
keyed_at=$(logged_at "TX1;") || fail "no time stamp for TX1; in radiosim's log"
keying_ms=$(ms_between "$space_at" "$keyed_at")
[ "$keying_ms" -le "$limit_ms" ] || fail "TX1; reached the radio $keying_ms ms after Space, behind K's read"
press space
wait_for 50 last_tx_is "TX0;" || fail "the second Space did not unkey"
pass "Space after K put TX1; on the wire in $keying_ms ms; the second Space unkeyed"

press q
expect_clean_end 150 "Q"
pass "Q ends keldar with exit code 0"
echo "PASS: $passed checks"
