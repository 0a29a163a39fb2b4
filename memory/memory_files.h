// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Writes "savmem.dat" (header, band records, channels) and the listing "memory.txt".
// false, with a line on the error output, when either was not written; nothing is
// written over a savmem.dat that could not be read at start.
bool SaveMemories(Panel& p);
// Reads "savmem.dat" into the band records, the channels, bandIndex and
// noiseReductionState; creates it, converts an old one or replaces a foreign one
// first, keeping a copy of the foreign one. One that exists but cannot be read is
// left alone, and the panel runs on the state it has.
void LoadMemories(Panel& p);
// The printable listing of the filled channels.
std::string MemoryListing(const Panel& p);
