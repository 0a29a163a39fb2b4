# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the end-to-end tests that run the real keldar in a virtual X display
# against radiosim on a pseudo-terminal. Sourced by a *_test.sh; it sets `work`,
# starts what the test asks for and cleans up at exit.
#
# Speech: keldar runs with KELDAR_SPEECH_LOG=1, so its stderr (keldar.log) gives the
# words and name of every recording handed to the sound device ("said: seven [7]";
# a key may cut it before it is heard); radiosim's --log shows every command it received.

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
. "$(dirname "${BASH_SOURCE[0]}")/radiosim_run.sh"

require_tools Xvfb xdotool cc
require_built "$keldar" "$radiosim"
make_work keldar-e2e
keldar_pid=""
window=""

# A radiosim left stopped (SIGSTOP) by a test would not end on SIGTERM.
before_stop_children() {
    if [ -n "$radio_pid" ] && still_running "$radio_pid"; then kill -CONT "$radio_pid" 2>/dev/null || true; fi
}

fail() {
    echo "FAIL: $*"
    display_state
    for log in debug.dat keldar.log radiosim.log; do
        [ -s "$work/$log" ] && { echo "--- $log (last lines)"; tr -d '\r' < "$work/$log" | tail -n 25; }
    done
    exit 1
}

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

# The recordings keldar played, one name a line, the link's pauses left out.
# The log line is "said: WORDS [NAME]".
spoken() { sed -n 's/^said: .*\[\(.*\)\]$/\1/p' "$work/keldar.log"; }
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

# Hamlib's own daemon on the radio linked as DEVICE in the test's folder, listening
# on PORT: what keldar's network endpoint is measured against.
start_peer_rigctld() {
    (cd "$work" && exec rigctld -m 1035 -r "$work/$1" -s 38400 -T 127.0.0.1 -t "$2" </dev/null >rigctld.out 2>&1) &
    children+=($!)
}

# Starts keldar and returns once its window is there; the radio may not be connected yet.
launch_keldar() {
    rm -f "$work/debug.dat"
    : > "$work/keldar.log"
    (cd "$work" && SDL_AUDIODRIVER=dummy KELDAR_SPEECH_LOG=1 exec "$keldar" >>keldar.log 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
    wait_for 100 find_window >/dev/null || fail "no keldar window"
    window=$(find_window)
}

start_keldar() {
    launch_keldar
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
