#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What README.md says is what the programs do:
#  - the key reference gives the words as they are heard: every quoted phrase of
#    its "What you hear" column is made of the texts of scripts/recordings.tsv, one
#    after the other ("six metres" is "six" and "metres"), so that a file name
#    ("EF") or a word no recording says fails;
#  - every letter and function key of its tables is one whose help (H, then the
#    key) the recordings hold;
#  - every command it shows (indented, or in `code`) of keldar, rigseek, radiosim,
#    keldar-make-recordings and the scripts uses only options that program's
#    --help lists (the built programs, when BUILD_DIR has them);
#  - each program's manual page names every option its --help lists, and no
#    option that no program takes;
#  - the key list of help.wav names every key that H then the key explains.
# Needs python3 only.
set -euo pipefail

SOURCE_DIR=${SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
command -v python3 >/dev/null || { echo "SKIP: no python3"; exit 77; }

python3 - "$SOURCE_DIR/README.md" "$SOURCE_DIR/scripts/recordings.tsv" "$SOURCE_DIR" "${BUILD_DIR:-}" <<'PYEOF'
import os
import re
import subprocess
import sys

readme, tsv, source, build = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]

def words(text):
    return [w for w in re.split(r"[\s,;:]+", text.lower()) if w]

texts = set()
for line in open(tsv, encoding="utf-8"):
    name, _, text = line.rstrip("\r\n").partition("\t")
    if text and not text.startswith("[silence"):
        texts.add(tuple(words(text)))
longest = max(len(t) for t in texts)

def said_by_recordings(phrase):
    tokens = words(phrase)
    reachable = [True] + [False] * len(tokens)
    for start in range(len(tokens)):
        if not reachable[start]:
            continue
        for length in range(1, min(longest, len(tokens) - start) + 1):
            if tuple(tokens[start:start + length]) in texts:
                reachable[start + length] = True
    return reachable[-1]

section = open(readme, encoding="utf-8").read().split("\n## Key reference\n", 1)[1].split("\n## ", 1)[0]
rows = [line for line in section.splitlines() if line.startswith("| ") and not line.startswith("| Key |")]
failures = 0
phrases = 0
for row in rows:
    heard = row.rstrip(" |").rsplit(" | ", 1)[1]
    for phrase in re.findall(r'"([^"]+)"', heard):
        phrases += 1
        if not said_by_recordings(phrase):
            print(f'FAIL: "{phrase}" is not what any recordings say, in: {row[:60]}')
            failures += 1
names = {line.split("\t", 1)[0] for line in open(tsv, encoding="utf-8")}
keys = 0
for row in rows:
    for key in re.split(r",\s*", row.split(" | ", 1)[0].lstrip("| ")):
        if re.fullmatch(r"[A-Z]|F[0-9]{1,2}", key):
            keys += 1
            if f"key{key}.wav" not in names:
                print(f"FAIL: the key {key} of the key reference has no help recording key{key}.wav")
                failures += 1

programs = {
    "keldar": os.path.join(build, "platform/keldar"), "rigseek": os.path.join(build, "platform/rigseek"),
    "radiosim": os.path.join(build, "sim/radiosim"),
    "keldar-make-recordings": os.path.join(source, "scripts/make-recordings"),
    "scripts/make-recordings": os.path.join(source, "scripts/make-recordings"),
}
for script in ("demo", "test", "bench", "check-builds"):
    programs["scripts/" + script] = os.path.join(source, "scripts", script)
helps = {}
def help_of(name):
    if name not in helps:
        path = programs[name]
        helps[name] = None
        if os.access(path, os.X_OK):
            done = subprocess.run([path, "--help"], capture_output=True, text=True, timeout=30)
            helps[name] = done.stdout + done.stderr
    return helps[name]
text = open(readme, encoding="utf-8").read()
commands = [l.strip() for l in text.splitlines() if l.startswith("    ") and not l.startswith("     ")]
commands += re.findall(r"`([^`]+)`", text)
checked = 0
for command in commands:
    words_of = command.split("#", 1)[0].split()
    if not words_of:
        continue
    program = words_of[0]
    if program not in programs:
        continue
    usage = help_of(program)
    if usage is None:
        continue
    checked += 1
    for option in words_of[1:]:
        option = option.split("=", 1)[0]
        if option.startswith("--") and option not in ("--help", "--version") and option not in usage:
            print(f"FAIL: README shows '{command}', but {program} --help has no {option}")
            failures += 1
if checked < 8:
    print(f"FAIL: only {checked} commands of the README could be checked")
    failures += 1
print(f"{keys} keys of the tables have their help; {checked} commands use only options their --help lists")
option_pattern = re.compile(r"(?<![\w-])--[a-z][a-z-]*")
pages = {"keldar": "keldar", "rigseek": "rigseek", "radiosim": "radiosim",
         "keldar-make-recordings": "keldar-make-recordings"}
usages = {name: help_of(name) for name in pages}
if all(usage is not None for usage in usages.values()):
    taken = set().union(*(option_pattern.findall(usage) for usage in usages.values()))
    for name, page in pages.items():
        named = set(option_pattern.findall(open(os.path.join(source, "doc", page + ".1"),
                                                encoding="utf-8").read().replace("\\-", "-")))
        for option in sorted(set(option_pattern.findall(usages[name])) - named):
            print(f"FAIL: {name} --help lists {option}, but doc/{page}.1 does not")
            failures += 1
        for option in sorted(named - taken):
            print(f"FAIL: doc/{page}.1 names {option}, which no program's --help lists")
            failures += 1

recorded = dict(line.rstrip("\r\n").split("\t", 1) for line in open(tsv, encoding="utf-8") if "\t" in line)
help_list = recorded["help.wav"]
# How the key list names the keys whose help is not a single letter or function key.
named_as = {"digits": "digit", "point": "point", "enter": "Enter", "space": "Space",
            "updown": "Up and down", "leftright": "Left and right", "page": "Page up",
            "plusminus": "Plus and minus", "escape": "Escape", "rate": "Home and End",
            "backspace": "Backspace", "ctrl": "Control"}
for name in sorted(recorded):
    key = re.fullmatch(r"key(.+)\.wav", name)
    if not key or key.group(1) in ("ignored", "other"):
        continue
    key = key.group(1)
    if re.fullmatch(r"[A-Z]|F[0-9]{1,2}", key):
        found = re.search(r"(?:^|[.;] )" + key + ",", help_list)
    elif key in named_as:
        found = named_as[key] in help_list
    else:
        print(f"FAIL: {name} explains a key this test does not know how help.wav names")
        failures += 1
        continue
    if not found:
        print(f"FAIL: help.wav, the list of every key, does not name the key of {name}")
        failures += 1

if len(rows) < 50:
    print(f"FAIL: only {len(rows)} rows found in the key reference")
    failures += 1
if failures:
    sys.exit(1)
print(f"PASS: {phrases} phrases in {len(rows)} rows of the key reference are words the recordings say")
PYEOF
