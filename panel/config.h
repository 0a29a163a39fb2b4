#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Panel;

// Splits a text file into lines at CR LF, CR CR LF, lone CR or lone LF; lines
// longer than 255 characters keep their first 255 (the rest of such a line is
// skipped). Stops after maxLines lines.
std::vector<std::string> SplitLines(const std::string& text, std::size_t maxLines = SIZE_MAX);

// Reads "keldar.cfg" into the configuration values. 1 when the file cannot be
// opened (nothing is changed then), 0 otherwise.
int ReadConfiguration(Panel& p);
