// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/radio_setting.h"

#include "panel/text.h"

namespace {

// Strips spaces and tabs from both ends only; blanks inside stay. A text of nothing but blanks
// returns early, because substr would throw on a start of npos.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

constexpr std::size_t kLongestModel = 6;   // Hamlib's numbers have at most five digits today
constexpr std::size_t kLongestHost = 253;  // a DNS name's limit

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A DNS name or a dotted address: letters, digits, dots and hyphens, never
// starting with a hyphen (which a program would take for an option).
bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > kLongestHost || host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!IsHostCharacter(c)) return false;
    return true;
}

// The transport keeps its default, Cat, so a refused line still yields a usable setting; a
// non-empty problem is what tells it from a plain "radio=cat".
RadioSetting Refused(const std::string& value, const std::string& why) {
    RadioSetting setting;
    setting.problem = "\"" + value + "\" " + why + "; the Yaesu CAT link is used";
    return setting;
}

RadioSetting HamlibModel(const std::string& value, const std::string& model) {
    // The order matters: std::stoi throws on text that is no number or too large, so digits and
    // length are checked first. "000000" passes both and is refused as zero.
    if (!IsAllDigits(model) || model.size() > kLongestModel || std::stoi(model) <= 0)
        return Refused(value, "does not name a Hamlib model by its number (radio=hamlib:1035)");
    RadioSetting setting;
    setting.transport = RadioTransport::Hamlib;
    setting.hamlibModel = std::stoi(model);
    return setting;
}

RadioSetting RunningRigctld(const std::string& value, const std::string& where) {
    const std::size_t colon = where.rfind(':');
    const std::string host = colon == std::string::npos ? "" : where.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : where.substr(colon + 1);
    if (!IsHostName(host)) return Refused(value, "does not name rigctld's host (radio=rigctld:127.0.0.1:4532)");
    // Five digits reach at most 99999, which std::stoi can hold, so 65536 gets as far as the range
    // check and is refused there.
    if (!IsAllDigits(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535)
        return Refused(value, "does not give rigctld's port from 1 to 65535 (radio=rigctld:HOST:4532)");
    RadioSetting setting;
    setting.transport = RadioTransport::Rigctld;
    setting.host = host;
    setting.port = std::stoi(port);
    return setting;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return text;
}

}  // namespace

// Peels the line from the left, then hands the rest on by kind: "RADIO = CAT" becomes "= CAT",
// then "CAT", and matches as "cat".
RadioSetting ReadRadioSetting(const std::string& line) {
    std::string value = Trimmed(line);
    if (Lowered(value.substr(0, 5)) == "radio") value = Trimmed(value.substr(5));
    if (!value.empty() && (value[0] == '=' || value[0] == ':')) value = Trimmed(value.substr(1));
    const std::size_t colon = value.find(':');
    const std::string kind = Lowered(value.substr(0, colon));
    const std::string rest = colon == std::string::npos ? "" : value.substr(colon + 1);
    // "cat" counts only without a colon; "cat:1" falls through to the last refusal.
    if (value.empty() || (kind == "cat" && colon == std::string::npos)) return RadioSetting{};
    if (kind == "hamlib") return HamlibModel(value, rest);
    if (kind == "rigctld") return RunningRigctld(value, rest);
    return Refused(value, "is not cat, hamlib:MODEL or rigctld:HOST:PORT");
}
