#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The console panel in tmux, with no display at all: keldar chooses the terminal by
# itself, connects to radiosim; F prints and says the frequency, B 6 tunes 20 m,
# Space keys and Space unkeys, F5 (an escape sequence) switches the notch, Q quits
# and the terminal is as it was. The status line is not rewritten more than twice
# a second. SIGTERM, Ctrl-C and a crash also give the terminal back (the crash
# after unkeying). Without a display and without a terminal keldar says so and exits 1.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without tmux.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
make_work keldar-console
. "$(dirname "${BASH_SOURCE[0]}")/lib/console_run.sh"
fail_logs=(keldar.log radiosim.log)
show_on_failure() { echo "--- the terminal"; shown || true; }

printf '%s\r\n' "com=$port" speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1 \
    sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1 > "$work/keldar.cfg"
provide_recordings
start_radio

# --- chosen by itself without a display
start_console_keldar
shown_line_is "Keldar, Yaesu panel, version 3.5d" || fail "no title line"
pass "without a display keldar runs in the terminal and connects"

before=$(lines_shown)
type_keys f
wait_for 50 shown_line_is "7.1 MHz LSB" || fail "F printed no frequency line"
grep -q '^said: .*\[mhz\]$' "$work/keldar.log" || fail "F said no frequency"
pass "F prints \"7.1 MHz LSB\" and says it"

type_keys b
wait_for 50 shown_line_is "band 40 m" || fail "B printed no band line"
type_keys 6
wait_for 50 radio_got "FA014200000;" || fail "B 6 did not tune 20 m"
wait_for 50 shown_line_matches '^20 m' || fail "B 6 printed no 20 m line"
pass "B 6 tunes 20 m and prints it"

type_keys Space
wait_for 50 last_tx_is "TX1;" || fail "Space did not key"
wait_for 50 shown_line_is "transmit on" || fail "no transmit on line"
type_keys Space
wait_for 50 last_tx_is "TX0;" || fail "Space did not unkey"
wait_for 50 shown_line_is "transmit off" || fail "no transmit off line"
pass "Space keys and Space unkeys, each with its line"

type_keys F5
wait_for 50 shown_line_is "notch on" || fail "F5 (ESC [ 1 5 ~) did not switch the notch on"
type_keys F5
wait_for 50 shown_line_is "notch off" || fail "F5 did not switch the notch off"
pass "F5 arrives as the function key"

# A key held down: the terminal sends it again every few tens of milliseconds.
tuned_lines() { shown | grep -cE '^[0-9]+\.[0-9]+ MHz$' || true; }
before=$(tuned_lines)
hold_key Right 15
wait_for 50 shown_line_is "14.2015 MHz" || fail "a held Right did not tune 15 steps and say where"
said=$(( $(tuned_lines) - before ))
[ "$said" -le 3 ] || fail "a held Right printed its frequency $said times"
pass "a held Right tunes on and says the frequency once ($said lines)"

keyed_before=$(radio_commands | grep -c '^TX1;$' || true)
hold_key Space 6
wait_for 50 last_tx_is "TX1;" || fail "a held Space did not key"
sleep 0.5
last_tx_is "TX1;" && [ "$(radio_commands | grep -c '^TX1;$')" -eq $((keyed_before + 1)) ] ||
    fail "a held Space keyed and unkeyed with the terminal's repeats"
type_keys Space
wait_for 50 last_tx_is "TX0;" || fail "Space did not unkey after the held Space"
pass "a held Space keys once, as a press"

# The status line, over three quiet seconds of polling.
rewrites_before=$(grep -o $'\r\e\[K' "$work/pane.raw" | wc -l)
sleep 3
rewrites=$(( $(grep -o $'\r\e\[K' "$work/pane.raw" | wc -l) - rewrites_before ))
[ "$rewrites" -le 6 ] || fail "the status line was rewritten $rewrites times in 3 s"
status_shows_20m() { shown | grep . | tail -n 1 | grep -q '14\.201500'; }
wait_for 20 status_shows_20m || fail "the status line does not show the frequency"
pass "the status line shows the frequency, rewritten $rewrites times in 3 s"

type_keys q
expect_console_end 0 "Q"
shown_line_is "quit" || fail "Q printed no quit line"
pass "Q quits, exit code 0, the terminal as it was"

# --- --console asked for; SIGTERM while keyed
start_console_keldar --console
type_keys Space
wait_for 50 last_tx_is "TX1;" || fail "Space did not key"
kill -TERM "$(pgrep -n -f "^$keldar --console" )"
expect_console_end 0 "SIGTERM"
last_tx_is "TX0;" || fail "SIGTERM did not unkey"
pass "SIGTERM while keyed: unkeyed, exit 0, the terminal as it was"

# --- Ctrl-C
start_console_keldar --console
type_keys C-c
expect_console_end 0 "Ctrl-C"
pass "Ctrl-C: the orderly way out, the terminal as it was"

# --- a crash while keyed: the last-resort path unkeys and gives the terminal back
start_console_keldar --console
type_keys Space
wait_for 50 last_tx_is "TX1;" || fail "Space did not key"
kill -SEGV "$(pgrep -n -f "^$keldar --console")"
# 139 is the signal's own end; a sanitized build's handler reports it and ends
# with 1 or an abort (134).
expect_console_end "139|134|1" "SIGSEGV"
last_tx_is "TX0;" || fail "the crash did not unkey"
pass "a crash while keyed: unkeyed, the terminal as it was"

# --- neither a display nor a terminal
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$keldar" </dev/null >nothing.out 2>nothing.log) ||
    status=$?
[ "$status" -eq 1 ] || fail "without display and terminal keldar ended with $status"
grep -q "no display.*no terminal" "$work/nothing.log" || fail "no stderr line names what is missing: $(cat "$work/nothing.log")"
pass "without a display and a terminal: said, one line on stderr, exit 1"

echo "PASS: $passed checks"
