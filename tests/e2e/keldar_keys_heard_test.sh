#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every key heard, with the real keldar, real key presses (xdotool, with the X
# server's own key repeat) and radiosim:
#  1. each tuning key says the new frequency; the time from the key's release
#     to its first word is printed for each;
#  2. Right held for 1.5 s tunes on in silence and says the frequency once, when
#     let go;
#  3. J says the whole state; a key with no command says "nothing".
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or cc.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"

settle() { wait_for 10 quiet_for_a_second || true; }
# The first word after the mark has come.
said_anything() { [ -n "$(spoken_since_mark)" ]; }
# Waits for the first word, looking every 5 ms (for the figure); false after 3 s.
first_word_within_3s() {
    local tries=600
    until said_anything; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.005
    done
}

start_display
start_radio
write_configuration
provide_recordings
start_keldar
xset -display "$DISPLAY" r rate 300 30 2>/dev/null || true
pass "connected"

# --- 1. each tuning key, from 7.100 MHz LSB
figures=""
for case in "Right:7 point 1 0 0 1 mhz" "Left:7 point 1 mhz" "Prior:7 point 1 1 mhz" "Next:7 point 1 mhz" \
            "plus:8 point 1 mhz" "minus:7 point 1 mhz" "Up:7 point 1 0 1 mhz" "Down:7 point 1 mhz"; do
    key=${case%%:*}
    words=${case#*:}
    settle
    mark_speech
    # A tap of 50 ms: the frequency is said at the release, so the figure counts from it.
    xdotool keydown --window "$window" "$key"
    sleep 0.05
    started=$(now_ms)
    xdotool keyup --window "$window" "$key"
    first_word_within_3s || fail "$key said nothing"
    figures+=" $key $(( $(now_ms) - started )) ms;"
    wait_for 50 said_since_mark "$words" || fail "$key said '$(spoken_since_mark)', not '$words'"
done
pass "each tuning key says the new frequency"
echo "figure: from a tuning key's release (a 50 ms tap) to its first word, the log looked at every 5 ms:$figures"

# --- 2. a held key
settle
mark_speech
before=$(radio_commands | grep -c '^FA0' || true)
xdotool keydown --window "$window" Right
sleep 1.5
[ -z "$(spoken_since_mark)" ] || fail "the held key spoke while held: $(spoken_since_mark)"
xdotool keyup --window "$window" Right
wait_for 50 said_anything || fail "the held key said nothing when let go"
settle
sent=$(( $(radio_commands | grep -c '^FA0') - before ))
[ "$sent" -ge 5 ] || fail "held for 1.5 s, Right tuned $sent times: no key repeat"
words=$(spoken_since_mark)
[[ $words =~ ^7\ point\ 1\ [0-9\ ]*mhz$ ]] || fail "the held key said '$words'"
[ "$(grep -o mhz <<<"$words" | wc -l)" -eq 1 ] || fail "the held key said the frequency more than once: $words"
pass "Right held 1.5 s tuned $sent steps and said '$words' once, when let go"

# --- 3. J, and a key with no command
settle
mark_speech
press j
wait_for 100 said_since_mark_ends "rx tuning" || fail "J said '$(spoken_since_mark)'"
[[ "$(spoken_since_mark)" =~ ^7\ point\ 1.*mhz\ lsb\ 40\ metres\ vfoa\ split\ off\ Power\ 5\ 0\ watts\ bw\ .*\ rx\ tuning$ ]] ||
    fail "J said '$(spoken_since_mark)'"
pass "J says the whole state: $(spoken_since_mark)"
settle
mark_speech
press y
wait_for 50 said_since_mark "nothing" || fail "Y said '$(spoken_since_mark)'"
pass "a key with no command says 'nothing'"

# The speech log gives the words heard, then the name; the link's pauses are no words.
grep -qx 'said: A.L.C. \[alc\]\|said: seven \[7\]' "$work/keldar.log" || fail "the speech log gives no words: $(grep -m3 '^said:' "$work/keldar.log")"
! grep -q '^said: .*\[delay\]$' "$work/keldar.log" || fail "the speech log names the pauses"
pass "the speech log gives the words heard ('said: seven [7]'), and no pauses"

press q
expect_clean_end 30 "Q"
echo "PASS: $passed checks"
