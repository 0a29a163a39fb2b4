# Shared steps of the end-to-end tests that run the real keldar in a virtual X display
# against radiosim on a pseudo-terminal. Sourced by a *_test.sh; it sets `work`,
# starts what the test asks for and cleans up at exit.
#
# Speech: keldar runs with KELDAR_SPEECH_LOG=1, so its stderr (keldar.log) names every
# recording played ("said: 7"); radiosim's --log shows every command it received.

here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
SOURCE_DIR=${SOURCE_DIR:-$(cd "$here/../.." && pwd)}
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build}
readonly keldar="$BUILD_DIR/platform/keldar"
readonly radiosim="$BUILD_DIR/sim/radiosim"
readonly title_pattern='^\*\*\* Yaesu Keldar Panel v3\.5d \*\*\*$'
readonly port=3

for tool in Xvfb xdotool cc; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for program in "$keldar" "$radiosim"; do
    [ -x "$program" ] || { echo "FAIL: $program has not been built"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/keldar-e2e.XXXXXX")
children=()
. "$here/lib/processes.sh"
passed=0
radio_pid=""
keldar_pid=""
window=""

cleanup() {
    local status=$?
    if [ -n "$radio_pid" ] && still_running "$radio_pid"; then kill -CONT "$radio_pid" 2>/dev/null || true; fi
    stop_children
    if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "kept for inspection: $work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in debug.dat keldar.log radiosim.log; do
        [ -s "$work/$log" ] && { echo "--- $log (last lines)"; tr -d '\r' < "$work/$log" | tail -n 25; }
    done
    exit 1
}
pass() { echo "ok: $*"; passed=$((passed + 1)); }

wait_for() {
    local tries=$(($1 * slowdown))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

has_content() { [ -s "$1" ]; }
trace() { [ -f "$work/debug.dat" ] && tr -d '\r' < "$work/debug.dat"; }
trace_has() { trace | grep -qF -- "$1"; }
# Frequency answers in the trace so far; ANSWER (optional) narrows them to one frequency.
frequency_answers() { trace | grep '^RX=' | grep -cF -- "${1:-FA}" || true; }
answers_above() { [ "$(frequency_answers "$1")" -gt "$2" ]; }
# Waits for a frequency answer after this moment (FA and the digits narrow it to one
# frequency): from then on the panel shows and reads out what the radio has.
await_frequency_answer() {
    local answer=${1:+FA$1;} before
    before=$(frequency_answers "$answer")
    wait_for 100 answers_above "$answer" "$before" || fail "keldar received no new ${answer:-frequency} answer"
}
find_window() { xdotool search --name "$title_pattern" 2>/dev/null | head -n 1 | grep .; }

# What the radio received, one command a line ("FA014074000;"), in order.
radio_commands() { sed -n 's/^[^ ]* [^ ]* \([^ ]*;\).*/\1/p' "$work/radiosim.log"; }
radio_got() { radio_commands | grep -qxF -- "$1"; }
# The TX commands the radio received, the last one last.
last_tx_command() { radio_commands | grep -E '^TX[0-9];$' | tail -n 1; }
last_tx_is() { [ "$(last_tx_command)" = "$1" ]; }

# The recordings keldar played, one name a line, the link's pauses left out.
spoken() { sed -n 's/^said: //p' "$work/keldar.log" | grep -vx delay; }
spoken_count() { spoken | wc -l; }
# The words spoken since the mark taken by `mark_speech`, on one line.
mark_speech() { speech_mark=$(spoken_count); }
spoken_since_mark() { spoken | tail -n +"$((speech_mark + 1))" | tr '\n' ' ' | sed 's/ $//'; }
# True when nothing more was said for a second: the speech of the last step is over.
quiet_for_a_second() {
    local before
    before=$(spoken_count)
    sleep 1
    [ "$(spoken_count)" = "$before" ]
}
said_since_mark() { [ "$(spoken_since_mark)" = "$1" ]; }
said_since_mark_ends() { case "$(spoken_since_mark)" in *"$1") return 0 ;; *) return 1 ;; esac; }

start_display() {
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    children+=($!)
    wait_for 100 has_content "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(tr -d '[:space:]' < "$work/display")"
    export DISPLAY
}

start_radio() {
    (cd "$work" && exec "$radiosim" --model 670 --no-drift --link "com$port" --log radiosim.log \
        </dev/null >radiosim.out 2>&1) &
    radio_pid=$!
    children+=("$radio_pid")
    wait_for 100 test -e "$work/com$port" || fail "radiosim made no com$port link"
}

# Lines as the finder writes them; "tun=1": an external tuner, keyed with a carrier.
write_configuration() {
    local lines=("com=$port" speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1
                 sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1)
    printf '%s\r\n' "${lines[@]}" > "$work/keldar.cfg"
}

provide_recordings() {
    local store="$BUILD_DIR/e2e-recordings"
    "$SOURCE_DIR/scripts/make-recordings" "$store" >"$work/recordings.log" 2>&1 ||
        fail "make-recordings failed: $(tail -n 3 "$work/recordings.log")"
    ln -s "$store" "$work/wave"
}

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

start_keldar() {
    rm -f "$work/debug.dat"
    : > "$work/keldar.log"
    (cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SPEECH_LOG=1 exec "$keldar" >>keldar.log 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
    wait_for 100 find_window >/dev/null || fail "no keldar window"
    window=$(find_window)
    wait_for 300 said_connected || fail "keldar did not say connected"
    # The first frequency answer connects; the next one shows the frequency.
    await_frequency_answer
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
said_connected() { spoken | grep -qx connected; }

# Presses keys (xdotool names) one after the other.
press() { xdotool key --window "$window" --delay 120 "$@"; }

# Waits up to the tenths of a second given for keldar to end; fails unless exit code 0.
expect_clean_end() {
    wait_for "$1" has_ended "$keldar_pid" || fail "keldar still runs after $2"
    local status=0
    wait "$keldar_pid" || status=$?
    [ "$status" -eq 0 ] || fail "keldar ended with exit code $status after $2"
}
