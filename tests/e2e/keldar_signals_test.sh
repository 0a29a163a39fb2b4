#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every signal that can end or stop a process, and that a program can catch, sent to
# the real keldar while its tune carrier is keyed: the list is the system's (each
# signal is first let end or stop a child of its own), not one written here. A
# signal that ends keldar leaves "TX0" as the last TX command radiosim received and
# the carrier's power and mode put back after it; one that stops it does the same
# before the stop, and keldar continues; SIGPIPE and SIGXFSZ are ignored.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or python3.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"
require_tools python3

# "NUMBER NAME ends" or "NUMBER NAME stops", one line per signal left at its default.
signals_that_end_or_stop() {
    python3 - <<'PYEOF'
import os, resource, signal
for s in sorted(signal.valid_signals()):
    if s in (signal.SIGKILL, signal.SIGSTOP):
        continue  # no program can catch these
    pid = os.fork()
    if pid == 0:
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        try:
            signal.signal(s, signal.SIG_DFL)
            signal.pthread_sigmask(signal.SIG_UNBLOCK, signal.valid_signals())
        except (OSError, ValueError):
            os._exit(0)  # kept by the C library for itself
        os.kill(os.getpid(), s)
        os._exit(0)
    _, status = os.waitpid(pid, os.WUNTRACED)
    if os.WIFSTOPPED(status):
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        effect = "stops"
    elif os.WIFSIGNALED(status):
        effect = "ends"
    else:
        continue
    if signal.SIGRTMIN <= s <= signal.SIGRTMAX:
        name = "SIGRTMIN+%d" % (s - signal.SIGRTMIN)
    else:
        name = signal.Signals(s).name
    print(s, name, effect)
PYEOF
}

stopped() { [ "$(sed 's/^.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null)" = T ]; }
# The commands radiosim received since the last "TX1;", on one line.
since_keying() { radio_commands | awk '/^TX1;$/ { seen = "" } { seen = seen $0 " " } END { print seen }'; }
# TX0, then the power of keldar.cfg (50 W) and the mode before the carrier (LSB).
put_back() { since_keying | grep -qE '^TX1; .*TX0; .*PC050; .*MD01; ' && last_tx_is "TX0;"; }

key_carrier() {
    press t
    wait_for 50 last_tx_is "TX1;" || fail "T did not key the tune carrier"
}

start_display
start_radio
write_configuration
provide_recordings
signals_that_end_or_stop > "$work/signals"
count=$(wc -l < "$work/signals")
rt_count=$(grep -c ' SIGRTMIN+' "$work/signals" || true)
[ "$count" -ge 50 ] && [ "$rt_count" -ge 30 ] || fail "only $count signals ($rt_count real-time) found: $(tr '\n' ' ' < "$work/signals")"

while read -r number name effect; do
    start_keldar
    key_carrier
    kill -s "$number" "$keldar_pid"
    case "$name" in
        SIGPIPE | SIGXFSZ)
            sleep 1
            still_running "$keldar_pid" || fail "$name ended keldar"
            last_tx_is "TX1;" || fail "$name unkeyed the radio though it is ignored"
            press q
            expect_clean_end 50 "$name, then Q"
            wait_for 20 put_back || fail "Q after $name: $(since_keying)"
            pass "$name is ignored; Q then unkeyed and put power and mode back"
            ;;
        *)
            if [ "$effect" = stops ]; then
                wait_for 50 stopped "$keldar_pid" || fail "$name did not stop keldar"
                put_back || fail "$name stopped keldar with: $(since_keying)"
                kill -CONT "$keldar_pid"
                wait_for 50 grep -q "continues" "$work/keldar.log" || fail "keldar did not continue after $name"
                press q
                expect_clean_end 50 "$name, then Q"
                pass "$name: unkeyed, power and mode put back before the stop; keldar continued"
            else
                wait_for 50 has_ended "$keldar_pid" || fail "keldar still runs after $name"
                status=0
                wait "$keldar_pid" || status=$?
                wait_for 20 put_back || fail "after $name radiosim got: $(since_keying)"
                pass "$name ended keldar (exit code $status): TX0 last, power and mode put back"
            fi
            ;;
    esac
done < "$work/signals"

echo "figure: $count signals end or stop a process by default ($rt_count real-time); each left the radio unkeyed"
echo "PASS: $passed checks"
