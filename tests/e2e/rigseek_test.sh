#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real rigseek on a pseudo-terminal console, as an operator runs it:
#  1. in a folder whose com1 and com2 lead nowhere and whose com3 is radiosim at
#     38400 bit/s, it says the port and the speed, rewrites keldar.cfg (keeping
#     its other lines where they were) and exits 0; keldar then connects with
#     that file (in a virtual X display);
#  2. "q" typed on the console stops it within a probe, silently, files unchanged, exit 1,
#     the terminal back in its usual mode; Ctrl-C does the same for the terminal;
#  3. a folder with 256 dead links says "rnf", writes nothing and exits 1.
# Prints the seconds from the start to "cfuep" (configuration file updated).
#
# Speech is followed through KELDAR_SOUND_LOG, which names every recording played
# on stderr. Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without
# python3 or Xvfb.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly rigseek="$BUILD_DIR/platform/rigseek"
readonly on_pty="$here/run_on_pty.py"

require_tools python3 Xvfb
require_built "$rigseek" "$keldar" "$radiosim"
make_work rigseek-e2e

fail() {
    echo "FAIL: $*"
    display_state
    local log
    for log in "$work"/*/run.txt "$work"/*/terminal.txt "$work"/*/errors.txt "$work"/*/radiosim.log; do
        [ -s "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
    done
    exit 1
}

# keldar.cfg as it is before rigseek ran: com1 at 4800 baud.
write_unfound_configuration() {
    # Line 5 is left empty on purpose: every later line must stay on its number.
    printf '%s\r\n' com=1 speed=4800 power=50 met=1 '' bandtop=7 powctl=0 dcs=1 \
        sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1 > "$1/keldar.cfg"
}

# A fresh folder for one run, with recordings and a keldar.cfg.
new_folder() {
    local dir="$work/$1"
    mkdir "$dir"
    provide_recordings "$dir"
    write_unfound_configuration "$dir"
    echo "$dir"
}

start_radio() {  # folder, port, speed
    (cd "$1" && exec "$radiosim" --model 670 --baud "$3" --link "com$2" </dev/null >radiosim.log 2>&1) &
    children+=($!)
    wait_for 100 test -e "$1/com$2" || fail "radiosim made no com$2 link"
}

# Runs rigseek in the folder on a pseudo-terminal, with the options of run_on_pty.py.
run_rigseek() {
    local dir=$1
    shift
    (cd "$dir" && SDL_AUDIODRIVER=dummy KELDAR_SOUND_LOG=1 \
        python3 "$on_pty" --output terminal.txt --errors errors.txt "$@" -- "$rigseek" > run.txt) ||
        fail "run_on_pty.py failed"
}
result() { sed -n "s/^$2=//p" "$1/run.txt"; }
# The recordings rigseek played, one name a line, without folder and extension.
heard() { sed -n 's|^sound: wave/\(.*\)\.wav$|\1|p' "$1/errors.txt"; }
heard_words() { heard "$1" | tr '\n' ' ' | sed 's/ $//'; }
cfg_line() { sed -n "$2p" "$1/keldar.cfg" | tr -d '\r'; }

# --- 1. found on com3 at 38400
found=$(new_folder found)
ln -s "$work/nothing-here-1" "$found/com1"
ln -s "$work/nothing-here-2" "$found/com2"
start_radio "$found" 3 38400
before_cfg=$(cat "$found/keldar.cfg")
run_rigseek "$found" --mark cfuep.wav

[ "$(result "$found" timed_out)" = no ] || fail "rigseek did not end"
[ "$(result "$found" exit)" = 0 ] || fail "rigseek ended with $(result "$found" exit)"
# The banner and the spoken start give the version --version prints.
version=$("$rigseek" --version | sed 's/^rigseek //')
grep -qxF "*** Rigseek V$version ***" <(tr -d '\r' < "$found/terminal.txt") || fail "no banner with version $version"
spoken_version=$(sed 's/[a-z]*$//;s/\./ point /;s/\([0-9]\)\([0-9]\)/\1 \2/g' <<<"$version")
[ "$(tr -d '\r' < "$found/terminal.txt" | grep '^Com:')" = "Com: 3 " ] ||
    fail "the console lists other ports than com3: $(grep '^Com:' "$found/terminal.txt")"
expected_speech="radiofound 3 speed 3 8 4 0 0 baud delay delay cfuep"
words=$(heard_words "$found")
[[ "$words" == "fmrv $spoken_version fmrs fcps "* ]] || fail "the start is not said: $words"
[[ "$words" == *" $expected_speech" ]] || fail "the result is not said: $words"
# Each speed tried is said: no silence of a second and more a speed.
[[ "$words" == "fmrv $spoken_version fmrs fcps port 3 speed delay delay speed "* ]] ||
    fail "the port and the speeds tried are not said: $words"
grep -qxF "radio found on port 3 at 38400 bit/s" <(tr -d '\r' < "$found/terminal.txt") || fail "the result is not printed"
pass "rigseek says: port 3 ... $expected_speech; prints the result; exit 0"

[ "$(cfg_line "$found" 1)" = com=3 ] && [ "$(cfg_line "$found" 2)" = speed=38400 ] ||
    fail "keldar.cfg starts with '$(cfg_line "$found" 1)' '$(cfg_line "$found" 2)'"
[ "$(tail -n +3 "$found/keldar.cfg")" = "$(tail -n +3 <<<"$before_cfg")" ] ||
    fail "the option lines of keldar.cfg changed"
[ "$(grep -c $'\r$' "$found/keldar.cfg")" -eq 14 ] || fail "keldar.cfg lost its CR LF line ends"
pass "keldar.cfg rewritten: com=3, speed=38400, lines 3 to 14 where they were (the empty line 5 too)"
seconds_to_cfuep=$(result "$found" mark)

# keldar with the file rigseek wrote, against the same radio.
start_display
(cd "$found" && SDL_AUDIODRIVER=dummy exec "$keldar" >keldar.log 2>&1) &
keldar_pid=$!
children+=("$keldar_pid")
connected() { [ -f "$found/debug.dat" ] && tr -d '\r' < "$found/debug.dat" | grep -qF "RX=ID0670;"; }
wait_for 300 connected || fail "keldar did not identify the radio with rigseek's keldar.cfg"
tr -d '\r' < "$found/debug.dat" | grep -qE "^RX=.*FA[0-9]{8,9};" || fail "keldar got no frequency answer"
kill -TERM "$keldar_pid"
pass "keldar connects at com3, 38400 bit/s with that file"

# --- 2. "q" during a probe, and Ctrl-C
for key in q '\x03'; do
    name=stop-$([ "$key" = q ] && echo q || echo ctrl-c)
    stop=$(new_folder "$name")
    start_radio "$stop" 1 1200   # answers at none of the faster speeds tried first
    before_cfg=$(cat "$stop/keldar.cfg")
    run_rigseek "$stop" --when "Com: 1" --type "$key"
    [ "$(result "$stop" timed_out)" = no ] || fail "$name: rigseek did not end"
    [ "$(result "$stop" restored)" = yes ] || fail "$name: the terminal was left without line mode or echo"
    [ "$(cat "$stop/keldar.cfg")" = "$before_cfg" ] || fail "$name: keldar.cfg changed"
    after=$(result "$stop" typed_to_end)
    awk -v s="$after" -v k="$slowdown" 'BEGIN { exit !(s < 2.5 * k) }' || fail "$name: rigseek ran on for $after s after the key"
    words=$(heard_words "$stop")
    if [ "$key" = q ]; then
        [ "$(result "$stop" exit)" = 1 ] || fail "q: rigseek ended with $(result "$stop" exit), not 1 (nothing written)"
        [[ "$words" =~ (rnf|radiofound|cfuep|cfgnf|created) ]] && fail "q: something was said after q: $words"
        pass "q on the console ends rigseek ${after} s later (within a probe), silently, exit 1, terminal restored"
    else
        [ "$(result "$stop" exit)" = -2 ] || fail "Ctrl-C: rigseek ended with $(result "$stop" exit), not by SIGINT"
        pass "Ctrl-C ends rigseek ${after} s later with the terminal restored"
    fi
done

# --- 3. 256 dead links
dead=$(new_folder dead)
for port in $(seq 256); do ln -s "$work/nothing-here-$port" "$dead/com$port"; done
before_cfg=$(cat "$dead/keldar.cfg")
before_stamp=$(stat -c '%i %Y' "$dead/keldar.cfg")
before_entries=$(ls -A "$dead")
run_rigseek "$dead"
[ "$(result "$dead" exit)" = 1 ] || fail "dead links: rigseek ended with $(result "$dead" exit), not 1"
[ "$(heard_words "$dead")" = "fmrv $spoken_version fmrs fcps rnf" ] || fail "dead links: said $(heard_words "$dead")"
[ "$(cat "$dead/keldar.cfg")" = "$before_cfg" ] && [ "$(stat -c '%i %Y' "$dead/keldar.cfg")" = "$before_stamp" ] ||
    fail "dead links: keldar.cfg was written"
[ "$(ls -A "$dead" | grep -vx 'terminal.txt\|errors.txt\|run.txt')" = "$before_entries" ] ||
    fail "dead links: files were made or removed"

! grep -q '^Com:' "$dead/terminal.txt" || fail "dead links: a port was listed"
grep -qxF "no radio answered on any port at any speed" <(tr -d '\r' < "$dead/terminal.txt") ||
    fail "dead links: the result is not printed"
pass "256 dead links: says rnf, prints it, lists no port, writes nothing and exits 1"

echo "figure: $seconds_to_cfuep s from the start of rigseek to \"cfuep\" (com1, com2 dead, com3 at 38400)"
echo "PASS: $passed checks"
