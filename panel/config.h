// SPDX-License-Identifier: GPL-3.0-or-later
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

// A transmission longer than this ("txlimit=SECONDS" in keldar.cfg, a line found by
// its word; 0: no limit) is ended.
inline constexpr int kDefaultTransmitLimitSeconds = 600;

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

// The voice keldar.cfg asks for on its line found by the word "voice" (anywhere
// in the file): "voice=recordings" (also the default, without such a line) or
// "voice=speech-dispatcher" (the operator's own speech service). `problem`
// says what was wrong with a line that is neither (the recordings speak then).
enum class VoiceChoice { Recordings, SpeechService };
struct VoiceSetting {
    VoiceChoice choice = VoiceChoice::Recordings;
    std::string problem;
};
VoiceSetting ReadVoiceLine(const std::vector<std::string>& lines);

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
