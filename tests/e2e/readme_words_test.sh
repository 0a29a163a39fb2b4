#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The key reference of README.md gives the words as they are heard: every quoted
# phrase of its "What you hear" column is made of the texts of
# scripts/recordings.tsv, one after the other ("six metres" is "six" and
# "metres"), so that a file name ("EF") or a word no recording says fails.
# Needs python3 only.
set -euo pipefail

SOURCE_DIR=${SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
command -v python3 >/dev/null || { echo "SKIP: no python3"; exit 77; }

python3 - "$SOURCE_DIR/README.md" "$SOURCE_DIR/scripts/recordings.tsv" <<'PYEOF'
import re
import sys

readme, tsv = sys.argv[1], sys.argv[2]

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
if len(rows) < 50:
    print(f"FAIL: only {len(rows)} rows found in the key reference")
    failures += 1
if failures:
    sys.exit(1)
print(f"PASS: {phrases} phrases in {len(rows)} rows of the key reference are words the recordings say")
PYEOF
