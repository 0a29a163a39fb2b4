#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An operator's day with the real keldar, real key presses (xdotool) and radiosim:
# each step is checked in what radiosim received (its --log) and in what keldar said.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb, xdotool or cc.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/keldar_run.sh"

# Presses the keys, then waits for the words (all of them since the keys, in order).
step() {
    local words=$1
    shift
    wait_for 10 quiet_for_a_second || true
    mark_speech
    press "$@"
    wait_for 150 said_since_mark "$words" ||
        fail "after keys '$*' keldar said '$(spoken_since_mark)', not '$words'"
}
# The same for a step after which the meters may speak first (SWR while the carrier is keyed).
step_ending() {
    local words=$1
    shift
    wait_for 10 quiet_for_a_second || true
    mark_speech
    press "$@"
    wait_for 150 said_since_mark_ends "$words" ||
        fail "after keys '$*' keldar said '$(spoken_since_mark)', not ending in '$words'"
}
expect_radio() {
    wait_for 50 radio_got "$1" || fail "radiosim did not receive $1 ($2)"
}

start_display
start_radio
write_configuration
provide_recordings
start_keldar
pass "connected"

step "EF 1 4 point 0 7 4 1 4 point 0 7 4 mhz preamp on" e 1 4 period 0 7 4 Return
expect_radio "FA014074000;" "typed 14.074"
await_frequency_answer 014074000
step "1 4 point 0 7 4 mhz usb" f
pass "typed 14.074 MHz and heard it back"

step "band 20 metres 20 metres preamp on" b 6
expect_radio "FA014074000;" "20 m"
step "cw" m
expect_radio "MD03;" "CW"
pass "B 6 to 20 m, M to CW"

step "split" v
expect_radio "FT3;" "split on"
step "split off" v
expect_radio "FT2;" "split off"
pass "V split and back"

step "tx on" space
wait_for 50 last_tx_is "TX1;" || fail "Space did not key the radio"
step_ending "tx off" space
wait_for 50 last_tx_is "TX0;" || fail "Space did not unkey the radio"
pass "Space keys and unkeys"

step "band 20 metres 2 metres preamp off" b t
expect_radio "FA145000000;" "2 m"
expect_radio "MD0B;" "narrow FM"
pass "B T to 2 m FM"

mark_speech
press Right Right Left
squelch_levels_sent() { [ "$(radio_commands | grep -c '^SQ0[0-9][0-9][0-9];$')" -ge 3 ]; }
wait_for 50 squelch_levels_sent || fail "the squelch arrows sent no squelch levels"
squelch=$(radio_commands | grep '^SQ0[0-9][0-9][0-9];$' | tail -n 3 | tr '\n' ' ')
pass "the squelch arrows: $squelch"

step "ecd 1 2 ctcss on" i 1 2 Return
expect_radio "CN00012;" "tone 012"
expect_radio "CT02;" "tone on"
pass "I 1 2 Enter sets tone 012"

await_frequency_answer 145000000
step "1 4 5 mhz fm nar ctcss 0 1 2" f
pass "F reads the frequency, mode and tone back"

step "mn 0 3 1 mp 0 6 0 0 ok" n 0 3 1 Return 0 6 0 0 Return
expect_radio "EX0310600;" "menu value"
step "mn 0 3 1 mp 0 6 0 0" n 0 3 1 Return Return
pass "N 0 3 1 Enter Enter reads the menu value back whole"

step "tune on" t
expect_radio "PC005;" "tune power"
wait_for 50 last_tx_is "TX1;" || fail "T did not key the carrier"
step_ending "tune off" t
wait_for 50 last_tx_is "TX0;" || fail "the second T did not unkey"
pass "T keys the tune carrier and unkeys it"

started=$(now_ms)
press q
expect_clean_end 30 "Q"
pass "Q ends keldar with exit code 0 in $(( $(now_ms) - started )) ms"

echo "PASS: $passed checks"
