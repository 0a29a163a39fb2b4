#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# voice=speech-dispatcher against a real speech-dispatcher that this test starts
# (its own socket and configuration; its generic output module writes what it is
# asked to say into a file and takes 1.5 s to "speak" it). keldar runs in tmux
# without a display: F's words arrive as text, the same as the recordings' words;
# Ctrl-Space during them cancels them before they end; Home and End change the
# service's rate and say it. A service that cannot be reached is said with the
# recordings, and keldar goes on.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without tmux or speech-dispatcher.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
require_tools speech-dispatcher
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || { echo "SKIP: no generic output module"; exit 77; }
make_work keldar-speechd
. "$(dirname "${BASH_SOURCE[0]}")/lib/console_run.sh"
fail_logs=(keldar.log speechd.out radiosim.log)
show_on_failure() { echo "--- the terminal"; shown || true; echo "--- said.txt"; cat "$work/said.txt" 2>/dev/null || true; }

printf '%s\r\n' "com=$port" speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1 \
    sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1 voice=speech-dispatcher > "$work/keldar.cfg"
provide_recordings
start_radio

# The speech service, with an output module that only writes down what it is given.
mkdir -p "$work/speechd/modules"
cat > "$work/speechd/speechd.conf" <<CONF
AddModule "recorder" "sd_generic" "recorder.conf"
DefaultModule recorder
LanguageDefaultModule "en" "recorder"
AudioOutputMethod "libao"
CONF
cat > "$work/speechd/modules/recorder.conf" <<CONF
GenericExecuteSynth "printf 'said: %s rate=%s\\\\n' \"\\\$DATA\" \"\\\$RATE\" >> $work/said.txt; sleep 1.5; echo ended >> $work/said.txt"
AddVoice "en" "MALE1" "default"
CONF
speech-dispatcher -s -t 0 -C "$work/speechd" -S "$work/speechd.socket" -L "$work" -P "$work/speechd.pid" \
    >"$work/speechd.out" 2>&1 &
children+=("$!")
wait_for 100 test -S "$work/speechd.socket" || fail "speech-dispatcher did not start"
export KELDAR_CONSOLE_ENV="SPEECHD_ADDRESS=unix_socket:$work/speechd.socket"

said_has() { grep -qF -- "$1" "$work/said.txt" 2>/dev/null; }

start_console_keldar
wait_for 50 said_has "said: seven point one megahertz LSB" || fail "the start-up's words did not reach the service"
! grep -q "^said: " "$work/keldar.log" || fail "the recordings spoke although the service was reached"
pass "the start-up's words reach the speech service as text"

wait_for 50 said_has "ended" || true
: > "$work/said.txt"
type_keys f
wait_for 50 said_has "said: seven point one megahertz LSB rate=" || fail "F's words did not arrive as text"
shown_line_is "7.1 MHz LSB" || fail "F printed no line"
wait_for 30 said_has "ended" || fail "F's words never ended"
pass "F's words arrive as text and are spoken to the end"

: > "$work/said.txt"
type_keys f
wait_for 50 said_has "said: seven point one megahertz LSB" || fail "F's words did not arrive again"
type_keys C-Space
sleep 2.5
! said_has "ended" || fail "Ctrl-Space did not cancel F's words: $(cat "$work/said.txt")"
grep -q '^cancelled$' "$work/keldar.log" || fail "keldar did not cancel the speech"
pass "Ctrl-Space cancels F's words before they end"

: > "$work/said.txt"
type_keys Home
wait_for 50 said_has "said: speed" || fail "Home said no rate"
type_keys End End
wait_for 50 shown_line_matches '^speed -?[0-9]+$' || fail "End printed no rate"
grep -q 'rate=' "$work/said.txt" || fail "no rate reached the service"
pass "Home and End change the rate: $(grep 'said: speed' "$work/said.txt" | tr '\n' ';')"

type_keys q
expect_console_end 0 "Q"
wait_for 50 said_has "said: quit" || fail "quit was not sent to the service"
pass "Q quits, quit said by the service, the terminal as it was"

# --- a service that cannot be reached
export KELDAR_CONSOLE_ENV="SPEECHD_ADDRESS=unix_socket:$work/nobody.socket"
start_console_keldar
grep -q "speech service cannot be reached" "$work/keldar.log" || fail "no stderr line for the unreachable service"
grep -q '^said: .*\[nospeechd\]$' "$work/keldar.log" || fail "the recordings did not say that the service is not there"
type_keys f
wait_for 50 shown_line_is "7.1 MHz LSB" || fail "F printed no line with the recordings"
type_keys q
expect_console_end 0 "Q"
pass "an unreachable service is said with the recordings, which speak on"

echo "PASS: $passed checks"
