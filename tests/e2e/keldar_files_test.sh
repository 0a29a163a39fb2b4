#!/usr/bin/env bash
# The real keldar with the files an operator's disk may hold, in a virtual X display:
#  - a savmem.dat with a damaged first line is kept beside its replacement byte for byte;
#  - temporary files a killed save left behind are removed at start;
#  - a second keldar in a running panel's folder exits 1 and leaves the first one's files alone;
#  - keldar.cfg as a FIFO, and as a link to /dev/zero, ends the program at once with a message;
#  - a folder made read-only while it runs: the quit save fails, says so, and the exit code is 1;
#  - a channel line of 70000 bytes: the file is kept byte for byte, stderr names the lost
#    channel, and the channels after it survive;
#  - debug.dat, savmem.dat and memory.txt as links to files outside the folder: the files
#    outside are left alone, the links stay links, and stderr says so;
#  - com3 a link to /dev/tty: refused with a line on stderr.
#
# Environment: BUILD_DIR, SOURCE_DIR. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

require_tools Xvfb xdotool
require_built "$keldar" "$radiosim"
make_work keldar-files

# The read-only case leaves folders the cleanup could not remove.
after_stop_children() { chmod -R u+w "$work" 2>/dev/null || true; }

fail() {
    echo "FAIL: $*"
    display_state
    local log
    for log in "$work"/*/keldar*.log; do
        [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
    exit 1
}
window_of() { find_window; }
starts_with() { head -c "${#2}" "$1" 2>/dev/null | grep -qxF -- "$2"; }

# A panel folder: configuration (port 3) and the recordings.
make_folder() {
    local folder="$work/$1"
    mkdir -p "$folder"
    printf '%s\r\n' com=3 speed=38400 power=50 met=1 tun=1 bandtop=7 powctl=0 dcs=1 \
        sh10m=-100 sh6m=-500 sh2m=-600 sh70c=+5000 relay=0 trace=1 > "$folder/keldar.cfg"
    mkdir -p "$folder/wave"
    echo "$folder"
}

start_radio() {
    (cd "$1" && exec "$radiosim" --model 670 --link com3 </dev/null >radiosim.log 2>&1) &
    children+=($!)
    wait_for 100 test -e "$1/com3" || fail "radiosim made no com3 link in $1"
}

# Starts keldar in a folder (as the user given after it, if any); its pid in keldar_pid.
keldar_pid=""
start_keldar() {
    local folder=$1 log=$2
    shift 2
    (cd "$folder" && SDL_AUDIODRIVER=dummy exec "$@" "$keldar" >"$log" 2>&1) &
    keldar_pid=$!
    children+=("$keldar_pid")
}

# Waits for the keldar given to end within the tenths of a second given; its exit code in ended_with.
ended_with=""
wait_end() {
    wait_for "$2" has_ended "$1" || return 1
    ended_with=0
    wait "$1" || ended_with=$?
}

quit_with_q() {
    local window
    window=$(window_of "$1") || fail "no window of keldar $1"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key q
}

start_display

# ---- a damaged savmem.dat, stale temporaries, and a second panel in the same folder
panel=$(make_folder panel)
{
    printf 'keldar v3.2a 3.5d 61\r\n'
    for band in $(seq 14); do printf '02A014074000B0140740009991\r\n'; done
    for slot in $(seq 0 99); do
        if [ $((slot % 3)) -eq 0 ]; then printf '0212A0%02d074000B0140740009991\r\n' $((slot % 30)); else printf '9\r\n'; fi
    done
} > "$panel/savmem.dat"
cp "$panel/savmem.dat" "$work/damaged-original"
: > "$panel/.keldar-write-Ab12Cd"
: > "$panel/.keldar-write-zz99yy"
start_radio "$panel"
start_keldar "$panel" keldar.log
first=$keldar_pid
wait_for 150 starts_with "$panel/savmem.dat" "KELDAR v3.2a" || fail "the damaged savmem.dat was not replaced"
backups=("$panel"/savmem.dat.bad-*)
[ -f "${backups[0]}" ] || fail "no savmem.dat.bad-* copy was kept"
[ "${#backups[@]}" -eq 1 ] || fail "more than one copy: ${backups[*]}"
[[ $(basename "${backups[0]}") =~ ^savmem\.dat\.bad-[0-9]{8}-[0-9]{6}$ ]] || fail "copy named ${backups[0]}"
cmp -s "${backups[0]}" "$work/damaged-original" || fail "the copy differs from the damaged file"
grep -qF "kept as $(basename "${backups[0]}")" "$panel/keldar.log" || fail "stderr does not name the copy"
pass "damaged savmem.dat kept byte for byte as $(basename "${backups[0]}") and said on stderr"
[ ! -e "$panel/.keldar-write-Ab12Cd" ] && [ ! -e "$panel/.keldar-write-zz99yy" ] ||
    fail "temporary files of a killed save are still there"
pass "stale .keldar-write-* files removed at start"

wait_for 100 window_of "$first" >/dev/null || fail "the first keldar shows no window"
cp "$panel/savmem.dat" "$work/first-savmem"
start_keldar "$panel" keldar-second.log
wait_end "$keldar_pid" 50 || fail "the second keldar in the same folder still runs"
[ "$ended_with" -eq 1 ] || fail "the second keldar ended with $ended_with, not 1"
grep -qi "another keldar" "$panel/keldar-second.log" || fail "the second keldar did not say why it stops"
cmp -s "$panel/savmem.dat" "$work/first-savmem" || fail "the second keldar changed the first one's savmem.dat"
still_running "$first" || fail "the first keldar ended"
pass "second keldar in the folder exits 1 with a message; the first one's savmem.dat is intact"
quit_with_q "$first"
wait_end "$first" 150 || fail "Q did not end the first keldar"
[ "$ended_with" -eq 0 ] || fail "the first keldar ended with $ended_with"
pass "the first keldar still quits with Q, exit code 0"

# ---- a channel line far over any limit: nothing after it is lost
folder=$(make_folder long-line)
{
    printf 'KELDAR v3.2a 3.5d 61\r\n'
    for band in $(seq 14); do printf '02A014074000B0140740009991\r\n'; done
    for slot in $(seq 0 99); do
        case $slot in
            5) head -c 70000 /dev/zero | tr '\0' '0'; printf '\r\n' ;;
            11 | 22 | 33) printf '0212A0%02d074000B0140740009991\r\n' "$slot" ;;
            *) printf '9\r\n' ;;
        esac
    done
} > "$folder/savmem.dat"
cp "$folder/savmem.dat" "$work/long-original"
start_radio "$folder"
start_keldar "$folder" keldar.log
wait_for 150 window_of >/dev/null || fail "keldar with a long channel line shows no window"
# The channels are read once the radio is identified, which may follow the window.
has_backup() { compgen -G "$1/savmem.dat.bad-*" >/dev/null; }
wait_for 150 has_backup "$folder" || fail "the savmem.dat with a long line was not kept"
backups=("$folder"/savmem.dat.bad-*)
[ -f "${backups[0]}" ] || fail "the savmem.dat with a long line was not kept"
cmp -s "${backups[0]}" "$work/long-original" || fail "the copy of the savmem.dat with a long line differs"
wait_for 50 grep -qF "channel 05 was lost" "$folder/keldar.log" || fail "stderr does not name the lost channel 05"
for slot in 11 22 33; do
    grep -qF "0212A0${slot}074000B0140740009991" "$folder/savmem.dat" || fail "channel $slot was dropped"
done
pass "a 70000-byte channel line: kept byte for byte, channel 05 named lost, channels 11, 22, 33 kept"
quit_with_q "$keldar_pid"
wait_end "$keldar_pid" 150 || fail "Q did not end keldar (long line)"

# ---- files of the folder that are links to files elsewhere
folder=$(make_folder links)
mkdir -p "$work/outside"
printf 'outside trace\r\n' > "$work/outside/trace"
cp "$panel/savmem.dat" "$work/outside/savmem"
printf 'outside listing\r\n' > "$work/outside/listing"
cp -r "$work/outside" "$work/outside-before"
ln -s "$work/outside/trace" "$folder/debug.dat"
ln -s "$work/outside/savmem" "$folder/savmem.dat"
ln -s "$work/outside/listing" "$folder/memory.txt"
start_radio "$folder"
start_keldar "$folder" keldar.log
wait_for 150 window_of >/dev/null || fail "keldar with linked files shows no window"
sleep 2
quit_with_q "$keldar_pid"
wait_end "$keldar_pid" 150 || fail "Q did not end keldar (links)"
diff -r "$work/outside" "$work/outside-before" >/dev/null || fail "a file outside the folder was written"
for name in debug.dat savmem.dat memory.txt; do
    [ -L "$folder/$name" ] || fail "$name is no longer a link"
done
grep -qF "no trace is written: debug.dat is a symbolic link" "$folder/keldar.log" || fail "no line for the linked trace"
grep -qF "could not save savmem.dat: savmem.dat is a symbolic link" "$folder/keldar.log" ||
    fail "no line for the linked savmem.dat"
grep -qF "could not save memory.txt: memory.txt is a symbolic link" "$folder/keldar.log" ||
    fail "no line for the linked memory.txt"
pass "linked debug.dat, savmem.dat and memory.txt: nothing outside written, links kept, each told (exit $ended_with)"

# ---- a port entry that leads to the terminal
folder=$(make_folder tty)
ln -s /dev/tty "$folder/com3"
start_keldar "$folder" keldar.log
wait_for 150 window_of >/dev/null || fail "keldar with com3 to /dev/tty shows no window"
wait_for 50 grep -qF "cannot open com3 (a link to /dev/tty)" "$folder/keldar.log" ||
    fail "no line refusing com3 to /dev/tty"
quit_with_q "$keldar_pid"
wait_end "$keldar_pid" 150 || fail "Q did not end keldar (tty)"
pass "com3 to /dev/tty is refused with a line on stderr"

# ---- keldar.cfg that is no file to read
for kind in fifo zero; do
    folder=$(make_folder "cfg-$kind")
    rm "$folder/keldar.cfg"
    if [ "$kind" = fifo ]; then mkfifo "$folder/keldar.cfg"; else ln -s /dev/zero "$folder/keldar.cfg"; fi
    start_keldar "$folder" keldar.log
    wait_end "$keldar_pid" 100 || fail "keldar with keldar.cfg as $kind still runs after 10 s"
    grep -q "keldar.cfg is not a regular file" "$folder/keldar.log" || fail "no message for keldar.cfg as $kind"
    pass "keldar.cfg as $kind: keldar ends at once (exit $ended_with) with a message"
done

# ---- the folder becomes read-only while keldar runs
folder=$(make_folder readonly)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # root writes into any folder; the panel runs as nobody here
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is needed to run as another user"; exit 77; }
    chmod 711 "$work"
    chown -R nobody "$folder"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
start_keldar "$folder" keldar.log "${as_user[@]}"
wait_for 150 has_content "$folder/savmem.dat" || fail "keldar as ${as_user[*]:-$(id -un)} made no savmem.dat"
wait_for 100 window_of "$keldar_pid" >/dev/null || fail "keldar in the read-only case shows no window"
chmod 555 "$folder"
quit_with_q "$keldar_pid"
wait_end "$keldar_pid" 150 || fail "Q did not end keldar in the read-only folder"
chmod 755 "$folder"
[ "$ended_with" -eq 1 ] || fail "the failed quit save gave exit code $ended_with, not 1"
grep -q "could not save savmem.dat" "$folder/keldar.log" || fail "the failed quit save was not reported"
pass "read-only folder at quit: exit code 1 and \"$(grep -m1 'could not save' "$folder/keldar.log")\""

echo "PASS: $passed checks"
