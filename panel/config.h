#pragma once
#include <string>
#include <vector>

struct Panel;

// Splits a text file into lines at CR LF, lone CR or lone LF; lines longer than
// 255 characters keep their first 255 (the rest of such a line is skipped).
std::vector<std::string> SplitLines(const std::string& text);

// Reads "keldar.cfg" into the configuration values. 1 when the file cannot be
// opened (nothing is changed then), 0 otherwise.
int ReadConfiguration(Panel& p);
