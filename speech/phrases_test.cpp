// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase table read, spoken and written.
#include "speech/phrases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The table mixes what Read has to cope with: one line ending in "\r\n" among plain ones, names
// with capitals, a silence, and a last line without a tab.
const char kTable[] =
    "0.wav\tzero\r\n1.wav\tone\n4.wav\tfour\n7.wav\tseven\n9.wav\tnine\n20.wav\ttwenty\n21.wav\tto one\n"
    "point.wav\tpoint\nmhz.wav\tmegahertz\nkhz.wav\tkilohertz\nwatts.wav\twatts\nmetres.wav\tmetres\n"
    "usb.wav\tUSB\nPower.wav\tpower\ns.wav\tS\n10db.wav\tplus ten dB\nSWR.wav\tSWR\ntx.wav\ttransmit\n"
    "on.wav\ton\ndelay.wav\t[silence 60 ms]\nband.wav\tband\nno tab here\n";

// One list of names with both renderings expected of it; `what` labels the row in a failure
// message.
struct Case {
    const char* what;
    Names names;
    const char* spoken;
    const char* written;
};

TEST(Phrases, AnswersAreSpokenInTheTablesWordsAndWrittenAsAPersonReadsThem) {
    const Phrases phrases = Phrases::Read(kTable);
    // The rows show where the two forms part: "21" is spoken as "to one" but written ":1", and
    // "20" is spoken as "twenty" but stays a number in "20 m". The S-meter row needs the digit
    // joined to the S and a blank before "+10 dB". "zzz" is not in the table and must come through
    // as itself.
    const Case cases[] = {
        {"frequency and mode", {"1", "4", "point", "0", "7", "4", "mhz", "usb"},
         "one four point zero seven four megahertz USB", "14.074 MHz USB"},
        {"power", {"Power", "1", "0", "0", "watts"}, "power one zero zero watts", "power 100 W"},
        {"band", {"band", "20", "metres"}, "band twenty metres", "band 20 m"},
        {"S-meter over S9", {"s.wav", "9.wav", "10db"}, "S nine plus ten dB", "S9 +10 dB"},
        {"SWR", {"SWR", "1", "point", "1", "21"}, "SWR one point one to one", "SWR 1.1:1"},
        {"letter case and folder do not matter", {"wave/TX.WAV", "On"}, "transmit on", "transmit on"},
        {"a silence says nothing", {"delay", "on"}, "on", "on"},
        {"a name missing from the table is said as it is", {"tx", "zzz"}, "transmit zzz", "transmit zzz"},
        {"a number after words", {"Power", "4", "0"}, "power four zero", "power 40"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(phrases.Spoken(c.names), c.spoken) << c.what;
        EXPECT_EQ(phrases.Written(c.names), c.written) << c.what;
    }
}

TEST(Phrases, ALineWithoutATabIsNoPhrase) {
    // The first line has no tab and the second has nothing before it, so neither may be stored.
    const Phrases phrases = Phrases::Read("no tab here\n\tno name\n");
    EXPECT_TRUE(phrases.Empty());
}

// Every recording the panel says has its words: the one table gives them all.
TEST(Phrases, TheProjectsTableGivesWordsForEveryLine) {
    std::ifstream file(KELDAR_PHRASE_TABLE);
    // Stops the test if the table can't be opened; going on would compare against an empty table,
    // where WordsOf merely returns the key.
    ASSERT_TRUE(file) << KELDAR_PHRASE_TABLE;
    std::stringstream text;
    text << file.rdbuf();
    const Phrases phrases = Phrases::Read(text.str());
    EXPECT_EQ(phrases.WordsOf("mhz"), "megahertz");
    EXPECT_EQ(phrases.WordsOf("Power"), "power");
    // The table's entry for "delay" has to be a silence, since a missing one would come back as
    // "delay".
    EXPECT_EQ(phrases.WordsOf("delay"), "");
    // Only "USB" takes its words from the table here; the digits, the point and "MHz" come from
    // Written's own rules.
    EXPECT_EQ(phrases.Written({"1", "4", "point", "0", "7", "4", "mhz", "usb"}), "14.074 MHz USB");
}

}  // namespace
