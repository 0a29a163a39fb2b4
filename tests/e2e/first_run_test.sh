#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A new operator's first run, with the real programs:
#  1. in a folder holding only the recordings and radiosim at 38400 bit/s on com3,
#     rigseek finds the radio, creates keldar.cfg (the installed example with port 3),
#     says "configuration file created", prints the file and exits 0;
#  2. keldar then connects with that file (in a virtual X display), said and with
#     nothing on stderr, and leaves the radio at 7.074 MHz, where it was;
#  3. keldar configured for 9600 bit/s against the same radio says "radio answers
#     cannot be read" within 6 s of its start, once, with its stderr line.
# Prints the seconds from keldar's start and from its announcement to that phrase.
#
# Speech is followed through KELDAR_SOUND_LOG. Environment: BUILD_DIR, SOURCE_DIR.
# Exit 77 (skipped) without python3 or Xvfb.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly rigseek="$BUILD_DIR/platform/rigseek"
readonly on_pty="$here/run_on_pty.py"

require_tools python3 Xvfb
require_built "$rigseek" "$keldar" "$radiosim"
make_work first-run-e2e
fail_logs=(first/run.txt first/terminal.txt first/errors.txt first/keldar.log slow/keldar.log radiosim.log)

# The recordings a run played, one name a line, from a stderr log with or without times.
heard() { [ -f "$1" ] && sed -n 's|^\([0-9.]* \)\{0,1\}sound: wave/\(.*\)\.wav$|\2|p' "$1"; }

start_radio() {  # folder, port, speed
    (cd "$1" && exec "$radiosim" --model 670 --baud "$3" --link "com$2" --log "$work/radio-commands.log" \
        </dev/null >"$work/radiosim.log" 2>&1) &
    children+=($!)
    wait_for 100 test -e "$1/com$2" || fail "radiosim made no com$2 link"
}

stamp_lines() { while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done; }
# Starts keldar in the folder (its pid in keldar_pid) with its stderr lines stamped
# with the seconds since the epoch.
start_keldar() {
    (cd "$1" && SDL_AUDIODRIVER=dummy KELDAR_SOUND_LOG=1 exec "$keldar" 2> >(stamp_lines >keldar.log) >/dev/null) &
    keldar_pid=$!
    children+=("$keldar_pid")
}
stop_keldar() {
    kill -TERM "$keldar_pid" 2>/dev/null || true
    wait "$keldar_pid" 2>/dev/null || true
}

# --- 1. rigseek in a folder with no keldar.cfg
first=$work/first
mkdir "$first"
provide_recordings "$first"
start_radio "$first" 3 38400
(cd "$first" && SDL_AUDIODRIVER=dummy KELDAR_SOUND_LOG=1 \
    python3 "$on_pty" --output terminal.txt --errors errors.txt -- "$rigseek" > run.txt) ||
    fail "run_on_pty.py failed"
result() { sed -n "s/^$1=//p" "$first/run.txt"; }
[ "$(result timed_out)" = no ] || fail "rigseek did not end"
[ "$(result exit)" = 0 ] || fail "rigseek ended with $(result exit)"
[ -f "$first/keldar.cfg" ] || fail "rigseek made no keldar.cfg"
expected=$(sed 's/^com=[0-9]*/com=3/;s/^speed=[0-9]*/speed=38400/' "$SOURCE_DIR/examples/keldar.cfg")
[ "$(cat "$first/keldar.cfg")" = "$expected" ] || fail "keldar.cfg is not the example with port 3 at 38400"
[ "$(grep -c $'\r$' "$first/keldar.cfg")" -eq 14 ] || fail "keldar.cfg has not 14 CR LF lines"
words=$(heard "$first/errors.txt" | tr '\n' ' ' | sed 's/ $//')
[[ "$words" == *" port 3 "* ]] || fail "the port tried is not said: $words"
[[ "$words" == *" radiofound 3 speed 3 8 4 0 0 baud delay delay cfgfile created" ]] ||
    fail "the result is not said: $words"
terminal=$(tr -d '\r' < "$first/terminal.txt")
grep -qxF "radio found on port 3 at 38400 bit/s" <<<"$terminal" || fail "the result is not printed"
grep -qxF "keldar.cfg created:" <<<"$terminal" || fail "the file written is not named"
grep -qxF "    power=100" <<<"$terminal" || fail "the file is not printed"
! grep -qi 'morvin\|tasrel' <<<"$terminal$(cat "$first/errors.txt")" || fail "a sibling file is named"
pass "rigseek in a folder without keldar.cfg: creates it, says 'cfgfile created', prints it, exit 0"

# --- 2. keldar with that file
start_display
start_keldar "$first"
said() { heard "$1" | grep -qx "$2"; }
wait_for 300 said "$first/keldar.log" connected || fail "keldar did not say 'connected' with the file rigseek wrote"
stop_keldar
sleep 0.2  # the stamping reader writes the last lines
others=$(grep -v ' sound: ' "$first/keldar.log" || true)
[ -z "$others" ] || fail "keldar wrote to stderr with the new file: $others"
pass "keldar connects with rigseek's new keldar.cfg, says 'connected', and has nothing to complain of"
# No savmem.dat yet: the radio, left at 7.074 MHz, stays there.
tuned=$(sed -n 's/^[^ ]* [^ ]* \(F[AB][0-9]\{8,9\};\).*/\1/p' "$work/radio-commands.log" | sort -u | tr '\n' ' ')
[ "$tuned" = "FA007074000; " ] || fail "a first run tuned the radio: $tuned"
[ -f "$first/savmem.dat" ] || fail "the first run saved no savmem.dat"
pass "a first run leaves the radio at 7.074 MHz, where it was"

# --- 3. keldar at the wrong speed
slow=$work/slow
mkdir "$slow"
provide_recordings "$slow"
sed 's/^speed=38400/speed=9600/' "$first/keldar.cfg" > "$slow/keldar.cfg"
ln -s "$(readlink "$first/com3")" "$slow/com3"
started=$(date +%s.%N)
start_keldar "$slow"
wait_for $((100 * 10)) said "$slow/keldar.log" unreadable || fail "keldar at 9600 bit/s never said 'unreadable'"
stamp_of() { grep -m1 " sound: wave/$2.wav\$" "$1" | cut -d' ' -f1; }
announced=$(stamp_of "$slow/keldar.log" 5)
told=$(stamp_of "$slow/keldar.log" unreadable)
from_start=$(awk -v a="$started" -v b="$told" 'BEGIN { printf "%.2f", b - a }')
from_announcement=$(awk -v a="$announced" -v b="$told" 'BEGIN { printf "%.2f", b - a }')
awk -v s="$from_start" -v k="$slowdown" 'BEGIN { exit !(s < 6 * k) }' ||
    fail "'unreadable' came $from_start s after keldar's start"
stderr_told() { grep -q ' keldar: nothing readable from the radio on port 3 at 9600 bit/s in 5 seconds' "$1"; }
wait_for 50 stderr_told "$slow/keldar.log" || fail "the stderr line is missing"
sleep $((3 * slowdown))
[ "$(heard "$slow/keldar.log" | grep -cx unreadable)" -eq 1 ] || fail "'unreadable' was said more than once"
stop_keldar
pass "keldar at the wrong speed says 'unreadable' $from_start s after its start, once, and on stderr"

echo "figure: $from_start s from keldar's start, $from_announcement s from its announcement, to 'unreadable' at the wrong speed"
echo "PASS: $passed checks"
