#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Panel;

// Splits a text file into lines at CR LF, CR CR LF, lone CR or lone LF; lines
// longer than maxLength characters keep their first maxLength (the rest of such
// a line is skipped). Stops after maxLines lines.
std::vector<std::string> SplitLines(const std::string& text, std::size_t maxLines = SIZE_MAX,
                                    std::size_t maxLength = 255);

// The highest power any radio here takes; a model's own limit may be lower.
inline constexpr int kHighestPower = 200;

// Reads "keldar.cfg" into the configuration values. 1 when the file cannot be
// opened (nothing is changed then), 0 otherwise. Every value is checked for its
// form and range: one that cannot be read is named on the messages with its
// line number and the example file's value taken instead, and its line number
// is kept in configLinesNotRead (as is a power brought into 5..200 W). Lines
// whose words show that a line above them was lost or added are read by their
// words, not by their number.
int ReadConfiguration(Panel& p);
// A whole configuration file: the given port and speed, then the example file's
// values for every other line, 14 lines with CR LF.
std::string ConfigurationWithDefaults(int port, int speed);
