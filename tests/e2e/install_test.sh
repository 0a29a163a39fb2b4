#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a temporary prefix (programs, recordings, manual pages,
# desktop entry, documents), then the installed keldar run from a
# folder holding only keldar.cfg (and the com3 link to an installed radiosim):
# it connects, speaks from the installed recordings, and writes one plain line
# for what cannot be heard. Without keldar.cfg it exits 1 and says why.
#
# Environment: BUILD_DIR (the build tree), SOURCE_DIR (the sources). Exit 77
# (skipped) when there is no Xvfb or xdotool, or the build made no recordings
# (espeak-ng or sox missing when it was configured).
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
readonly recordings_count=$(grep -c . "$SOURCE_DIR/scripts/recordings.tsv")
fail_logs=(install.log keldar.err radiosim.log own.log)

require_tools Xvfb xdotool
if [ ! -d "$BUILD_DIR/share/keldar/wave" ]; then
    echo "SKIP: this build made no recordings (espeak-ng and sox were not found)"
    exit 77
fi
make_work keldar-install

# The installed keldar runs in $run.
trace_has() { [ -f "$run/debug.dat" ] && tr -d '\r' < "$run/debug.dat" | grep -qF -- "$1"; }

prefix=$work/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed"
for file in bin/keldar bin/radiosim; do
    [ -x "$prefix/$file" ] || fail "$file was not installed"
done
if [ -x "$BUILD_DIR/platform/rigseek" ] && [ ! -x "$prefix/bin/rigseek" ]; then fail "bin/rigseek was not installed"; fi
for file in share/doc/keldar/README.md share/doc/keldar/copyright share/doc/keldar/changelog.gz \
    share/doc/keldar/keldar.cfg share/applications/keldar.desktop \
    share/man/man1/keldar.1.gz share/man/man1/rigseek.1.gz share/man/man1/radiosim.1.gz; do
    [ -f "$prefix/$file" ] || fail "$file was not installed"
done
# Every program installed has its manual page.
for program in "$prefix"/bin/*; do
    page=$(basename "$program")
    [ -f "$prefix/share/man/man1/$page.1.gz" ] || fail "$page has no manual page"
    gzip -dc "$prefix/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 " || fail "the manual page of $page is not one"
done
installed=$(find "$prefix/share/keldar/wave" -name '*.wav' | wc -l)
[ "$installed" -eq "$recordings_count" ] || fail "$installed recordings installed, $recordings_count expected"
cmp -s "$prefix/share/doc/keldar/keldar.cfg" "$SOURCE_DIR/examples/keldar.cfg" ||
    fail "the example keldar.cfg was not installed beside the README"
pass "installed: programs in bin/, $installed recordings in share/keldar/wave/, README, copyright, changelog and keldar.cfg in share/doc/keldar/, manual pages, desktop entry"

# The operator's own recordings at another rate, from the installed script and word list.
[ -x "$prefix/bin/keldar-make-recordings" ] || fail "bin/keldar-make-recordings was not installed"
cmp -s "$SOURCE_DIR/scripts/recordings.tsv" "$prefix/share/keldar/recordings.tsv" ||
    fail "the word list was not installed to share/keldar/recordings.tsv"
"$prefix/bin/keldar-make-recordings" --rate 300 "$work/own" >"$work/own.log" 2>&1 || fail "keldar-make-recordings failed"
own=$(find "$work/own" -name '*.wav' | wc -l)
[ "$own" -eq "$recordings_count" ] || fail "the installed keldar-make-recordings made $own recordings, not $recordings_count"
pass "the installed keldar-make-recordings makes all $own recordings at 300 words a minute"

# One recording taken away: the line naming it shows which folder keldar speaks from.
readonly probe=$prefix/share/keldar/wave/connected.wav
rm "$probe"

display_size=1024x768x24
start_display

# A sanitized build's leak checker lists the suppressions it used on stderr.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0

run=$work/run
mkdir "$run"
(cd "$run" && SDL_AUDIODRIVER=no-such-driver exec "$prefix/bin/keldar" 2>"$work/keldar.err" >/dev/null) || status=$?
[ "${status:-0}" -eq 1 ] || fail "without keldar.cfg keldar ended with exit code ${status:-0}, not 1"
grep -qx "keldar: keldar.cfg is missing or unreadable in this folder (rigseek writes one)" "$work/keldar.err" ||
    fail "without keldar.cfg keldar did not say so on stderr"
[ "$(grep -c '^keldar: no sound device, speech is silent: ' "$work/keldar.err")" -eq 1 ] ||
    fail "the missing sound device was not told exactly once"
[ "$(wc -l < "$work/keldar.err")" -eq 2 ] || fail "stderr holds more than the two lines expected"
pass "without keldar.cfg and a sound device: exit code 1 and one line for each on stderr"

mkdir "$work/sim"
(cd "$work/sim" && exec "$prefix/bin/radiosim" --model 670 --link "$run/com3" </dev/null >"$work/radiosim.log" 2>&1) &
children+=($!)
wait_for 100 test -e "$run/com3" || fail "radiosim made no com3 link"
printf '%s\r\n' com=3 speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1 \
    sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1 > "$run/keldar.cfg"

# The sound device SDL finds by itself: on a machine without one, ALSA's own
# complaints must stay out of stderr.
(cd "$run" && unset SDL_AUDIODRIVER KELDAR_DEBUG && exec "$prefix/bin/keldar" 2>"$work/keldar.err" >/dev/null) &
keldar_pid=$!
children+=("$keldar_pid")
wait_for 300 trace_has "RX=ID0670;" || fail "the installed keldar did not identify the radio"
wait_for 100 find_window >/dev/null || fail "no keldar window"
# Identification goes on after the ID, a query at a time; it ends with "connected",
# the recording taken away.
missing_told() { grep -q '^keldar: recording missing' "$work/keldar.err"; }
wait_for 300 missing_told || fail "the installed keldar did not say it connected"
pass "the installed keldar connected to radiosim"

# 250 + 950 would end past a 1024-pixel screen: the window moves left, its size stays.
geometry=$(xdotool getwindowgeometry --shell "$(find_window)")
grep -qx "X=74" <<<"$geometry" && grep -qx "Y=100" <<<"$geometry" &&
    grep -qx "WIDTH=950" <<<"$geometry" && grep -qx "HEIGHT=500" <<<"$geometry" ||
    fail "the window is not at (74, 100), 950 x 500 on a 1024 x 768 screen: $(tr '\n' ' ' <<<"$geometry")"
pass "the window fits the 1024 x 768 screen at (74, 100)"

xdotool windowfocus --sync "$(find_window)" key q
wait_for 150 has_ended "$keldar_pid" || fail "keldar did not end after Q"
status=0
wait "$keldar_pid" || status=$?
[ "$status" -eq 0 ] || fail "keldar ended with exit code $status after Q"
[ ! -e "$run/wave" ] || fail "keldar made a wave folder in the current folder"

if grep -v '^keldar: ' "$work/keldar.err"; then fail "stderr holds lines that are not keldar's own"; fi
[ "$(grep -c '^keldar: no sound device' "$work/keldar.err")" -le 1 ] || fail "no sound device was told twice"
[ "$(grep -c '^keldar: recording missing' "$work/keldar.err")" -eq 1 ] || fail "not exactly one missing recording told"
grep -qxF "keldar: recording missing or unreadable: $probe" "$work/keldar.err" ||
    fail "the missing recording is not named with its installed path"
trace_has "recording missing or unreadable: $probe" || fail "the missing recording is not in the trace"
pass "speech came from $prefix/share/keldar/wave/; stderr holds one line per problem and no library chatter"
