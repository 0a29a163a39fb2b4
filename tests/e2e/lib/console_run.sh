# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the tests that run keldar in a terminal (tmux) with no display at
# all, against radiosim on a pseudo-terminal: send-keys types, capture-pane reads.
# Sourced by a *_test.sh after common.sh.

. "$(dirname "${BASH_SOURCE[0]}")/radiosim_run.sh"
require_tools tmux
require_built "$keldar" "$radiosim"
tmux_socket=""

after_stop_children() { [ -z "$tmux_socket" ] || tmux -S "$tmux_socket" kill-server 2>/dev/null || true; }

# Starts keldar in a terminal of its own (tmux, no DISPLAY), with the arguments
# given; the terminal's settings before and after it are kept in stty.before and
# stty.after, its exit code in keldar.rc. Everything the terminal showed is kept
# in pane.raw (the bytes as written).
start_console_keldar() {
    tmux_socket="$work/tmux.socket"
    rm -f "$work/keldar.rc" "$work/stty.before" "$work/stty.after" "$work/pane.raw"
    : > "$work/keldar.log"
    cat > "$work/run-keldar" <<RUN
cd "$work"
stty -g > stty.before
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy KELDAR_SPEECH_LOG=1 ${KELDAR_CONSOLE_ENV:-} "$keldar" $* 2>>keldar.log
echo \$? > keldar.rc
stty -g > stty.after
exec sleep 600
RUN
    tmux -S "$tmux_socket" -f /dev/null new-session -d -x 120 -y 40 "bash $work/run-keldar"
    tmux -S "$tmux_socket" pipe-pane -o "cat >> $work/pane.raw"
    wait_for 300 shown_line_matches 'connected' || fail "keldar did not show connected"
    # The first frequency answer connects; a later one is shown on the status line.
    wait_for 100 shown_line_matches '[0-9]\.[0-9]{6}' || fail "keldar shows no frequency"
}

# The terminal's lines as shown now, trailing blanks cut.
shown() { tmux -S "$tmux_socket" capture-pane -p -J | sed 's/[[:space:]]*$//'; }
shown_line_is() { shown | grep -qxF -- "$1"; }
shown_line_matches() { shown | grep -qE -- "$1"; }
lines_shown() { shown | grep -c . || true; }
# A person presses a key again only after letting it go: the same key sooner, in a
# read of its own, is the terminal's repeat of a key held down (hold_key).
last_typed=""
type_keys() {
    [ "$1" != "$last_typed" ] || sleep 0.2
    last_typed=${*: -1}
    tmux -S "$tmux_socket" send-keys "$@"
}
# Holds key $1 down for $2 of the terminal's repeats, a few tens of milliseconds apart.
hold_key() {
    local i
    for ((i = 0; i < $2; i++)); do tmux -S "$tmux_socket" send-keys "$1"; sleep 0.02; done
    last_typed=$1
}

# keldar ended with exit code $1 (an extended pattern: "139|1") and gave the
# terminal back as it found it.
expect_console_end() {
    wait_for 150 test -s "$work/keldar.rc" || fail "keldar still runs after $2"
    [[ $(cat "$work/keldar.rc") =~ ^($1)$ ]] || fail "keldar ended with exit code $(cat "$work/keldar.rc") after $2"
    wait_for 20 test -s "$work/stty.after" || fail "no terminal settings after $2"
    cmp -s "$work/stty.before" "$work/stty.after" ||
        fail "the terminal was not put back after $2: $(cat "$work/stty.before") / $(cat "$work/stty.after")"
}
