#!/usr/bin/env bash
# The real keldar against radiosim on a pseudo-terminal, with the link broken the
# ways a real radio breaks it:
#   - radiosim killed while connected and started again at the same com3 link:
#     keldar reconnects ("connected") within 3 s of the new radio appearing;
#   - radiosim closes and reopens its pty at the same link (unplug and replug);
#   - radiosim answering 300 ms late: keldar connects and writes no "AG0080";
#   - radiosim stops reading, so keldar's writes cannot finish: Q still ends
#     keldar within 2 s, with exit code 0.
# It also prints the idle CPU of a panel whose radio is unplugged.
#
# The recordings folder holds only delay.wav: the words a connection speaks
# ("7", "point", ... "connected") take about 4 s with real recordings, which would
# hide the link's own timing. "connected" is said right after the preamp command
# that ends a connection, so the first poll after that command marks it.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or sox.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE_DIR=${SOURCE_DIR:-$(cd "$here/../.." && pwd)}
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build}
readonly keldar="$BUILD_DIR/platform/keldar"
readonly radiosim="$BUILD_DIR/sim/radiosim"
readonly title_pattern='^\*\*\* Yaesu Keldar Panel v3\.5d \*\*\*$'
readonly port=3

for tool in Xvfb xdotool sox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for program in "$keldar" "$radiosim"; do
    [ -x "$program" ] || { echo "FAIL: $program has not been built"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/keldar-link.XXXXXX")
children=()
. "$here/lib/processes.sh"
passed=0

cleanup() {
    local status=$?
    stop_children
    if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "kept for inspection: $work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -f "$work/debug.dat" ]; then
        echo "--- debug.dat (last lines)"
        tr -d '\r' < "$work/debug.dat" | tail -n 25
    fi
    for log in keldar.log radiosim.log; do
        [ -s "$work/$log" ] && { echo "--- $log"; tail -n 20 "$work/$log"; }
    done
    exit 1
}
pass() { echo "ok: $*"; passed=$((passed + 1)); }

wait_for() {
    local tries=$(($1 * slowdown))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

trace() { [ -f "$work/debug.dat" ] && tr -d '\r' < "$work/debug.dat"; }
trace_count() { trace | grep -cF -- "$1" || true; }
has_content() { [ -s "$1" ]; }
find_window() { xdotool search --name "$title_pattern" 2>/dev/null | head -n 1 | grep .; }
log_count() { grep -cF -- "$1" "$work/keldar.log" || true; }
log_has() { [ "$(log_count "$1")" -ge "${2:-1}" ]; }

# Connections so far: a poll after the preamp command that ends each connection.
connections() {
    trace | awk '/^TX=PA0/ { ended = 1 } /^TX=FA;$/ && ended { count++; ended = 0 } END { print count + 0 }'
}
connected_times() { [ "$(connections)" -ge "$1" ]; }

start_display() {
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    children+=($!)
    wait_for 200 has_content "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(tr -d '[:space:]' < "$work/display")"
    export DISPLAY
}

radio_pid=""
# Starts radiosim with the options given; waits until its link leads to its pty.
start_radio() {
    rm -f "$work/com$port"
    (cd "$work" && exec "$radiosim" --model 670 --link "com$port" --control radio.ctl "$@" \
        </dev/null >>radiosim.log 2>&1) &
    radio_pid=$!
    children+=("$radio_pid")
    wait_for 200 test -e "$work/com$port" || fail "radiosim made no com$port link"
}
control() { printf '%s\n' "$1" > "$work/radio.ctl"; }

write_configuration() {
    local lines=("com=$port" speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1
                 sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1)
    printf '%s\r\n' "${lines[@]}" > "$work/keldar.cfg"
}

provide_recordings() {
    mkdir -p "$work/wave"
    sox -n -r 22050 -c 1 -b 16 "$work/wave/delay.wav" trim 0 0.06 || fail "sox cannot make delay.wav"
}

keldar_pid=""
start_keldar() {
    rm -f "$work/debug.dat"
    (cd "$work" && SDL_AUDIODRIVER=dummy exec "$keldar" >>keldar.log 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
    wait_for 200 find_window >/dev/null || fail "no keldar window"
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start_display
write_configuration
provide_recordings

# An unplugged radio: the panel waits for it without using the processor.
ln -s /dev/nonexistent-radio "$work/com$port"
start_keldar
sleep 1
ticks_before=$(cpu_ticks "$keldar_pid")
sleep 10
ticks_after=$(cpu_ticks "$keldar_pid")
hz=$(getconf CLK_TCK)
echo "figure: idle CPU of keldar with its radio unplugged: $(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" \
    'BEGIN { printf "%.2f", 100 * t / hz / 10 }')% of a core over 10 s"

# The radio appears at the name the panel keeps trying.
start_radio
wait_for 100 connected_times 1 || fail "keldar did not connect to a radio that appeared at com$port"
pass "a radio that appears at the port after start is connected"

# Killed and started again at the same link.
kill -KILL "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
wait_for 60 log_has "lost the radio" || fail "keldar wrote no line on stderr when its radio went away"
sleep 0.5
start_radio
appeared=$(now_ms)
wait_for 100 connected_times 2 || fail "keldar did not reconnect after radiosim was started again"
took=$(( $(now_ms) - appeared ))
[ "$took" -le $((3000 * slowdown)) ] || fail "keldar reconnected only ${took} ms after the new radio appeared"
[ "$(log_count "lost the radio")" -eq 1 ] || fail "more than one stderr line for one lost radio"
pass "after radiosim was killed and restarted, keldar said connected within $took ms"

# Unplugged and plugged in again by radiosim itself.
control reopen
wait_for 100 connected_times 3 || fail "keldar did not reconnect after radiosim reopened its port"
pass "radiosim reopening its port at the same link is reconnected"

# A radio answering 300 ms late.
kill -TERM "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
start_radio --latency 300
wait_for 200 connected_times 4 || fail "keldar did not connect to a radio answering 300 ms late"
[ "$(trace_count "TX=AG0080;")" -eq 0 ] || fail "keldar wrote AG0080 over the radio's AF gain"
[ "$(trace_count "RX=ID0670;")" -ge 4 ] || fail "identification did not read the ID answer every time"
pass "a radio answering 300 ms late is connected without AG0080 written to it"

# The radio stops reading: the port fills and no write can finish.
control "reading off"
sleep 1.5
window=$(find_window)
# Timed from the key press itself, not from the start of xdotool, which a loaded machine delays.
xdotool keydown --window "$window" q 2>/dev/null || true
pressed=$(now_ms)
xdotool keyup --window "$window" q 2>/dev/null || true  # the window may be gone before the key is let go
wait_for 100 has_ended "$keldar_pid" || fail "keldar still runs 5 s after Q while its radio takes no bytes"
took=$(( $(now_ms) - pressed ))
status=0
wait "$keldar_pid" || status=$?
[ "$status" -eq 0 ] || fail "keldar ended with exit code $status"
[ "$took" -le $((2000 * slowdown)) ] || fail "Q took $took ms to end keldar while its radio took no bytes"
pass "with the radio's port full, Q ended keldar in $took ms"

echo "PASS: $passed checks"
