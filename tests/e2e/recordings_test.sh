#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Generates the recordings folder with scripts/make-recordings and checks that
# it is complete and fit to play: every name the programs say, each a 16-bit
# mono PCM WAV at 22050 Hz, speech clipped and evenly loud, "delay" a short
# silence; that the script skips what is up to date and rebuilds the rest; and
# that --rate makes a faster folder (prints how long "14.074 MHz" lasts).
# Exit 77 (skipped) only when espeak-ng or sox are missing and cannot be installed.
set -euo pipefail

SOURCE_DIR=${SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
maker=$SOURCE_DIR/scripts/make-recordings
list=$SOURCE_DIR/scripts/recordings.tsv

# Every recording the panel and the finder play, written out here on purpose:
# a line dropped from, or misspelled in, the list must not go unnoticed.
expected_names=(
  0 1 2 3 4 5 6 7 8 9
  10 12 15 17 20 30 40 60 70 80 160 21 point
  mhz khz hz watts metres centimetres wpm bw s 5db 10db 15db 20db 30db 40db 60db SWR gt5 alc
  lsb usb cw am fm nar c4fm
  preamp at nb nr notch cod cop co spc bkin vox mon micgain lev ks agc
  tuner tune atu beep af rf Power
  on off ok invalid nopoint nodigits toomany outside wrong na is both max min un fast mid slow auto
  band bank channel freq sch gch ncs EF mn mp options mode split swop tx rx txmaybe txtimeout repeater
  vfoa vfob dcs ctcss ec ecd extcm ton nc
  keldar cfgnf connected noid quit help delay ftx
  fmrv fmrs fcps radiofound rnf speed baud cfuep
  cancel ended nothing nodelete tuning helpkey
  keyA keyB keyC keyD keyE keyF keyG keyH keyI keyJ keyK keyL keyM keyN keyO keyP keyQ keyR keyS keyT
  keyU keyV keyW keyX keyZ keydigits keypoint keyenter keyspace keyupdown keyleftright keypage
  keyplusminus keyescape keybackspace keyctrl keyignored keyother
  keyF1 keyF2 keyF3 keyF4 keyF5 keyF6 keyF7 keyF8 keyF9 keyF10 keyF11 keyF12
  portnf portperm portbusy portfail relayfail noanswer unreadable cfgline
  running nodisplay notsaved cfgfile created notwritten port
  minus onerate keyrate nospeechd nospeechbuilt
)

have_tools() { command -v espeak-ng >/dev/null && command -v sox >/dev/null && command -v soxi >/dev/null; }
if ! have_tools && [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: espeak-ng and sox are missing and cannot be installed without root"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$(( failures + 1 )); }

if ! bash "$maker" "$work/wave" > "$work/first.log" 2>&1; then
  have_tools || { echo "SKIP: espeak-ng and sox could not be installed"; exit 77; }
  cat "$work/first.log"
  fail "make-recordings failed"
  exit 1
fi

# --- the list against the names the programs use -------------------------
mapfile -t listed < <(cut -f1 "$list")
declare -A in_list=()
for name in "${listed[@]}"; do in_list[$name]=1; done
declare -A expected=()
for name in "${expected_names[@]}"; do
  expected[$name.wav]=1
  [[ -n ${in_list[$name.wav]:-} ]] || fail "$name.wav is missing from recordings.tsv"
done
for name in "${listed[@]}"; do
  [[ -n ${expected[$name]:-} ]] || fail "recordings.tsv lists $name, which no program plays"
done
[[ ${#listed[@]} -eq ${#expected_names[@]} ]] ||
  fail "recordings.tsv has ${#listed[@]} lines for ${#expected_names[@]} recordings"

# --- every file: format, length, clipping, level --------------------------
# The first 36 bytes of a plain PCM WAV: RIFF, WAVE, a 16-byte fmt chunk of
# format 1 (not the extensible header), 1 channel, 22050 Hz, 16 bits.
header_fields() { od -A n -t u4 -j 16 -N 12 "$1" | tr -s ' '; od -A n -t u2 -j 20 -N 4 "$1" | tr -s ' '; od -A n -t u2 -j 34 -N 2 "$1" | tr -s ' '; }
expected_header=$(printf ' 16 65537 22050\n 1 1\n 16')

within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }
peaks=()
loudness=()
for name in "${expected_names[@]}"; do
  file=$work/wave/$name.wav
  [[ -s $file ]] || { fail "$name.wav was not written"; continue; }
  [[ $(head -c 4 "$file") == RIFF && $(head -c 12 "$file" | tail -c 4) == WAVE ]] ||
    fail "$name.wav is not a RIFF WAVE file"
  [[ $(header_fields "$file") == "$expected_header" ]] ||
    fail "$name.wav header is not plain 16-bit mono PCM at 22050 Hz: $(header_fields "$file" | tr '\n' ' ')"
  info=$(soxi "$file")
  grep -q '^Channels *: 1$' <<< "$info" || fail "$name.wav is not mono"
  grep -q '^Sample Rate *: 22050$' <<< "$info" || fail "$name.wav is not 22050 Hz"
  grep -q '^Sample Encoding: 16-bit Signed Integer PCM$' <<< "$info" || fail "$name.wav is not 16-bit PCM"
  duration=$(soxi -D "$file")
  peak=$(sox "$file" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
  case $name in
    delay)
      within "$duration" 0.050 0.080 || fail "delay.wav lasts $duration s, not about 60 ms"
      [[ $peak == -inf ]] || fail "delay.wav is not silent (peak $peak dB)"
      continue ;;
    help) within "$duration" 10 120 || fail "help.wav lasts $duration s" ;;
    key*|helpkey) within "$duration" 0.5 20 || fail "$name.wav lasts $duration s" ;;
    *) within "$duration" 0.1 3.0 || fail "$name.wav lasts $duration s" ;;
  esac
  # Trimming again at the script's silence level (0.3 % of full scale: the soft
  # tail of an "f" made quieter by the loudness match stays above it) may shorten
  # a clipped file by its few ms of padding only.
  trimmed=$(sox "$file" -n silence 1 0.001 0.3% reverse silence 1 0.001 0.3% reverse stat 2>&1 |
            awk '/^Length/ { print $3 }')
  within "$(awk -v a="$duration" -v b="${trimmed:-0}" 'BEGIN { print a - b }')" 0 0.040 ||
    fail "$name.wav carries $duration - ${trimmed:-0} s of silence at its ends"
  peaks+=("$peak")
  loudness+=("$(sox "$file" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')")
done

highest=$(printf '%s\n' "${peaks[@]}" | sort -g | tail -n 1)
within "$highest" -12 -0.1 || fail "loudest peak $highest dB is clipped or too quiet"
quietest=$(printf '%s\n' "${loudness[@]}" | sort -g | head -n 1)
loudest=$(printf '%s\n' "${loudness[@]}" | sort -g | tail -n 1)
within "$(awk -v a="$loudest" -v b="$quietest" 'BEGIN { print a - b }')" 0 2 ||
  fail "RMS loudness ranges from $quietest to $loudest dB, more than 2 dB apart"
echo "loudness: RMS from $quietest to $loudest dB, peaks up to $highest dB"

# Different words must give different files (catches one sound copied everywhere).
distinct_texts=$(cut -f2 "$list" | sort -u | wc -l)
distinct_files=$(for name in "${expected_names[@]}"; do md5sum < "$work/wave/$name.wav"; done | sort -u | wc -l)
[[ $distinct_files -eq $distinct_texts ]] ||
  fail "$distinct_files different files for $distinct_texts different texts"

# --- up-to-date files are kept, stale or missing ones remade ---------------
# On a copy, so that the source tree's timestamps stay untouched.
mkdir "$work/copy"
cp "$maker" "$list" "$work/copy/"
copy_maker=$work/copy/make-recordings
bash "$copy_maker" "$work/copy/wave" > /dev/null
snapshot() { (cd "$1" && stat -c '%n %.9Y %s' ./*.wav); }
written() {
  sed -n -e 's/^make-recordings: \([0-9]*\) of [0-9]* recordings written.*/\1/p' \
    -e 's/^make-recordings: all [0-9]* recordings in .* up to date$/0/p'
}

before=$(snapshot "$work/copy/wave")
[[ $(bash "$copy_maker" "$work/copy/wave" | written) == 0 ]] || fail "a second run wrote files again"
[[ $(snapshot "$work/copy/wave") == "$before" ]] || fail "a second run changed files"

rm "$work/copy/wave/5.wav"
: > "$work/copy/wave/point.wav"
[[ $(bash "$copy_maker" "$work/copy/wave" | written) == 2 ]] || fail "a missing and an empty file were not both remade"
cmp -s "$work/copy/wave/5.wav" "$work/wave/5.wav" || fail "the remade 5.wav differs from a fresh one"
cmp -s "$work/copy/wave/point.wav" "$work/wave/point.wav" || fail "the remade point.wav differs from a fresh one"
others() { grep -v -e '^\./5\.wav ' -e '^\./point\.wav '; }
[[ $(snapshot "$work/copy/wave" | others) == "$(others <<< "$before")" ]] ||
  fail "remaking two files touched others"

touch "$work/copy/recordings.tsv"
[[ $(bash "$copy_maker" "$work/copy/wave" | written) == "${#expected_names[@]}" ]] ||
  fail "a changed list did not remake every file"
[[ -z $(find "$work/copy/wave" -name '.*' -type f) ]] || fail "temporary files were left in the folder"

# --- the speaking rate --------------------------------------------------------
sentence_length() {
  local total=0 word
  for word in 1 4 point 0 7 4 mhz; do total=$(awk -v a="$total" -v b="$(soxi -D "$1/$word.wav")" 'BEGIN { print a + b }'); done
  echo "$total"
}
(cd "$work" && bash "$maker" --rate 300 > /dev/null) || fail "make-recordings --rate 300 failed"
[[ $(cat "$work/wave/make-recordings.settings" 2>/dev/null) == "rate=300 voice=en-us" ]] ||
  fail "the folder does not keep its rate and voice"
slow=$(sentence_length "$work/copy/wave")
fast=$(sentence_length "$work/wave")
echo "\"14.074 MHz\" lasts $slow s at 175 words a minute, $fast s at 300"
within "$fast" 0 1.9 || fail "\"14.074 MHz\" lasts $fast s at --rate 300, not under 1.9 s"
[[ $(cd "$work" && bash "$maker" --rate 300 | written) == 0 ]] || fail "a second run at the same rate wrote files again"
[[ $(bash "$maker" --rate=450 --voice en-gb "$work/wave" | written) == "${#expected_names[@]}" ]] ||
  fail "another rate and voice did not remake every file"

# A run at another rate that stops part way leaves no claim that the folder is
# all at the old one: the next run at the old rate makes every file again. The
# failing line stands in for an interrupted run, the list's time kept as it was.
cp -p "$work/copy/recordings.tsv" "$work/copy/list.kept"
printf 'unsayable.wav\t,\n' >> "$work/copy/recordings.tsv"
bash "$copy_maker" --rate 300 "$work/copy/wave" > /dev/null 2>&1 && fail "a recording of silence was accepted"
cp -p "$work/copy/list.kept" "$work/copy/recordings.tsv"
rm -f "$work/copy/wave/unsayable.wav"
[[ $(bash "$copy_maker" "$work/copy/wave" | written) == "${#expected_names[@]}" ]] ||
  fail "after a failed run at another rate, the old rate did not remake every file"

# --- refusals ---------------------------------------------------------------
for option in "--rate 20" "--rate fast" "--rate" "--voice zzvoice" "--voice ../x"; do
  # shellcheck disable=SC2086  # the option and its value are two words
  bash "$maker" $option "$work/refused" > /dev/null 2>&1 && fail "make-recordings $option was accepted"
done
[[ ! -e $work/refused ]] || fail "a refused option still created its folder"
printf 'broken line without a tab\n' >> "$work/copy/recordings.tsv"
bash "$copy_maker" "$work/copy/bad" > /dev/null 2>&1 && fail "a malformed list line was accepted"
sed -i '$d' "$work/copy/recordings.tsv"
printf 'point.wav\tpoint again\n' >> "$work/copy/recordings.tsv"
bash "$copy_maker" "$work/copy/bad" > /dev/null 2>&1 && fail "a name listed twice was accepted"
[[ ! -e $work/copy/bad ]] || fail "a rejected list still created its folder"
sed -i '$d' "$work/copy/recordings.tsv"

# Without espeak-ng and without root, the script names the install command and fails.
mkdir "$work/bin"
for tool in dirname basename sox; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\necho 1000\n' > "$work/bin/id" && chmod +x "$work/bin/id"
if PATH=$work/bin "$(command -v bash)" "$copy_maker" "$work/copy/none" > "$work/none.log" 2>&1; then
  fail "a run without espeak-ng succeeded"
fi
grep -qF 'apt-get install -y espeak-ng sox' "$work/none.log" || fail "no install line printed: $(cat "$work/none.log")"
[[ ! -e $work/copy/none ]] || fail "a run without espeak-ng created its folder"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS: ${#expected_names[@]} recordings complete, clipped and evenly loud"
