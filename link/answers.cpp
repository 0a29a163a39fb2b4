// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answers.h"

#include <algorithm>

namespace {

// Reads frequency answers of varying digit counts, strips line noise from a frame, judges whether
// an answer is readable, and fits frequencies to a wanted digit count. ReadFrequencyAnswer is the
// shared parser: the readability check and the digit fitting both rely on it. The functions keep
// no state and leave their input unchanged. The limit of 11 significant digits keeps the sum built
// up in ReadFrequencyAnswer far inside a long long.
constexpr std::size_t kMostSignificantDigits = 11;

// Plain comparisons take noise bytes above 127 as well, which std::isdigit must not be given as a
// negative char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
// Menu texts may hold any printable character; control bytes and the high half are noise.
bool IsParameterCharacter(char c) { return c >= ' ' && c <= '~'; }

// Adds zeros but never cuts: a value wider than `width` comes back longer, which
// WithFrequencyDigits checks for.
std::string Padded(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

}  // namespace

std::optional<FrequencyAnswer> ReadFrequencyAnswer(std::string_view answer) {
    if (answer.empty() || answer.back() != ';') return std::nullopt;
    const std::string_view body = answer.substr(0, answer.size() - 1);
    // Scans back from the end, so noise in front does not matter. In "FA0140X4000;" the digits
    // found are "4000", and the "0X" before them is no VFO name.
    std::size_t start = body.size();
    while (start > 0 && IsDigit(body[start - 1])) --start;
    const std::size_t digits = body.size() - start;
    if (digits == 0 || start < 2) return std::nullopt;
    if (body[start - 2] != 'F' || (body[start - 1] != 'A' && body[start - 1] != 'B')) return std::nullopt;
    // Leading zeros are only width; a value of more digits than any frequency is none.
    const std::string_view value = body.substr(start);
    // For a value of only zeros the search finds nothing, and the min turns that into a count of 0
    // significant digits.
    const std::size_t significant = value.size() - std::min(value.find_first_not_of('0'), value.size());
    if (significant > kMostSignificantDigits) return std::nullopt;
    FrequencyAnswer read;
    read.vfo = body[start - 1];
    read.digits = static_cast<int>(digits);
    for (char c : value) read.hz = read.hz * 10 + (c - '0');
    return read;
}

std::string WithoutLineNoise(std::string_view frame) {
    const auto first = std::find_if(frame.begin(), frame.end(), [](char c) { return IsCapital(c) || c == '?'; });
    // Noise alone before a ";" leaves the ";", which is no answer.
    if (first == frame.end()) return frame.empty() ? "" : std::string(1, frame.back());
    return std::string(first, frame.end());
}

bool IsReadableAnswer(std::string_view answer) {
    if (answer == "?;") return true;
    if (answer.size() < 2 || answer.back() != ';' || !IsCapital(answer.front())) return false;
    const std::string_view parameters = answer.substr(1, answer.size() - 2);
    if (!std::all_of(parameters.begin(), parameters.end(), IsParameterCharacter)) return false;
    // Printable characters are not enough here: "FA0140q4000;" gets this far and is refused
    // because no frequency can be read from it.
    if (answer.starts_with("FA") || answer.starts_with("FB")) {
        const auto frequency = ReadFrequencyAnswer(answer);
        return frequency && frequency->hz > 0;
    }
    return true;
}

std::string WithFrequencyDigits(std::string_view command, int digits) {
    const auto frequency = ReadFrequencyAnswer(command);
    // The length test, two letters plus digits plus ";", makes sure that the digits are the whole
    // of the command and nothing lies between.
    const bool whole = frequency && (command.starts_with("FA") || command.starts_with("FB")) &&
                       command.size() == static_cast<std::size_t>(frequency->digits) + 3;
    if (!whole || digits < 1) return std::string(command);
    const std::string fitted = Padded(frequency->hz, digits);
    // Cut to fit, it would name another frequency: as it is, the radio refuses it.
    if (static_cast<int>(fitted.size()) > digits) return std::string(command);
    return std::string(command.substr(0, 2)) + fitted + ";";
}

// The digit count the radio used is ignored: 432100000 received in ten digits goes out in nine.
std::string NineDigitAnswer(const FrequencyAnswer& answer) {
    return std::string("F") + answer.vfo + Padded(answer.hz, 9) + ";";
}
