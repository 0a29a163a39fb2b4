// SPDX-License-Identifier: GPL-3.0-or-later
// The key table is the one account of the keys: the help recordings say the rows'
// help texts, and the README's key reference names the keys of the rows, in the
// states they act in.
#include "keys/key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "keys/key_help.h"

namespace {

// Reads the phrase table, one recording per line as file name, tab, text. The map is keyed by the
// name without ".wav", the form KeyHelp::recording has, so a row's help can be looked up directly.
// A file that cannot be opened gives an empty map, which the caller's size check reports.
std::map<std::string, std::string> HelpRecordings() {
    std::map<std::string, std::string> texts;
    std::ifstream file(KELDAR_PHRASE_TABLE);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        // The missing tab is tested first because substr(0, npos) would take the whole line as the
        // file name.
        if (tab == std::string::npos || !line.starts_with("key") || !line.substr(0, tab).ends_with(".wav")) continue;
        // For "keydigits.wav" the tab is at 13, so the first 9 characters, "keydigits", become the
        // key.
        texts[line.substr(0, tab - 4)] = line.substr(tab + 1);
    }
    return texts;
}

// Both ends are inclusive: Key(k) covers k alone, and kAnyKey covers every int.
bool Covers(const KeyRow& row, int key) { return key >= row.keys.first && key <= row.keys.last; }

// The key column's names of the README for the keys the table has rows for.
std::optional<std::vector<int>> KeysNamed(const std::string& name) {
    static const std::map<std::string, int> kNamed = {
        {"Escape", vk::Escape}, {"Full stop", vk::FullStop}, {"Enter", vk::Enter},   {"Space", vk::Space},
        {"Up", vk::Up},         {"Down", vk::Down},          {"Left", vk::Left},     {"Right", vk::Right},
        {"Page Up", vk::PageUp}, {"Page Down", vk::PageDown}, {"Home", vk::Home},    {"End", vk::End},
        {"\"+\"", vk::Plus},    {"\"-\"", vk::Minus},        {"Backspace", vk::Backspace}, {"Ctrl", vk::Ctrl},
        {"Shift", vk::Shift},   {"Insert", vk::Insert},      {"Windows", vk::LeftWindows},
    };
    // The one name that stands for several keys; the others give a single code.
    if (name == "0 to 9") {
        std::vector<int> digits;
        for (int d = 0; d <= 9; ++d) digits.push_back(vk::Digit(d));
        return digits;
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return std::vector<int>{vk::Letter(name[0])};
    // The digits-only test sends "Full stop" on to the map below, while "F5" becomes F1 + 5 - 1.
    // This relies on the function keys having consecutive codes.
    if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos)
        return std::vector<int>{vk::F1 + std::stoi(name.substr(1)) - 1};
    const auto named = kNamed.find(name);
    // The caller passes over a name that is no key. A new named key therefore needs an entry in
    // kNamed, or a row with help for it is reported as absent from the key reference.
    if (named == kNamed.end()) return std::nullopt;
    return std::vector<int>{named->second};
}

// The input states the README's state column names ("keyer", "function level, noise
// blanker"); none for the conditions that are no input state (an entry, a mode).
std::vector<InputState> StatesNamed(const std::string& column) {
    static const std::map<std::string, std::vector<InputState>> kStates = {
        {"band selection", {InputState::BandSelection}}, {"width", {InputState::Width}},
        {"power", {InputState::Power}},                  {"RF gain", {InputState::RfGain}},
        {"AF gain", {InputState::AfGain}},               {"menu number", {InputState::MenuNumber}},
        {"menu value", {InputState::MenuValue}},         {"function level", {InputState::FunctionLevel}},
        {"keyer", {InputState::Keyer}},                  {"microphone gain", {InputState::MicGain}},
        {"extended", {InputState::Extended}},            {"no state", {InputState::Idle}},
        {"no state or width", {InputState::Idle, InputState::Width}},
    };
    // Only the part before the first ", " counts, so "function level, noise blanker" is looked up
    // as "function level". Without a comma, find gives npos and the whole column is used.
    const auto found = kStates.find(column.substr(0, column.find(", ")));
    return found == kStates.end() ? std::vector<InputState>{} : found->second;
}

// One table row of the README: the whole line for failure messages, the key names split at the
// commas, and the state column as written.
struct ReferenceRow {
    std::string line;
    std::vector<std::string> keys;
    std::string state;
};

std::vector<ReferenceRow> KeyReference() {
    std::ifstream file(KELDAR_README);
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    const std::size_t start = text.find("\n## Key reference\n");
    // An unreadable README also ends here, as its text is empty; the test's minimum row count then
    // fails.
    if (start == std::string::npos) return {};
    // Searching from start + 1 steps over the newline of the heading just found, which would
    // otherwise match again. If no section follows, end is npos and substr stops at the end of the
    // text.
    const std::size_t end = text.find("\n## ", start + 1);
    std::istringstream section(text.substr(start, end - start));
    std::vector<ReferenceRow> rows;
    std::string line;
    while (std::getline(section, line)) {
        if (!line.starts_with("| ") || line.starts_with("| Key |")) continue;
        // In "| Up, Down | width | ..." keyEnd is 10 and stateEnd 18, so the keys are the 8
        // characters from 2 and the state the 5 from 13. Both searches need a column to follow.
        const std::size_t keyEnd = line.find(" | ", 2);
        const std::size_t stateEnd = line.find(" | ", keyEnd + 3);
        ReferenceRow row{line, {}, line.substr(keyEnd + 3, stateEnd - keyEnd - 3)};
        std::istringstream keys(line.substr(2, keyEnd - 2));
        std::string key;
        while (std::getline(keys, key, ',')) row.keys.push_back(key.substr(key.find_first_not_of(' ')));
        rows.push_back(row);
    }
    return rows;
}

TEST(KeyTableTest, TheHelpRecordingsSayTheRowsHelpTexts) {
    const std::map<std::string, std::string> recorded = HelpRecordings();
    ASSERT_GT(recorded.size(), 40u) << KELDAR_PHRASE_TABLE;
    // Collects the recordings accounted for. The free key's is put in first because it belongs to
    // no row, and the last loop would otherwise report it.
    std::set<std::string> explained = {kFreeKeyHelp.recording};
    EXPECT_EQ(recorded.at(kFreeKeyHelp.recording), kFreeKeyHelp.text);
    for (const KeyRow& row : KeyRows()) {
        if (!row.help.recording) continue;
        explained.insert(row.help.recording);
        // Stops the test before at() would throw for a missing name.
        ASSERT_TRUE(recorded.contains(row.help.recording)) << row.help.recording << ".wav is not in recordings.tsv";
        EXPECT_EQ(recorded.at(row.help.recording), row.help.text) << row.help.recording;
    }
    // The other direction: a key recording left behind after its row was removed or renamed fails
    // here.
    for (const auto& [name, text] : recorded) EXPECT_TRUE(explained.contains(name)) << name << ": no row says it";
}

// A key's help is its first row's that has one: a second would never be heard.
TEST(KeyTableTest, EachKeyHasOneHelp) {
    const std::span<const KeyRow> rows = KeyRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].help.recording) continue;
        // Starting at i + 1 compares each pair once. Two inclusive ranges overlap when each begins
        // no later than the other ends. Rows without help may overlap freely, which lets one key
        // have several rows for different states.
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_FALSE(rows[j].help.recording && rows[j].keys.first <= rows[i].keys.last &&
                         rows[i].keys.first <= rows[j].keys.last)
                << rows[i].help.recording << " and " << rows[j].help.recording;
    }
}

TEST(KeyTableTest, TheKeyReferenceNamesTheRowsKeysInTheStatesTheyActIn) {
    const std::vector<ReferenceRow> reference = KeyReference();
    // Guards against passing with nothing checked when the section is missing or its layout has
    // changed.
    ASSERT_GE(reference.size(), 50u) << KELDAR_README;
    std::set<int> named;
    for (const ReferenceRow& line : reference) {
        for (const std::string& name : line.keys) {
            const std::optional<std::vector<int>> keys = KeysNamed(name);
            if (!keys) continue;  // "any key", "Any other key"
            for (int key : *keys) {
                named.insert(key);
                EXPECT_TRUE(HelpOfKey(key)) << name << " has no row with its help: " << line.line.substr(0, 60);
                for (InputState state : StatesNamed(line.state)) {
                    bool acts = false;
                    // One row covering both key and state is enough. Its further condition, when,
                    // is not looked at.
                    for (const KeyRow& row : KeyRows()) acts = acts || (Covers(row, key) && Includes(row.states, state));
                    EXPECT_TRUE(acts) << name << " has no row in the state \"" << line.state << "\"";
                }
                // "any" is not in kStates, so the loop above checked nothing for it.
                if (line.state != "any") continue;
                bool everywhere = false;
                // Needs a single row with exactly kAnyState; several rows that share out the
                // states between them do not count.
                for (const KeyRow& row : KeyRows()) everywhere = everywhere || (Covers(row, key) && row.states == kAnyState);
                EXPECT_TRUE(everywhere) << name << " is said to act in any state, but no row does";
            }
        }
    }
    // The reverse check: each code of a row with help must have been named in the README. Such a
    // row needs a short range, as the loop visits every code in it.
    for (const KeyRow& row : KeyRows()) {
        if (!row.help.recording) continue;
        for (int key = row.keys.first; key <= row.keys.last; ++key)
            EXPECT_TRUE(named.contains(key)) << row.help.recording << ": key " << key << " is not in the key reference";
    }
}

// A key code no row takes is explained as a free key.
TEST(KeyTableTest, AKeyNoRowTakesIsAFreeKey) {
    // Includes a negative code, and a letter that must leave this list once a row explains it.
    for (int key : {0, int{'Y'}, 46, 255, -1})
        EXPECT_EQ(KeyHelpRecording(key), kFreeKeyHelp.recording) << key;
    // HelpOfKey leaves the keypad to its caller, so these check that KeyHelpRecording reads keypad
    // keys as the main row's: keypad 4 gets the help of the digits.
    EXPECT_EQ(KeyHelpRecording(vk::Numpad0 + 4), "keydigits");
    EXPECT_EQ(KeyHelpRecording(vk::NumpadPoint), "keypoint");
}

}  // namespace
