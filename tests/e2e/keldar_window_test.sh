#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real keldar in a virtual X display against radiosim on a pseudo-terminal:
# it connects (the trace shows the identification and the polls), its window
# shows the frequency, real key presses reach it, Q ends it with exit code 0,
# and so does the close box (the WM_DELETE_WINDOW message a window manager sends).
#
# Environment: BUILD_DIR (the build tree), SOURCE_DIR (the sources). Exit 77
# (skipped) when there is no Xvfb, xdotool or ImageMagick to drive the display.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly title='Keldar, Yaesu panel, version 3.5d'
readonly port=3

require_tools Xvfb xdotool import convert
require_built "$keldar" "$radiosim"
make_work keldar-window

answers_after() { [ "$(trace_count "RX=FA")" -ge "$1" ]; }

# Dark pixels of the screenshot in a rectangle WIDTHxHEIGHT+X+Y.
dark_pixels() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -negate \
        -format '%[fx:round(mean*w*h)]' info:
}
# Percentage of bright pixels in the rectangle.
bright_percent() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -format '%[fx:round(mean*100)]' info:
}

start_radio() {
    (cd "$work" && exec "$radiosim" --model 670 --link "com$port" </dev/null >radiosim.log 2>&1) &
    children+=($!)
    wait_for 100 test -e "$work/com$port" || fail "radiosim made no com$port link"
}

keldar_pid=""
start_keldar() {
    rm -f "$work/debug.dat"
    (cd "$work" && SDL_AUDIODRIVER=dummy exec "$keldar" >>keldar.log 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
}

# Waits for keldar to end within the tenths of a second given; fails unless with exit code 0.
expect_clean_end() {
    wait_for "$1" has_ended "$keldar_pid" || fail "keldar still runs after $2"
    local status=0
    wait "$keldar_pid" || status=$?
    [ "$status" -eq 0 ] || fail "keldar ended with exit code $status after $2"
}

# Waits until the panel has connected and has shown a frequency at least once.
expect_connection() {
    wait_for 300 trace_has "RX=ID0670;" || fail "no identification answer in the trace"
    trace_has "TX=ID;" || fail "the identification query is not in the trace"
    local before
    before=$(trace_count "RX=FA")
    wait_for 300 answers_after $((before + 2)) || fail "no frequency answers after the identification"
    trace_has "TX=FA;" || fail "no frequency poll in the trace"
    wait_for 100 trace_has "TX=SM0;" || fail "no S-meter poll in the trace"
}

start_display
build_close_sender
start_radio
write_configuration
provide_recordings

# First run: connect, look at the window, press keys, quit with Q.
start_keldar
wait_for 100 find_window >/dev/null || fail "no window titled $title"
window=$(find_window)
expect_connection
pass "connected: ID query and answer, frequency and S-meter polls in the trace"

# The window stands at (250, 100); the frequency is printed from (285, 150) inside it.
frequency_ink=0
for _ in $(seq 20); do
    import -window root "$work/screen.png"
    frequency_ink=$(dark_pixels "$work/screen.png" 600x80+535+250)
    [ "$frequency_ink" -gt 400 ] && break
    sleep 0.5
done
help_ink=$(dark_pixels "$work/screen.png" 800x50+390+480)
window_bright=$(bright_percent "$work/screen.png" 950x500+250+100)
left_bright=$(bright_percent "$work/screen.png" 240x500+0+100)
[ "$frequency_ink" -gt 400 ] || fail "the frequency area of the screenshot stays blank ($frequency_ink dark pixels)"
[ "$help_ink" -gt 400 ] || fail "the help lines of the screenshot are blank ($help_ink dark pixels)"
# Xvfb's bare root window is black: the white canvas must cover exactly the window's place.
if [ "$window_bright" -lt 80 ] || [ "$left_bright" -ne 0 ]; then
    fail "the white window is not at (250, 100), 950 x 500 ($window_bright% bright inside, $left_bright% left of it)"
fi
cp "$work/screen.png" "$BUILD_DIR/keldar_window_test.png"
pass "screenshot ($BUILD_DIR/keldar_window_test.png): $frequency_ink dark pixels in the frequency, $help_ink in the help lines"

xdotool windowfocus --sync "$window"
xdotool keydown f
sleep 1.5
xdotool keyup f
wait_for 50 trace_has "*F" || fail "the F key did not reach keldar"
sleep 0.5
[ "$(trace_count "*F")" -eq 1 ] || fail "a held F key was taken more than once"
pass "a real F key press, held with auto-repeat, is taken once"

xdotool key --window "$window" q
wait_for 100 trace_has "*Q" || fail "the Q key did not reach keldar"
expect_clean_end 150 "Q"
pass "Q ends keldar with exit code 0"

# Second run: the close box.
start_keldar
wait_for 100 find_window >/dev/null || fail "no window in the second run"
window=$(find_window)
if command -v xprop >/dev/null; then
    xprop -id "$window" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW ||
        fail "the window does not take WM_DELETE_WINDOW, so no window manager could close it"
fi
expect_connection
"$work/send-close" "$window" || fail "cannot send WM_DELETE_WINDOW"
expect_clean_end 150 "WM_DELETE_WINDOW"
pass "closing the window ends keldar with exit code 0"

echo "PASS: $passed checks"
