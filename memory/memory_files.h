#pragma once
#include <string>

struct Panel;

// Writes "savmem.dat" (header, band records, channels) and the listing "memory.txt".
void SaveMemories(Panel& p);
// Reads "savmem.dat" into the band records, the channels, bandIndex and
// noiseReductionState; creates it, converts an old one or replaces a foreign one first.
void LoadMemories(Panel& p);
// The printable listing of the filled channels.
std::string MemoryListing(const Panel& p);
