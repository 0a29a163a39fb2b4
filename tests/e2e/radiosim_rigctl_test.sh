#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hamlib's rigctl, a client nobody here wrote, reads and tunes radiosim over its pseudo-terminal
# as it would a Yaesu FT-991 (Hamlib model 1035).
set -u

if ! command -v rigctl >/dev/null 2>&1; then
    echo "SKIP: rigctl (package libhamlib-utils) not installed"
    exit 77
fi

radiosim="${BUILD_DIR:?BUILD_DIR must name the build folder}/sim/radiosim"
if [ ! -x "$radiosim" ]; then
    echo "FAIL: $radiosim is not built"
    exit 1
fi

work=$(mktemp -d)
radiosim_pid=""
cleanup() {
    if [ -n "$radiosim_pid" ]; then
        kill "$radiosim_pid" 2>/dev/null
        wait "$radiosim_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

fail() {
    echo "FAIL: $*"
    for file in radiosim.err radio.log; do
        [ -s "$file" ] && { echo "--- $file"; cat "$file"; }
    done
    exit 1
}

# Waits up to five seconds (longer in the slower sanitizer build) for a condition given as a command.
wait_for() {
    for _ in $(seq $((50 * ${KELDAR_E2E_SLOWDOWN:-1}))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

mkfifo control
"$radiosim" --model 670 --link com3 --control control --log radio.log \
    </dev/null >radiosim.out 2>radiosim.err &
radiosim_pid=$!
wait_for test -L com3 || fail "radiosim made no link com3"

# Tune the simulated radio from its own side first, so that rigctl has something to find.
echo "freq 14195000" >control
wait_for grep -qx ok radiosim.out || fail "radiosim did not take the control line"

rig() { timeout 30 rigctl -m 1035 -r com3 -s 38400 "$@"; }

read_back=$(rig f) || fail "rigctl f failed: $read_back"
[ "$read_back" = "14195000" ] || fail "rigctl f printed '$read_back', expected 14195000"

rig F 7074000 || fail "rigctl F 7074000 failed"
grep -q " FA007074000;$" radio.log || fail "radiosim never received the setting FA007074000;"

read_back=$(rig f) || fail "rigctl f failed after F: $read_back"
[ "$read_back" = "7074000" ] || fail "rigctl f printed '$read_back' after F 7074000"

kill "$radiosim_pid"
wait "$radiosim_pid"
status=$?
radiosim_pid=""
[ "$status" -eq 0 ] || fail "radiosim ended with status $status on SIGTERM"
[ ! -e com3 ] && [ ! -L com3 ] || fail "radiosim left its link com3 behind"

echo "PASS: rigctl read 14195000, tuned 7074000 and read it back"
