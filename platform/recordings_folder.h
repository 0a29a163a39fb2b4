// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// The folder keldar and rigseek speak from, ending in "/": wave/ in the current
// folder when there is one (any letter case), so that one's own recordings win;
// else the recordings installed with the program, share/keldar/wave/ beside the
// bin/ folder that holds `programFile`.
std::string RecordingsFolderFor(const std::string& programFile);
// The same for the running program (found through /proc/self/exe).
std::string RecordingsFolder();
// The recordings installed with the program, share/keldar/wave/ beside the bin/
// folder that holds `programFile` ("" when that is unknown), ending in "/".
std::string InstalledRecordingsFolderFor(const std::string& programFile);
// The same for the running program.
std::string InstalledRecordingsFolder();
// The table of phrases installed with the program (share/keldar/recordings.tsv,
// beside the installed recordings): the words of each recording.
std::string InstalledPhraseTable();
