// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/phrases.h"

#include <cstddef>

namespace {

// Loads a table of recording names and their words, and turns a list of names into either a spoken
// sentence or compact text. Read stores each line under PhraseKeyOf of its name, and WordsOf looks
// names up through the same function, so folder, letter case and ".wav" can't cause a miss. Spoken
// joins the words with blanks. Written first tries digits, then the symbols of kWrittenForms, and
// falls back on WordsOf for the rest.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Only the beginning is compared, so "[silence 60 ms]" counts whatever its length.
bool IsSilence(const std::string& words) { return words.rfind("[silence", 0) == 0; }

// Takes one to three digits, so whole numbers such as "20" or "160" count as well as single
// digits.
bool IsDigitName(const std::string& key) {
    if (key.empty() || key.size() > 3) return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    return key != "21";  // "to one", the end of an SWR reading
}

// Recordings read as a symbol rather than their words; `glued` ones join the
// text before them without a blank.
struct WrittenForm {
    const char* key;
    const char* text;
    bool glued;
};
// For these keys Written uses the text here and never looks at the table's words. Keys must be in
// the form PhraseKeyOf gives, lower case without ".wav", or they will not match.
constexpr WrittenForm kWrittenForms[] = {
    {"mhz", "MHz", false},     {"khz", "kHz", false},     {"hz", "Hz", false},
    {"watts", "W", false},     {"metres", "m", false},    {"centimetres", "cm", false},
    {"wpm", "wpm", false},     {"21", ":1", true},        {"5db", "+5 dB", false},
    {"10db", "+10 dB", false}, {"15db", "+15 dB", false}, {"20db", "+20 dB", false},
    {"30db", "+30 dB", false}, {"40db", "+40 dB", false}, {"60db", "+60 dB", false},
    {"gt5", "> 5", false},     {"point", ".", true},      {"minus", "-", false},
};

const WrittenForm* WrittenFormOf(const std::string& key) {
    for (const WrittenForm& form : kWrittenForms)
        if (key == form.key) return &form;
    return nullptr;
}

void Append(std::string& line, const std::string& text, bool glued) {
    // An empty text, such as a silence, leaves the line alone, so no double blank appears.
    if (text.empty()) return;
    if (!line.empty() && !glued) line += ' ';
    line += text;
}

}  // namespace

std::string PhraseKeyOf(const std::string& name) {
    std::string key = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    // Lowering comes before the test for ".wav", so that "wave/TX.WAV" also becomes "tx".
    key = Lowered(key);
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".wav") == 0) key.resize(key.size() - 4);
    return key;
}

Phrases Phrases::Read(const std::string& text) {
    Phrases phrases;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // Drops the carriage return of a table with Windows line endings, which would otherwise
        // become part of the words.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A tab in first place means an empty name, so that line is left out too. The words run
        // from the first tab to the end of the line, and a name that comes twice keeps its last
        // words.
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos && tab > 0)
            phrases.words_[PhraseKeyOf(line.substr(0, tab))] = line.substr(tab + 1);
        at = end + 1;
    }
    return phrases;
}

std::string Phrases::WordsOf(const std::string& name) const {
    const std::string key = PhraseKeyOf(name);
    const auto found = words_.find(key);
    // What comes back is the key, so an unknown "wave/ZZZ.wav" is said as "zzz".
    if (found == words_.end()) return key;
    return IsSilence(found->second) ? "" : found->second;
}

std::string Phrases::Spoken(const std::vector<std::string>& names) const {
    std::string spoken;
    for (const std::string& name : names) Append(spoken, WordsOf(name), false);
    return spoken;
}

std::string Phrases::Written(const std::vector<std::string>& names) const {
    std::string line;
    // Lets single digits run together: "1", "4", "point", "0" become "14.0", while the first digit
    // after a word gets a blank, as in "power 40".
    bool inNumber = false;  // the last thing written was part of a number
    for (const std::string& name : names) {
        const std::string key = PhraseKeyOf(name);
        if (IsDigitName(key)) {
            // "S" and a digit are the S-meter's "S9".
            const bool afterS = !line.empty() && line.back() == 'S' && (line.size() == 1 || line[line.size() - 2] == ' ');
            Append(line, key, inNumber || afterS);
            inNumber = true;
        } else if (const WrittenForm* form = WrittenFormOf(key)) {
            Append(line, form->text, form->glued && !line.empty());
            // A point or a minus keeps the number open for the next digit; a unit closes it.
            inNumber = key == "point" || key == "minus";
        } else {
            Append(line, WordsOf(name), false);
            inNumber = false;
        }
    }
    return line;
}
