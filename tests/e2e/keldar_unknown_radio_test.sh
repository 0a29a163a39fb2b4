#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real keldar against radiosim playing a radio the model table does not know
# (ID 4321) whose frequencies have 8 digits: keldar connects and says one line about
# it on stderr, F reads the frequency out, B 6 tunes 20 m in the radio's 8 digits,
# and the radio refuses nothing. Then a 670 left in split: "connected" is followed
# by "split".
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or cc.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"

# Starts radiosim with the options given (the model among them).
start_radio_with() {
    rm -f "$work/com$port"
    (cd "$work" && exec "$radiosim" --no-drift --frequency 7100000 --link "com$port" --log radiosim.log "$@" \
        </dev/null >radiosim.out 2>&1) &
    radio_pid=$!
    children+=("$radio_pid")
    wait_for 100 test -e "$work/com$port" || fail "radiosim made no com$port link"
}
step() {
    local words=$1
    shift
    wait_for 10 quiet_for_a_second || true
    mark_speech
    press "$@"
    wait_for 150 said_since_mark "$words" ||
        fail "after keys '$*' keldar said '$(spoken_since_mark)', not '$words'"
}
refusals() { grep -cF -- '-> ?;' "$work/radiosim.log" || true; }

start_display
write_configuration
provide_recordings

start_radio_with --model 4321 --digits 8
start_keldar
pass "a radio of unknown ID 4321 with 8-digit frequencies is connected"
grep -qF "the radio (ID 4321) is not in keldar's model table" "$work/keldar.log" ||
    fail "no stderr line names the unknown ID"
[ "$(grep -cF "(ID 4321)" "$work/keldar.log")" -eq 1 ] || fail "more than one stderr line about ID 4321"
pass "one stderr line names the unknown ID"
# A first start takes the radio as it is: its own frequency goes back in its 8 digits.
radio_got "FA07100000;" || fail "identification did not send the radio's own frequency in 8 digits"

step "7 point 1 mhz lsb" f
pass "F reads the frequency"
wait_for 10 quiet_for_a_second || true
press b 6
wait_for 50 radio_got "FA14200000;" || fail "B 6 did not tune 20 m in 8 digits: $(radio_commands | grep '^FA' | tail -n 3 | tr '\n' ' ')"
await_frequency_answer 14200000
step "1 4 point 2 mhz usb" f
pass "B 6 tunes 20 m and F reads it"
[ "$(refusals)" -eq 0 ] || fail "the radio refused $(refusals) commands: $(grep -F -- '-> ?;' "$work/radiosim.log" | head -n 5)"
pass "the radio refused nothing"

press q
expect_clean_end 50 "Q"
kill "$radio_pid" 2>/dev/null || true
wait "$radio_pid" 2>/dev/null || true

start_radio_with --model 670 --split
# Not start_keldar: in split the panel polls VFO B, and that waits for "FA" answers.
launch_keldar
said_split() { spoken | grep -qx split; }
wait_for 300 said_split || fail "keldar said '$(spoken | tail -n 8 | tr '\n' ' ')', not 'split'"
case "$(spoken | tr '\n' ' ')" in
    *"connected split "*) pass "a radio left in split is told as split at connection" ;;
    *) fail "keldar said '$(spoken | tail -n 8 | tr '\n' ' ')', not 'connected split'" ;;
esac
radio_got "FT;" || fail "identification did not ask the radio's transmit VFO"
press q
expect_clean_end 50 "Q"
kill "$radio_pid" 2>/dev/null || true
wait "$radio_pid" 2>/dev/null || true

# A radio that answers only FA and ID: each read-back at identification gives up soon.
rm -f "$work/radiosim.log"
start_radio_with --model 670 --ignore GT0,AG0,ML0,ML1,PR0,NR0,VX,BI,FT
start_keldar
seconds_of() { awk -v command="$1" '$3 == command { split($2, t, ":"); print t[1] * 3600 + t[2] * 60 + t[3]; exit }' "$work/radiosim.log"; }
# From "ID;" to the last read-back, "FT;", and the 0.46 s that one waits in vain (the
# words of the connection follow, and take as long as their recordings).
identified_in=$(awk -v from="$(seconds_of "ID;")" -v to="$(seconds_of "FT;")" 'BEGIN { printf "%.2f", to - from + 0.46 }')
echo "figure: identification of a radio answering only FA and ID took ${identified_in} s (ID; to FT; and its wait)"
awk -v s="$identified_in" 'BEGIN { exit !(s > 0 && s < 6) }' || fail "identification took ${identified_in} s"
pass "a radio answering only FA and ID is identified in under 6 s"
press q
expect_clean_end 50 "Q"
echo "$passed checks passed"
