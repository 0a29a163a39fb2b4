# SPDX-License-Identifier: GPL-3.0-or-later
# What every end-to-end test needs: where the programs are, the skip when a tool is
# missing, a work folder removed at exit (kept when the test failed), fail/pass, waits
# stretched by `slowdown`, the trace, the virtual display and the keldar window.
# Sourced first by a *_test.sh; the test then keeps only what it checks.
#
# A test may set, after sourcing:
#   fail_logs          files of the work folder whose last lines `fail` shows
#   fail_trace_lines   how many trace lines `fail` shows (25)
#   wait_step          the pause between two tries of `wait_for`, in seconds (0.1)
# and may define show_on_failure (more to show, between the trace and the logs),
# before_stop_children and after_stop_children (more to do at exit).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SOURCE_DIR=${SOURCE_DIR:-$(cd "$here/../.." && pwd)}
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build}
readonly keldar="$BUILD_DIR/platform/keldar"
readonly radiosim="$BUILD_DIR/sim/radiosim"
# The last answer stands before it ("7.1 MHz LSB - Keldar, ...").
readonly title_pattern='Keldar, Yaesu panel, version 3\.5d$'
# A sanitized build's leak checker lists the suppressions it used on stderr at
# exit; the tests that hold stderr to keldar's own lines must not see that list.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0

children=()
. "$here/lib/processes.sh"
passed=0
work=""
fail_logs=(keldar.log radiosim.log)
fail_trace_lines=25
wait_step=0.1

# Exit 77 (skipped) unless every tool named is installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# A program under test that is missing is a failure, not a skip.
require_built() {
    local program
    for program in "$@"; do
        [ -x "$program" ] || { echo "FAIL: $program has not been built"; exit 1; }
    done
}

# Makes the work folder ($work, named after the first argument) and cleans up at exit.
make_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    trap cleanup EXIT
}

cleanup() {
    local status=$?
    if declare -F before_stop_children >/dev/null; then before_stop_children; fi
    stop_children
    if declare -F after_stop_children >/dev/null; then after_stop_children; fi
    if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "kept for inspection: $work"; fi
}

fail() {
    echo "FAIL: $*"
    display_state
    if [ -f "$work/debug.dat" ]; then
        echo "--- debug.dat (last lines)"
        tr -d '\r' < "$work/debug.dat" | tail -n "$fail_trace_lines"
    fi
    if declare -F show_on_failure >/dev/null; then show_on_failure; fi
    local log
    for log in "${fail_logs[@]}"; do
        [ -s "$work/$log" ] && { echo "--- $log"; tail -n 20 "$work/$log"; }
    done
    exit 1
}
pass() { echo "ok: $*"; passed=$((passed + 1)); }

# Runs the command (the arguments after the first) every `wait_step` seconds until it
# succeeds, at most the first argument's number of times (stretched by `slowdown`).
wait_for() {
    local tries=$(($1 * slowdown))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep "$wait_step"
    done
}

has_content() { [ -s "$1" ]; }
# The seconds a command takes, to the millisecond, for the figures a test prints;
# a command that fails fails the test.
command_seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null || fail "benchmark: $* failed"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
trace() { [ -f "$work/debug.dat" ] && tr -d '\r' < "$work/debug.dat"; }
trace_has() { trace | grep -qF -- "$1"; }
trace_count() { trace | grep -cF -- "$1" || true; }
find_window() { xdotool search --name "$title_pattern" 2>/dev/null | head -n 1 | grep .; }

# Starts an X server of this test's own and exports DISPLAY; waits the tenths given
# (100) for it. Xvfb picks a display number nobody holds (-displayfd) and makes no
# lock file then, so the number is taken as ours only once the socket clients reach
# first there (the abstract one) is our server's and it answers: a server that lost
# its number to another one starting at the same moment is replaced by a new one,
# never used. The screen size is `display_size` (1280x720x24).
display_server=""
start_display() {
    local attempt
    for attempt in 1 2 3 4 5; do
        start_own_display "${1:-100}" && return 0
    done
    fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
}

start_own_display() {
    rm -f "$work/display"
    # -noreset: by default the server resets each time its last client leaves, and a
    # client connecting meanwhile (the next keldar, after the check below or a
    # previous keldar) is refused and finds "no display".
    Xvfb -displayfd 3 -screen 0 "${display_size:-1280x720x24}" -nolisten tcp -noreset \
        3>"$work/display" >>"$work/xvfb.log" 2>&1 &
    local server=$! tries=$(($1 * slowdown))
    children+=("$server")
    until display_is_ours "$server"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ] || has_ended "$server"; then
            stop_child "$server"
            return 1
        fi
        sleep 0.1
    done
    display_server=$server
    DISPLAY=":$(tr -d '[:space:]' < "$work/display")"
    export DISPLAY
}

# True when the X server SERVER (a pid) wrote its display number, listens on that
# display's abstract socket and answers there.
display_is_ours() {
    has_content "$work/display" || return 1
    local number listener
    number=$(tr -d '[:space:]' < "$work/display")
    listener=$(awk -v name="@/tmp/.X11-unix/X$number" '$8 == name { print $7 }' /proc/net/unix)
    [ -n "$listener" ] && [ "$(readlink "/proc/$1/fd/"* 2>/dev/null | grep -cxF "socket:[$listener]")" -ge 1 ] &&
        DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1
}

# For a failure's report: whether the X server of this test still runs.
display_state() {
    if [ -n "$display_server" ] && has_ended "$display_server"; then
        echo "--- the X server of this test ($DISPLAY) has ended:"
        tail -n 5 "$work/xvfb.log"
    fi
}

# keldar.cfg as the finder writes it for com$port; the argument is the relay port (0: none).
# "tun=1": an external tuner, keyed with a carrier. A configured power of 50 W.
write_configuration() {
    local lines=("com=$port" speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1
                 sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 "relay=${1:-0}" trace=1)
    printf '%s\r\n' "${lines[@]}" > "$work/keldar.cfg"
}

# Links the recordings into the folder given (the work folder). They are made once per
# build tree; later runs find them up to date.
provide_recordings() {
    local store="$BUILD_DIR/e2e-recordings"
    "$SOURCE_DIR/scripts/make-recordings" "$store" >"$work/recordings.log" 2>&1 ||
        fail "make-recordings failed: $(tail -n 3 "$work/recordings.log")"
    ln -s "$store" "${1:-$work}/wave"
}

# Recordings of 60 ms of silence only: for tests of the link's timing, which the
# words of real recordings would hide. Every word is there as 1 ms of silence,
# so that none is played from the installed recordings instead.
provide_pause_recording() {
    mkdir -p "$work/wave"
    sox -n -r 22050 -c 1 -b 16 "$work/wave/delay.wav" trim 0 0.06 || fail "sox cannot make delay.wav"
    sox -n -r 22050 -c 1 -b 16 "$work/wave/.word.wav" trim 0 0.001 || fail "sox cannot make a short recording"
    local name
    for name in $(cut -f1 "$SOURCE_DIR/scripts/recordings.tsv"); do
        [ "$name" = delay.wav ] || cp "$work/wave/.word.wav" "$work/wave/$name"
    done
    rm "$work/wave/.word.wav"
}

# A window manager closes a window by sending it WM_DELETE_WINDOW; so does
# $work/send-close WINDOW.
build_close_sender() {
    cc -x c -o "$work/send-close" - -lX11 <<'CEOF' || fail "cannot build the close sender (cc, libx11-dev)"
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (argc != 2 || !display) return 1;
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
CEOF
}
