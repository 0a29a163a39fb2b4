// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The panel's CAT words over Hamlib's rigctld: each command the panel (or the
// relayed program, or a network client) would send a Yaesu radio becomes the
// rigctl requests that do the same on any radio Hamlib drives, and rigctld's
// answers become the answer a Yaesu radio would have given. Pure: no ports.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/models.h"

// What a radio can do, as rigctld's "\dump_state" tells it.
struct HamlibCapabilities {
    int model = 0;                 // Hamlib's model number
    std::uint64_t modes = 0;       // the modes of its receive ranges, as Hamlib's mode bits
    long long topHz = 0;           // the top of its highest receive range
    int maxPowerMw = 0;            // the most its transmit ranges give
    std::vector<int> preampDb;     // preamplifier steps, in dB
    std::vector<int> attenuatorDb; // attenuator steps, in dB
    std::uint64_t getFunctions = 0, setFunctions = 0, getLevels = 0, setLevels = 0;
};

// Reads the lines of a "\dump_state" answer (protocol 0 or 1; key=value lines
// after the fixed part are skipped); none when they are not such an answer.
std::optional<HamlibCapabilities> ReadDumpState(const std::vector<std::string>& lines);
// The panel's model row for a radio behind rigctld: its coverage, bands, power,
// preamplifier, modes and switches as Hamlib offers them; none of the Yaesu menus.
RadioModel ModelOfCapabilities(const HamlibCapabilities& caps);

// One whole answer of rigctld's extended protocol: the values after the echoed
// command (a "Key: " before a value taken off) and the code of its RPRT line.
struct RigctlReply {
    std::vector<std::string> values;
    int code = 0;  // 0 done; Hamlib's error codes are negative
};

// Frames rigctld's bytes into extended answers (each ends with its "RPRT" line).
class RigctlReplyReader {
public:
    void Add(std::string_view bytes);
    // The oldest whole answer; none until one has come whole.
    std::optional<RigctlReply> Take();
    void Clear();
    // Bytes held that are not yet a whole answer.
    std::size_t Held() const { return buffer_.size(); }

private:
    std::string buffer_;
};

enum class CatRouteKind {
    Carried,     // `requests` do it; the answer is formed from their replies
    Answered,    // `answer` is the radio's answer, with no request
    Swallowed,   // nothing to do on this radio (a Yaesu detail of a wider change)
    NotCarried,  // the radio or Hamlib cannot do it: say "na", send nothing
};

// How a query's answer is written from the replies.
enum class CatAnswerForm {
    None, Frequency, Mode, Width, Digit, Scaled, Whole, Preamp, Attenuator, Agc, ToneNumber, Shift,
    Strength, Swr, Fraction255, Power, Tone,
};

struct CatRoute {
    CatRouteKind kind = CatRouteKind::NotCarried;
    std::vector<std::string> requests;  // rigctl lines in the "+" form, without their newline
    std::string letters;                // a query's answer begins with these
    CatAnswerForm form = CatAnswerForm::None;
    int digits = 0;                     // of the answer's value
    int scale = 0;                      // the CAT value of a level's full range
    std::string answer;                 // Answered: with its ";"
};

class CatTranslator {
public:
    // Until capabilities are known, everything the panel asks is tried.
    void TakeCapabilities(const HamlibCapabilities& caps) { caps_ = caps; }
    const std::optional<HamlibCapabilities>& Capabilities() const { return caps_; }
    // What a CAT command (without its ";") becomes.
    CatRoute Route(const std::string& command) const;
    // A command has gone to rigctld: a mode setting changes what the width steps mean.
    void NoteSent(const std::string& command);
    // The CAT answer (with its ";") a route's replies give, "?;" for a query that
    // failed, "" for a setting.
    std::string Answer(const CatRoute& route, const std::vector<RigctlReply>& replies);

private:
    std::optional<HamlibCapabilities> caps_;
    char modeCode_ = '2';  // the radio's mode, as the last setting or answer said: widths depend on it
};
