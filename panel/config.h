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

// Where keldar.cfg line 15 ("rigctld=4532", "rigctld=ADDRESS:PORT") puts the network
// endpoint: the loopback address unless another IPv4 address is given; port 0, an
// empty or missing line switch it off. `problem` says what was wrong with a line that
// is neither (the endpoint is off then).
struct EndpointSetting {
    std::string address = "127.0.0.1";
    int port = 0;
    std::string problem;
};
EndpointSetting ReadEndpointLine(const std::string& line);

// Reads "keldar.cfg" into the configuration values. 1 when the file cannot be
// opened (nothing is changed then), 0 otherwise.
int ReadConfiguration(Panel& p);
