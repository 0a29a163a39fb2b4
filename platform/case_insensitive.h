// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <vector>

// Names of the entries of `dir` ("." and ".." left out); empty when it cannot be read.
std::vector<std::string> DirectoryEntries(const std::string& dir);

// The entry of `dir` called `name` without regard to ASCII letter case: `name`
// itself when it exists, else the first match found by scanning; nothing if none.
std::optional<std::string> FindEntryIgnoringCase(const std::string& dir, const std::string& name);

// `path` ('/'-separated) with every component replaced by the existing entry that
// matches it without regard to ASCII letter case ("wave/5.wav" -> "WAVE/5.WAV");
// nothing when some component has no match.
std::optional<std::string> ResolvePathIgnoringCase(const std::string& path);

// Where `path` should be written: the existing file it matches without regard to
// letter case, else `path` with its folders resolved and its last name as given.
std::string PathForWriting(const std::string& path);
