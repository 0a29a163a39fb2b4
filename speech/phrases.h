// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <map>
#include <string>
#include <vector>

// The one table of what the panel says (recordings.tsv: a recording's file name,
// a tab, its words), which gives both the recordings' names and the text that
// the speech service speaks and the text lines show.
class Phrases {
public:
    Phrases() = default;
    // Reads the table's text; lines without a tab are left out.
    static Phrases Read(const std::string& text);

    // The words of a recording ("usb", "USB.wav" or "wave/usb.wav": folder, letter
    // case and ".wav" do not matter); "" for a silence; the name itself when the
    // table does not have it, so that nothing said is lost.
    std::string WordsOf(const std::string& name) const;
    // The words the speech service is sent for recordings said one after another.
    std::string Spoken(const std::vector<std::string>& names) const;
    // The same as a person reads them: digits and "point" make one number, units
    // their symbols, as in "14.074 MHz USB" and "power 100 W".
    std::string Written(const std::vector<std::string>& names) const;

    bool Empty() const { return words_.empty(); }

private:
    std::map<std::string, std::string> words_;  // by PhraseKeyOf of the name
};

// A recording's name as the table keys it: no folder, lower case, no ".wav".
std::string PhraseKeyOf(const std::string& name);
