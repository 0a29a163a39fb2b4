// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/control.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace sim {
namespace {

// Turns one line of text into a call on the radio and a text reply. ApplyControlLine splits the
// line into words, answers the one-word commands itself, and otherwise lets the name decide
// whether the second word must be a number or on/off; NumberCommand or SwitchCommand then makes
// the call. Bad input comes back as a reply starting with "error: ", before the radio is touched.
// Nothing is kept here between lines.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t start = line.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = line.size();
        // A view into the caller's text, not a copy: the words last only as long as the line does.
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::optional<std::int64_t> Number(std::string_view word) {
    // from_chars takes a minus sign but no plus, so "+50" goes on as "50".
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up: "1.5" stops at the dot and is refused.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<bool> OnOff(std::string_view word) {
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

std::string Status(const Radio& radio) {
    return "model " + std::to_string(radio.model()) + " power " + (radio.poweredOn() ? "on" : "off") +
           " A " + std::to_string(radio.frequencyA()) + " B " + std::to_string(radio.frequencyB()) +
           " vfo " + (radio.vfoBSelected() ? "B" : "A") + " mode " + radio.mode() + " tx " +
           (radio.transmitting() ? "on" : "off") + " smeter " + std::to_string(radio.sMeter());
}

std::int64_t SelectedFrequency(const Radio& radio) {
    return radio.vfoBSelected() ? radio.frequencyB() : radio.frequencyA();
}

std::string NumberCommand(Radio& radio, std::string_view name, std::int64_t value) {
    if (name == "knob") radio.TurnKnob(static_cast<int>(value));
    else if (name == "freq") radio.TurnKnob(static_cast<int>(value - SelectedFrequency(radio)));
    else if (name == "smeter") radio.SetSMeter(static_cast<int>(value));
    else if (name == "swr") radio.SetSwr(static_cast<int>(value));
    else if (name == "alc") radio.SetAlc(static_cast<int>(value));
    else if (name == "seed") radio.SeedDrift(static_cast<std::uint32_t>(value));
    else return "error: unknown control command \"" + std::string(name) + "\"";
    return "ok";
}

std::string SwitchCommand(Radio& radio, std::string_view name, bool on) {
    if (name == "drift") radio.SetDrift(on);
    else if (name == "power") on ? radio.PowerOn() : radio.PowerOff();
    else return "error: unknown control command \"" + std::string(name) + "\"";
    return "ok";
}

// Keep in step with NumberCommand: a name missing here would have its argument read as on or off.
bool TakesNumber(std::string_view name) {
    return name == "knob" || name == "freq" || name == "smeter" || name == "swr" || name == "alc" ||
           name == "seed";
}

}  // namespace

std::string ApplyControlLine(Radio& radio, std::string_view line) {
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) return "error: empty control line";
    std::string_view name = words[0];
    // Only the bare word counts: "status now" goes on to the on/off check and is refused there.
    if (words.size() == 1 && name == "status") return Status(radio);
    if (words.size() == 1 && name == "help") return ControlHelp();
    if (words.size() != 2) return "error: \"" + std::string(name) + "\" needs one argument (try help)";
    if (TakesNumber(name)) {
        std::optional<std::int64_t> value = Number(words[1]);
        // Checked before NumberCommand narrows the value to int: 99999999999 fits 64 bits but not
        // 32.
        if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
            *value > std::numeric_limits<std::int32_t>::max())
            return "error: \"" + std::string(name) + "\" needs a whole number";
        return NumberCommand(radio, name, *value);
    }
    std::optional<bool> on = OnOff(words[1]);
    // "spin 10" ends here, since 10 is neither on nor off; "spin on" gets as far as
    // SwitchCommand's unknown-command reply.
    if (!on) return "error: \"" + std::string(name) + "\" needs on or off, or is unknown (try help)";
    return SwitchCommand(radio, name, *on);
}

std::string ControlHelp() {
    return "  knob HZ       turn the dial of the selected VFO by HZ (negative turns down)\n"
           "  freq HZ       tune the selected VFO to HZ\n"
           "  smeter N      signal the S-meter shows while receiving (0-255)\n"
           "  swr N         SWR meter while transmitting (0-255)\n"
           "  alc N         ALC meter while transmitting (0-255)\n"
           "  drift on|off  let the S-meter wander around its level\n"
           "  seed N        restart the drift from seed N\n"
           "  power on|off  the power switch\n"
           "  status        print the radio's state\n"
           "  help          this list";
}

}  // namespace sim
