// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/config.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/radio_setting.h"
#include "panel/text.h"

namespace {

constexpr std::size_t kLineLimit = 255;
constexpr std::size_t kConfigLines = 14;
// rigseek keeps up to 19 lines; a line added or lost above the last one still
// leaves every value findable among them.
constexpr std::size_t kLinesLookedAt = 19;
// Enough for the lines looked at with room for overlong ones; nothing beyond is read.
constexpr std::size_t kConfigReadLimit = 64 * 1024;
const std::string kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kLowestPower = 5;

// The speeds the Linux serial driver can be set to.
constexpr int kSerialSpeeds[] = {300,    600,     1200,    1800,    2400,    4800,    9600,    19200,
                                 38400,  57600,   115200,  230400,  460800,  500000,  576000,  921600,
                                 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

bool IsSerialSpeed(int speed) {
    return std::find(std::begin(kSerialSpeeds), std::end(kSerialSpeeds), speed) != std::end(kSerialSpeeds);
}

int NearestSerialSpeed(int speed) {
    int nearest = kSerialSpeeds[0];
    for (int offered : kSerialSpeeds)
        if (std::llabs(static_cast<long long>(offered) - speed) < std::llabs(static_cast<long long>(nearest) - speed))
            nearest = offered;
    return nearest;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (Lower(c) >= 'a' && Lower(c) <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithWord(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(line[i]) != word[i]) return false;
    return line.size() == word.size() || !IsLetter(line[word.size()]);
}

std::string_view Trimmed(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Editors leave blanks and tabs after a value; the rules that count characters
// from the end of a line see the line without them.
std::string WithoutTrailingBlanks(const std::string& line) {
    std::size_t end = line.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

// The digits at the end of the line ("" when it does not end in one).
std::string TrailingDigits(const std::string& rawLine) {
    const std::string line = WithoutTrailingBlanks(rawLine);
    std::size_t start = line.size();
    while (start > 0 && IsDigit(line[start - 1])) --start;
    return line.substr(start);
}

// A line in quotes for a message, cut to a length that fits one.
std::string Quoted(std::string_view line) {
    std::string quoted;
    quoted.reserve(42);
    quoted.push_back('"');
    quoted.append(line.substr(0, 40));
    quoted.push_back('"');
    return quoted;
}

// One line of the file, with the value as its words leave it: the text after
// the line's own word or after its "=", blanks and one "=" or ":" removed.
struct LineInput {
    std::string line;
    std::string value;
};

// The reading of one line: false when its value cannot be read at all. `adjusted`
// says how a value read but outside its range was brought into it.
using LineReader = bool (*)(Panel& p, const LineInput& in, std::string& adjusted);

// "on", "yes" or "true" for 1, "off", "no" or "false" for 0, in any letter case.
bool SwitchWord(std::string_view value, int& out) {
    std::string word(value);
    for (char& c : word) c = Lower(c);
    for (const char* on : {"on", "yes", "true"})
        if (word == on) return out = 1, true;
    for (const char* off : {"off", "no", "false"})
        if (word == off) return out = 0, true;
    return false;
}

// A value of one digit within 0..highest, from its fixed character or as the value
// (a switch, highest 1, also as a word: "trace=on").
bool DigitFrom(const LineInput& in, int at, int highest, int& out) {
    auto take = [&](char c) {
        if (!IsDigit(c) || c - '0' > highest) return false;
        out = c - '0';
        return true;
    };
    const std::string fixed = Mid(in.line, at, 2);
    // A second digit shows a number ("dcs=10"), not the one-digit value.
    if (!fixed.empty() && !(fixed.size() == 2 && IsDigit(fixed[1])) && take(fixed[0])) return true;
    const std::string_view value = in.value;
    if (highest == 1 && SwitchWord(value, out)) return true;
    if (value.empty() || (value.size() > 1 && value[1] != ' ' && value[1] != '\t')) return false;
    return take(value[0]);
}

// A switch (0 or 1, or a word) read as DigitFrom reads it.
bool SwitchFrom(const LineInput& in, int at, bool& on) {
    int digit = 0;
    if (!DigitFrom(in, at, 1, digit)) return false;
    on = digit == 1;
    return true;
}

bool ReadPort(const LineInput& in, int lowest, int& out) {
    std::string digits = TrailingDigits(in.line);
    if (digits.empty()) return false;
    // "-1" or "3.5" is no port number; their last digits would open a port not asked for.
    const std::string before = WithoutTrailingBlanks(in.line);
    const std::size_t start = before.size() - digits.size();
    if (start > 0 && (before[start - 1] == '-' || before[start - 1] == '.')) return false;
    int port = WholeNumberOf(digits);
    if (port < lowest || port > 256) return false;
    out = port;
    return true;
}

bool ReadRadioPort(Panel& p, const LineInput& in, std::string&) { return ReadPort(in, 1, p.config.comPort); }
bool ReadRelayPort(Panel& p, const LineInput& in, std::string&) { return ReadPort(in, 0, p.config.relayPort); }

// A whole number followed by nothing but blanks and, optionally, one of `units`.
bool NumberWithUnit(std::string_view text, std::initializer_list<std::string_view> units, double& out) {
    text = Trimmed(text);
    std::size_t end = 0;
    if (end < text.size() && text[end] == '-') ++end;
    const std::size_t digitsFrom = end;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) ++end;
    if (end == digitsFrom || !IsDigit(text[digitsFrom])) return false;
    std::string rest(Trimmed(text.substr(end)));
    for (char& c : rest) c = Lower(c);
    if (!rest.empty() && std::find(units.begin(), units.end(), rest) == units.end()) return false;
    out = NumberOf(text.substr(0, end));
    return true;
}

bool ReadSpeed(Panel& p, const LineInput& in, std::string& adjusted) {
    double speed = 0;
    const std::initializer_list<std::string_view> units = {"baud", "bd", "bps", "bit/s"};
    if (!NumberWithUnit(Mid(in.line, 7), units, speed) && !NumberWithUnit(in.value, units, speed)) return false;
    if (speed < 1 || speed > 1e7) return false;
    p.config.baudRate = static_cast<int>(std::lround(speed));
    if (!IsSerialSpeed(p.config.baudRate)) {
        const int nearest = NearestSerialSpeed(p.config.baudRate);
        adjusted = "speed " + std::to_string(p.config.baudRate) + " is not a speed the serial port offers; " +
                   std::to_string(nearest) + " is used instead";
        p.config.baudRate = nearest;
    }
    return true;
}

// The power as the operator wrote it ("100", "100W", "100 watts"); a value outside
// what any radio here takes is the nearest one that is.
bool ReadPower(Panel& p, const LineInput& in, std::string& adjusted) {
    double watts = 0;
    const std::initializer_list<std::string_view> units = {"w", "watt", "watts"};
    // The value after the word; a line without one by its last three characters.
    if (!NumberWithUnit(in.value, units, watts) && !NumberWithUnit(Right(WithoutTrailingBlanks(in.line), 3), units, watts))
        return false;
    const int asked = watts > 1e6 ? 1000000 : watts < -1e6 ? -1000000 : static_cast<int>(watts + (watts < 0 ? -0.5 : 0.5));
    p.settings.txPower = std::clamp(asked, kLowestPower, kHighestPower);
    if (p.settings.txPower != asked)
        adjusted = "power " + std::to_string(asked) + " W is outside " + std::to_string(kLowestPower) + " to " +
                   std::to_string(kHighestPower) + " W; " + std::to_string(p.settings.txPower) + " W is used instead";
    p.config.txPowerConfigured = p.settings.txPower;
    return true;
}

bool ReadMeter(Panel& p, const LineInput& in, std::string&) { return DigitFrom(in, 5, 2, p.config.meterSelection); }
bool ReadTuner(Panel& p, const LineInput& in, std::string&) {
    int digit = 0;
    if (!DigitFrom(in, 5, 3, digit)) return false;
    p.config.tunerState = static_cast<TunerState>(digit);
    return true;
}
bool ReadPowerControl(Panel& p, const LineInput& in, std::string&) { return SwitchFrom(in, 8, p.config.powerControl); }
bool ReadDcs(Panel& p, const LineInput& in, std::string&) { return SwitchFrom(in, 5, p.config.dcsAllowed); }
bool ReadTrace(Panel& p, const LineInput& in, std::string&) { return SwitchFrom(in, 7, p.config.traceEnabled); }

bool ReadBandCoverage(Panel& p, const LineInput& in, std::string&) {
    auto known = [](std::string_view c) { return c.size() == 1 && std::string_view("1627").find(c) != std::string_view::npos; };
    std::string coverage = Mid(in.line, 9, 1);
    if (!known(coverage)) coverage = in.value;
    if (!known(coverage)) return false;
    p.config.bandCoverage = coverage;
    return true;
}

// A shift in kHz: its direction at a fixed character, then its digits; or, as
// the value, an optional sign and the digits.
bool ReadShift(const LineInput& in, int signAt, int length, bool& minus, std::string& shift) {
    const std::string sign = Mid(in.line, signAt, 1);
    const std::string fixed = Mid(in.line, signAt + 1, length);
    // A digit right after the field shows a longer number, which the field would cut.
    const std::string after = Mid(in.line, signAt + 1 + length, 1);
    if (sign.size() == 1 && std::string_view("-+= ").find(sign[0]) != std::string_view::npos &&
        IsAllDigits(Trimmed(fixed)) && !(after.size() == 1 && IsDigit(after[0]))) {
        minus = sign == "-";
        shift = fixed;  // used as it stands, blanks included
        return true;
    }
    std::string_view value = in.value;
    const bool down = !value.empty() && value[0] == '-';
    if (!value.empty() && (value[0] == '-' || value[0] == '+')) value.remove_prefix(1);
    if (!IsAllDigits(value) || value.size() > static_cast<std::size_t>(length)) return false;
    minus = down;
    shift = std::string(value);
    return true;
}

bool Read10m(Panel& p, const LineInput& in, std::string&) { return ReadShift(in, 7, 3, p.config.shift10mMinus, p.config.shift10m); }
bool Read6m(Panel& p, const LineInput& in, std::string&) { return ReadShift(in, 6, 3, p.config.shift6mMinus, p.config.shift6m); }
bool Read2m(Panel& p, const LineInput& in, std::string&) { return ReadShift(in, 6, 3, p.config.shift2mMinus, p.config.shift2m); }
bool Read70cm(Panel& p, const LineInput& in, std::string&) {
    return ReadShift(in, 7, 4, p.config.shift70cmMinus, p.config.shift70cm);
}

struct LineRule {
    const char* word;     // the word the example file gives the line
    const char* what;     // the value, for messages
    LineReader read;
    const char* example;  // the example file's line, read instead of one that cannot be
};

const std::array<LineRule, kConfigLines> kRules = {{
    {"com", "the radio's port, 1 to 256", ReadRadioPort, ""},
    {"speed", "the serial speed", ReadSpeed, "speed=38400"},
    {"power", "the power in watts", ReadPower, "power=100"},
    {"metr", "the meter setting, 0 to 2", ReadMeter, "metr1"},
    {"tune", "the tuner setting, 0 to 3", ReadTuner, "tune1"},
    {"bandcov", "the top band, 1, 6, 2 or 7", ReadBandCoverage, "bandcov=7"},
    {"powerct", "power control, 0 or 1", ReadPowerControl, "powerct0"},
    {"dcs", "DCS allowed, 0 or 1", ReadDcs, "dcs=1"},
    {"10m", "the 10 m shift in kHz", Read10m, "10m=  -100"},
    {"6m", "the 6 m shift in kHz", Read6m, "6m=  -500"},
    {"2m", "the 2 m shift in kHz", Read2m, "2m=  -600"},
    {"70cm", "the 70 cm shift in kHz", Read70cm, "70cm= +5000"},
    {"relay", "the relay port, 0 to 256", ReadRelayPort, "relay=0"},
    {"trace", "the trace switch, 0 or 1", ReadTrace, "trace=0"},
}};
// Words of lines that follow the fourteen, known so that they are not taken for
// one of them.
constexpr std::array<const char*, 4> kLaterWords = {"rigctld", "txlimit", "voice", "radio"};
constexpr int kTransmitLimitWord = static_cast<int>(kConfigLines) + 1;
constexpr int kRadioWord = static_cast<int>(kConfigLines) + 3;
constexpr int kLongestTransmitLimit = 24 * 60 * 60;
// The lines after the fourteen are found by their word alone: they tell nothing of lines lost or added.
bool PlacedByWordAlone(int word) { return word >= static_cast<int>(kRules.size()); }

// The index of the rule whose word the line begins with, or -1. Longer words
// first: "powerct0" is power control, not power.
int WordOf(const std::string& line) {
    int found = -1;
    std::size_t length = 0;
    auto consider = [&](const char* word, int index) {
        const std::size_t size = std::string_view(word).size();
        if (size > length && StartsWithWord(line, word)) found = index, length = size;
    };
    for (std::size_t i = 0; i < kRules.size(); ++i) consider(kRules[i].word, static_cast<int>(i));
    for (std::size_t i = 0; i < kLaterWords.size(); ++i) consider(kLaterWords[i], static_cast<int>(kRules.size() + i));
    return found;
}

std::string ValueAfter(const std::string& line, int word) {
    std::string_view rest;
    if (word >= 0) {
        const char* text = word < static_cast<int>(kRules.size()) ? kRules[word].word : kLaterWords[word - kRules.size()];
        rest = std::string_view(line).substr(std::string_view(text).size());
    } else if (std::size_t equals = line.find('='); equals != std::string::npos) {
        rest = std::string_view(line).substr(equals);
    }
    rest = Trimmed(rest);
    if (!rest.empty() && (rest[0] == '=' || rest[0] == ':')) rest = Trimmed(rest.substr(1));
    return std::string(rest);
}

// Which file line holds each of the fourteen values. Lines carrying a word of
// their own line number stay where they are; a line carrying another line's word
// shows lines lost or added above it, and the lines after it follow it.
struct Placement {
    std::array<int, kConfigLines> fileLine{};  // 0-based index into the file's lines, -1 for none
    std::vector<std::string> notes;            // how the file's lines were found moved
};

Placement PlaceLines(const std::vector<std::string>& lines) {
    Placement placed;
    placed.fileLine.fill(-1);
    int shift = 0;  // value line minus file line, as the latest word showed it
    std::array<bool, kConfigLines> byWord{};
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const int word = WordOf(lines[i]);
        if (PlacedByWordAlone(word)) continue;
        if (word >= 0 && word - i != shift) {
            placed.notes.push_back("keldar.cfg line " + std::to_string(i + 1) + " holds what belongs on line " +
                                   std::to_string(word + 1) + " (" + Quoted(lines[i]) + "): a line is " +
                                   (word > i + shift ? "missing" : "added") +
                                   " above it, so it and the lines after it are read as line " +
                                   std::to_string(word + 1) + " on");
            shift = word - i;
        }
        const int valueLine = i + shift;
        if (valueLine < 0 || valueLine >= static_cast<int>(kConfigLines)) continue;
        // A line with the value's own word wins over one without that came first.
        if (placed.fileLine[valueLine] < 0 || (word == valueLine && !byWord[valueLine])) {
            if (const int displaced = placed.fileLine[valueLine]; displaced >= 0)
                placed.notes.push_back("keldar.cfg line " + std::to_string(displaced + 1) + " (" +
                                       Quoted(lines[displaced]) + ") is not read: line " + std::to_string(i + 1) +
                                       " holds that value with its word");
            placed.fileLine[valueLine] = i;
            byWord[valueLine] = word == valueLine;
        }
    }
    return placed;
}

// Reads the example file's line in place of the file's; what was taken, for messages.
std::string TakeExample(Panel& p, std::size_t index) {
    const LineRule& rule = kRules[index];
    if (index == 0) {
        p.config.comPort = 0;
        return "no radio port is opened";
    }
    std::string unused;
    rule.read(p, LineInput{rule.example, ValueAfter(rule.example, WordOf(rule.example))},
              unused);
    return Quoted(rule.example) + " is used instead";
}

void TakeInstead(Panel& p, std::size_t index, int lineNumber, const std::string& why) {
    const std::string taken = TakeExample(p, index);
    ReportProblem(p, "keldar.cfg line " + std::to_string(lineNumber) + ": " + why + "; " + taken);
    p.config.configLinesNotRead.push_back(lineNumber);  // said as the message names it
}

void ReadLine(Panel& p, std::size_t index, const std::vector<std::string>& lines, int fileLine) {
    const LineRule& rule = kRules[index];
    if (fileLine < 0) {
        TakeInstead(p, index, static_cast<int>(index) + 1, std::string("no line holds ") + rule.what);
        return;
    }
    const std::string& line = lines[static_cast<std::size_t>(fileLine)];
    const int word = WordOf(line);
    LineInput in{line, ValueAfter(line, word)};
    std::string adjusted;
    if (!rule.read(p, in, adjusted)) {
        const std::string why = Trimmed(line).empty() ? std::string("the line is empty")
                                                      : Quoted(line) + " is not " + rule.what;
        TakeInstead(p, index, fileLine + 1, why);
        return;
    }
    if (adjusted.empty()) return;
    ReportProblem(p, "keldar.cfg line " + std::to_string(fileLine + 1) + ": " + adjusted);
    p.config.configLinesNotRead.push_back(fileLine + 1);
}

// The lines after the end of a short file take the example's values, told in one
// message rather than one each.
void ReadPastTheEnd(Panel& p, std::size_t firstMissing) {
    std::string taken;
    for (std::size_t i = firstMissing; i < kRules.size(); ++i) {
        TakeExample(p, i);
        if (i > 0) taken += std::string(taken.empty() ? "" : " ") + kRules[i].example;
    }
    std::string line = "keldar.cfg ends after line " + std::to_string(firstMissing) + "; lines " +
                       std::to_string(firstMissing + 1) + " to " + std::to_string(kRules.size()) + " are taken as: " +
                       taken;
    if (firstMissing == 0) line += ", and no radio port is opened";
    ReportProblem(p, line);
    p.config.configLinesNotRead.push_back(static_cast<int>(firstMissing) + 1);
}

// Four numbers 0-255 with dots between them.
bool IsIpv4Address(const std::string& text) {
    int parts = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('.', at);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(at, end - at);
        if (part.empty() || part.size() > 3 || !IsAllDigits(part) || std::stoi(part) > 255) return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

// The network endpoint's line, found by its word wherever it stands: its index, or -1 (off).
int EndpointLineOf(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (WordOf(lines[i]) == static_cast<int>(kRules.size())) return static_cast<int>(i);
    return -1;
}

void ApplyEndpointLine(Panel& p, const std::vector<std::string>& lines) {
    const int index = EndpointLineOf(lines);
    const EndpointSetting setting = ReadEndpointLine(index < 0 ? "" : lines[static_cast<std::size_t>(index)]);
    if (!setting.problem.empty())
        ReportProblem(p, "keldar.cfg line " + std::to_string(index + 1) + ": " + setting.problem);
    p.config.rigctldAddress = setting.address;
    p.config.rigctldPort = setting.port;
}

// The transmit time-out's line, found by its word wherever it stands: its index, or -1.
int TransmitLimitLineOf(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (WordOf(lines[i]) == kTransmitLimitWord) return static_cast<int>(i);
    return -1;
}

void ApplyTransmitLimitLine(Panel& p, const std::vector<std::string>& lines) {
    p.config.transmitLimitSeconds = kDefaultTransmitLimitSeconds;
    const int index = TransmitLimitLineOf(lines);
    if (index < 0) return;
    const std::string& line = lines[static_cast<std::size_t>(index)];
    const std::string value = ValueAfter(line, kTransmitLimitWord);
    if (!value.empty() && value.size() <= 5 && IsAllDigits(value) && std::stoi(value) <= kLongestTransmitLimit) {
        p.config.transmitLimitSeconds = std::stoi(value);
        return;
    }
    ReportProblem(p, "keldar.cfg line " + std::to_string(index + 1) + ": " + Quoted(line) +
                         " is not a transmit time-out in seconds, 0 (none) to " + std::to_string(kLongestTransmitLimit) +
                         "; " + std::to_string(kDefaultTransmitLimitSeconds) + " is used instead");
}

// The radio line, found by its word wherever it stands; "" (the CAT link) when none has it.
void ApplyRadioLine(Panel& p, const std::vector<std::string>& lines) {
    auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return WordOf(l) == kRadioWord; });
    p.radio = ReadRadioSetting(line == lines.end() ? "" : *line);
    if (!p.radio.problem.empty())
        ReportProblem(p, "keldar.cfg line " + std::to_string(line - lines.begin() + 1) + ": " + p.radio.problem);
}

}  // namespace

VoiceSetting ReadVoiceLine(const std::vector<std::string>& lines) {
    VoiceSetting setting;
    for (const std::string& line : lines) {
        const int word = WordOf(line);
        if (word < static_cast<int>(kRules.size()) ||
            kLaterWords[static_cast<std::size_t>(word) - kRules.size()] != std::string_view("voice"))
            continue;
        std::string value = ValueAfter(line, word);
        for (char& c : value) c = Lower(c);
        if (value == "recordings" || value.empty()) return setting;
        if (value == "speech-dispatcher") return {VoiceChoice::SpeechService, ""};
        setting.problem = Quoted(line) + " names no voice (recordings or speech-dispatcher); the recordings speak";
        return setting;
    }
    return setting;
}

EndpointSetting ReadEndpointLine(const std::string& line) {
    EndpointSetting setting;
    const std::size_t equals = line.find('=');
    const std::string value(Trimmed(equals == std::string::npos ? line : line.substr(equals + 1)));
    if (value.empty()) return setting;
    const std::size_t colon = value.rfind(':');
    const std::string port = colon == std::string::npos ? value : value.substr(colon + 1);
    const std::string address = colon == std::string::npos ? setting.address : value.substr(0, colon);
    if (!IsAllDigits(port) || port.size() > 5 || std::stoi(port) > 65535) {
        setting.problem = "\"" + value + "\" is not a port from 0 to 65535; the network endpoint stays off";
        return setting;
    }
    if (address != "localhost" && !IsIpv4Address(address)) {
        setting.problem = "\"" + address + "\" is not an IPv4 address; the network endpoint stays off";
        return setting;
    }
    setting.port = std::stoi(port);
    if (address != "localhost") setting.address = address;
    return setting;
}

std::vector<std::string> SplitLines(const std::string& text, std::size_t maxLines, std::size_t maxLength) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size() && lines.size() < maxLines; ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR CR LF is what a file gets from passing twice through a line-end converter.
            if (c == '\r' && text.compare(i + 1, 2, "\r\n") == 0) ++i;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (line.size() < maxLength) line += c;
    }
    if (open && lines.size() < maxLines) lines.push_back(line);
    return lines;
}

int ReadConfiguration(Panel& p) {
    FileHead file = p.io.files->ReadHead("keldar.cfg", kConfigReadLimit);
    if (file.status == FileHead::Status::NotAFile) {
        ReportProblem(p, "keldar.cfg is not a regular file (a FIFO, a device or a folder); it is not read");
    }
    if (file.status != FileHead::Status::Read) return 1;
    std::string_view text = file.bytes;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::vector<std::string> lines = SplitLines(std::string(text), kLinesLookedAt, kLineLimit);
    const Placement placed = PlaceLines(lines);
    p.config.configLinesNotRead.clear();
    for (const std::string& note : placed.notes) ReportProblem(p, note);
    // A short file that lost nothing in the middle: what follows its end is the example's.
    const std::size_t end = placed.notes.empty() ? std::min(lines.size(), kConfigLines) : kConfigLines;
    for (std::size_t i = 0; i < end; ++i) ReadLine(p, i, lines, placed.fileLine[i]);
    if (end < kConfigLines) ReadPastTheEnd(p, end);
    ApplyEndpointLine(p, lines);
    ApplyTransmitLimitLine(p, lines);
    ApplyRadioLine(p, lines);
    return 0;
}

std::string ConfigurationWithDefaults(int port, int speed) {
    std::string text = "com=" + std::to_string(port) + "\r\n" + "speed=" + std::to_string(speed) + "\r\n";
    for (std::size_t i = 2; i < kRules.size(); ++i) text += std::string(kRules[i].example) + "\r\n";
    return text;
}
