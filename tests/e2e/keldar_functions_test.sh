#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real keldar in a virtual X display against radiosim on a pseudo-terminal,
# driven by real key presses: F4 twice switches noise reduction on (with its level
# read back) and off; P and Up stop at the configured power and say it, "max";
# F10 says that again, Escape leaves the state, R and Down say the RF gain, and
# H then a key says what the key does without doing it; C B 3 7
# stores channel 37, and savmem.dat and memory.txt hold it at once, even when keldar
# is killed right after; G B 3 7 recalls it; G B 3 8 says "invalid" and U then "ncs".
#
# What keldar says is read from its speech log (KELDAR_SPEECH_LOG=1).
#
# Environment: BUILD_DIR (the build tree), SOURCE_DIR (the sources). Exit 77
# (skipped) when there is no Xvfb or xdotool.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly port=3

require_tools Xvfb xdotool
require_built "$keldar" "$radiosim"
make_work keldar-functions

show_on_failure() {
    echo "--- words (last ones)"
    words | tail -n 25 | tr '\n' ' '
    echo
}

trace_matches() { trace | grep -qE -- "$1"; }
# Trace lines from the last line that is exactly $1 on (a key line such as "*G").
trace_since() { trace | awk -v mark="$1" '$0 == mark { n = NR; delete kept } { kept[NR] = $0 } END { for (i = n; i <= NR && n; i++) print kept[i] }'; }
answers_after() { [ "$(trace_count "RX=FA")" -ge "$1" ]; }

# The words keldar said in this run, in order, without the pauses of the link.
words() {
    [ -f "$work/speech.log" ] || return 0
    sed -n 's/^said: .*\[\(.*\)\]$/\1/p' "$work/speech.log" | grep -vx delay || true
}
words_count() { words | wc -l; }
# True when the words said from the $1-th on, joined by blanks, contain $2.
said_since() { words | tail -n +"$(($1 + 1))" | tr '\n' ' ' | grep -qF -- "$2 "; }

start_radio() {
    (cd "$work" && exec "$radiosim" --model 670 --frequency 7100000 --link "com$port" </dev/null >radiosim.log 2>&1) &
    children+=($!)
    wait_for 100 test -e "$work/com$port" || fail "radiosim made no com$port link"
}

keldar_pid=""
window=""
start_keldar() {
    rm -f "$work/debug.dat" "$work/speech.log"
    (cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SPEECH_LOG=1 exec "$keldar" >>keldar.log 2>speech.log) &
    keldar_pid=$!
    children+=("$keldar_pid")
    wait_for 150 find_window >/dev/null || fail "no keldar window"
    window=$(find_window)
    wait_for 300 trace_has "RX=ID0670;" || fail "no identification answer in the trace"
    local before
    before=$(trace_count "RX=FA")
    wait_for 300 answers_after $((before + 2)) || fail "no frequency answers after the identification"
    xdotool windowfocus --sync "$window"
}

# Presses the keys named (xdotool names) one after the other, each once, and waits
# until its key line is in the trace.
press() {
    local key lines
    for key in "$@"; do
        lines=$(trace | grep -c '^\*' || true)
        xdotool key --window "$window" "$key"
        wait_for 100 key_taken "$lines" || fail "the key $key did not reach keldar"
    done
}
key_taken() { [ "$(trace | grep -c '^\*' || true)" -gt "$1" ]; }

# Waits until the trace holds a line, failing with the message given.
expect_trace() { wait_for 100 trace_has "$1" || fail "$2"; }
expect_words() { wait_for 100 said_since "$1" "$2" || fail "keldar did not say \"$2\""; }

start_display
start_radio
write_configuration
provide_recordings

# --- Noise reduction: F4 twice.
start_keldar
mark=$(words_count)
press F4
expect_trace "TX=NR01;" "F4 did not switch noise reduction on"
expect_trace "TX=RL0;" "F4 did not read the noise-reduction level back"
# The answer may share a read with the one to the poll before it.
wait_for 100 trace_matches '^RX=.*RL0[0-9]{2};' || fail "the noise-reduction level did not come back"
expect_words "$mark" "nr on"
mark=$(words_count)
press F4
expect_trace "TX=NR00;" "the second F4 did not switch noise reduction off"
expect_words "$mark" "nr off"
pass "F4 twice: NR01, the RL0 read-back, NR00, with \"nr on\" and \"nr off\""

# --- Power: the configured 50 W is the ceiling.
power_sent() { [ "$(trace_since "*P" | grep -c '^TX=PC' || true)" -ge "$1" ]; }
mark=$(words_count)
press p Up
expect_words "$mark" "5 0 watts max"
wait_for 100 power_sent 1 || fail "Up in the power state sent no power"
press Up
wait_for 100 power_sent 2 || fail "the second Up sent no power"
sent=$(trace_since "*P" | grep '^TX=PC' | sort -u | tr '\n' ' ')
[ "$sent" = "TX=PC050; " ] || fail "Up at the configured 50 W sent $sent"
pass "P and Up stop at the configured 50 W and say \"5 0 watts max\""

# --- The last answer again, Escape, the RF gain's steps, help by key.
mark=$(words_count)
press F10
expect_words "$mark" "5 0 watts max"
mark=$(words_count)
press Escape
expect_words "$mark" "cancel"
mark=$(words_count)
press r Down
expect_words "$mark" "rf 2 5 0 2 3 0"
expect_trace "TX=RG0230;" "Down in the RF gain state did not send 230"
mark=$(words_count)
press Escape h p
expect_words "$mark" "cancel helpkey keyP"
mark=$(words_count)
press Up
[ "$(trace_since "*P" | grep -c '^TX=PC' || true)" -eq 0 ] || fail "P after H changed the state"
expect_trace "TX=FA007101000;" "Up after H P did not tune (the power state was entered)"
press Down
pass "F10 repeats, Escape says \"cancel\", R Down says \"rf 2 5 0 2 3 0\", H P says what P does"

# --- Store channel 37 and kill keldar right after.
press c b 3
lines_before=$(trace | grep -c '^\*' || true)
xdotool key --window "$window" 7
# No wait for the speech: the files must be there at once.
wait_for 50 key_taken "$lines_before" || fail "the key 7 did not reach keldar"
wait_for 50 has_content "$work/savmem.dat" || fail "no savmem.dat"
channel_37_saved() { sed -n 53p "$work/savmem.dat" | tr -d '\r' | grep -qE '^0104A007100000B007100000999[01]$'; }
wait_for 50 channel_37_saved || fail "savmem.dat line 53 is not channel 37 at 7.1 MHz LSB: $(sed -n 53p "$work/savmem.dat")"
# The listing is written right after savmem.dat: the kill comes once both are there.
listing_has_bank3() { tr -d '\r' < "$work/memory.txt" 2>/dev/null | grep -qx "Bank3"; }
wait_for 50 listing_has_bank3 || fail "memory.txt has no Bank3 line"
kill -9 "$keldar_pid"
wait "$keldar_pid" 2>/dev/null || true
record=$(sed -n 53p "$work/savmem.dat" | tr -d '\r')
[[ $record =~ ^0104A007100000B007100000999[01]$ ]] || fail "after kill -9 savmem.dat line 53 is '$record'"
tr -d '\r' < "$work/memory.txt" | grep -qx "Bank3" || fail "memory.txt has no Bank3 line"
tr -d '\r' < "$work/memory.txt" | grep -q "^Slot 7 A=7.1  B=7.1  LSB" || fail "memory.txt has no Slot 7 line"
pass "C B 3 7 writes savmem.dat line 53 and memory.txt at once; they survive kill -9"

# --- Recall it after tuning away.
start_keldar
press Up
expect_trace "TX=FA007101000;" "Up in state 0 did not tune 1 kHz up"
mark=$(words_count)
press g b 3 7
recall_sent() { trace_since "*G" | grep -qx 'TX=FA007100000;'; }
wait_for 100 recall_sent || fail "G B 3 7 did not tune to the stored frequency"
back_on_channel() { trace_since "*G" | sed -n '/^TX=FA007100000;$/,$p' | grep -qx 'RX=FA007100000;'; }
wait_for 100 back_on_channel || fail "the radio is not back on 7.1 MHz"
expect_words "$mark" "7 point 1 mhz lsb"
pass "G B 3 7 recalls channel 37"

# --- An empty channel, and then the next-channel key.
mark=$(words_count)
press g b 3 8
expect_words "$mark" "invalid"
mark=$(words_count)
press u
expect_words "$mark" "ncs"
pass "G B 3 8 says \"invalid\", and U then says \"ncs\""

press q
wait_for 150 has_ended "$keldar_pid" || fail "keldar still runs after Q"
echo "PASS: $passed checks"
