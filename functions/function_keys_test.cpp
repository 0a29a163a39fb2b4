// SPDX-License-Identifier: GPL-3.0-or-later
// The function, level and channel keys pressed as an operator does, against the
// simulated radio.
#include "panel/models.h"
#include "panel/text.h"
#include "tests/support/keys_fixture.h"

namespace {

// Turns a key's printed number into its code: F(1) is vk::F1 itself and F(11) is vk::F1 + 10. This
// relies on the function key codes being consecutive.
constexpr int F(int n) { return vk::F1 + n - 1; }

// The tests press keys and then compare three things: the commands sent, the words spoken and the
// state in p. RadioAnswer adds a query to the simulated radio, which shows that a command took
// effect there and was not merely written.
class FunctionKeysTest : public KeysFixture {
protected:
    void Keys(std::initializer_list<int> keys) {
        for (int key : keys) Press(key);
    }
    std::string SavedLine(int number) {
        Lines lines = files.Lines("savmem.dat");
        return number <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(number - 1)] : "<none>";
    }
    // The words from the last `word` on.
    Lines WordsFromLast(const std::string& word) {
        Lines words = Words();
        auto at = std::find(words.rbegin(), words.rend(), word);
        // The base of a reverse iterator lies one past the element found, hence the - 1. With
        // {"cw", "ks", "on"} and "ks", base() points at "on" and the copy starts one earlier,
        // giving {"ks", "on"}. A word never spoken gives an empty list.
        return at == words.rend() ? Lines{} : Lines(at.base() - 1, words.end());
    }
};

TEST_F(FunctionKeysTest, F4TwiceSwitchesNoiseReductionOnAndOff) {
    StartConnected();
    Press(F(4));
    EXPECT_EQ(SentStarting("NR"), Lines{"NR01;"});
    EXPECT_EQ(SentStarting("RL"), Lines{"RL0;"});
    EXPECT_EQ(Words(), (Lines{"nr", "on"}));
    EXPECT_EQ(RadioAnswer("NR0;"), "NR01;");
    // Without clearing, the lists below would still hold NR01; and RL0; from the first press, and
    // the check that switching off sends no RL would fail.
    ClearRecords();
    Press(F(4));
    EXPECT_EQ(SentStarting("NR"), Lines{"NR00;"});
    EXPECT_EQ(SentStarting("RL"), Lines{});
    EXPECT_EQ(Words(), (Lines{"nr", "off"}));
    EXPECT_EQ(RadioAnswer("NR0;"), "NR00;");
}

TEST_F(FunctionKeysTest, FunctionKeysSwitchTheRadio) {
    // A non-empty mode only says that M must be pressed first; its letter is never used as a key.
    // The on column serves twice, as the command expected and as the radio's answer to the query.
    struct Case { int key; const char* mode; const char* on; const char* query; const char* heardOn; };
    const Case cases[] = {
        {F(2), "", "RA01;", "RA0;", "at"},
        {F(3), "", "NB01;", "NB0;", "nb"},
        {F(7), "u", "PR01;", "PR0;", "spc"},  // USB first: the processor is for SSB
        {F(8), "", "VX1;", "VX;", "vox"},
    };
    for (const Case& c : cases) {
        Restart();
        StartConnected();
        if (*c.mode) {
            Press('M');  // LSB to USB
            ClearRecords();
        }
        Press(c.key);
        EXPECT_TRUE(WasSent(c.on)) << c.on;
        EXPECT_EQ(Words().front(), c.heardOn);
        std::string answer = c.on;
        EXPECT_EQ(RadioAnswer(c.query), answer) << c.on;
    }
}

TEST_F(FunctionKeysTest, AttenuatorOnTwoMetresIsNotAvailable) {
    StartConnected();
    Type("bt");  // band 2 m
    ASSERT_EQ(p.tuning.bandIndex, 12);
    ClearRecords();
    Press(F(2));
    EXPECT_EQ(Words(), (Lines{"at", "na"}));
    EXPECT_EQ(SentStarting("RA"), Lines{});
}

TEST_F(FunctionKeysTest, PowerUpStopsAtTheConfiguredPower) {
    struct Case { int model; const char* line; int ups; Lines sent; bool max; };
    const Case cases[] = {
        {670, "power=100", 1, {"PC100;"}, true},
        {670, "power=50", 2, {"PC050;", "PC050;"}, true},
        {682, "power=200", 1, {"PC110;"}, false},
    };
    for (const Case& c : cases) {
        Restart();
        config.lines[2] = c.line;
        StartConnected(c.model);
        Press('P');
        if (c.model == 682) {
            Press(vk::Down);  // 200 W down to 190, then from 100 below
            p.settings.txPower = 100;
        }
        ClearRecords();
        for (int i = 0; i < c.ups; ++i) Press(vk::Up);
        EXPECT_EQ(SentStarting("PC"), c.sent) << c.line;
        EXPECT_EQ(WasSaid("max"), c.max) << c.line;
        EXPECT_EQ(RadioAnswer("PC;"), c.sent.back()) << c.line;
    }
}

TEST_F(FunctionKeysTest, PowerDownToTheMinimum) {
    StartConnected();
    Press('P');
    p.settings.txPower = 10;
    ClearRecords();
    Keys({vk::Down, vk::Down});
    EXPECT_EQ(SentStarting("PC"), (Lines{"PC005;", "PC005;"}));
    EXPECT_EQ(Words(), (Lines{"5", "watts", "min", "5", "watts", "min"}));
}

TEST_F(FunctionKeysTest, GainsAndWidthOnTheArrows) {
    struct Case { char key; int arrow; const char* prefix; const char* sent; };
    const Case cases[] = {
        {'R', vk::Down, "RG", "RG0230;"},  // from the 250 identification sets
        {'A', vk::Up, "AG", "AG0090;"},
        {'W', vk::Up, "SH", "SH015;"},
    };
    for (const Case& c : cases) {
        Restart();
        StartConnected();
        Press(c.key);
        ClearRecords();
        Press(c.arrow);
        EXPECT_EQ(SentStarting(c.prefix), Lines{c.sent}) << c.key;
    }
    // The width changed, and nothing else: the frequency is not sent after it.
    EXPECT_EQ(SentStarting("FA"), Lines{});
}

TEST_F(FunctionKeysTest, LevelKeyAdjustsTheLastFunction) {
    StartConnected();
    Press('L');
    EXPECT_EQ(Words(), Lines{"lev"});  // no function used yet
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
    Press(F(3));
    ClearRecords();
    Press(vk::Up);  // still state 0: only the frequency moves
    EXPECT_EQ(SentStarting("NL"), Lines{});
    EXPECT_EQ(Sent().back(), "FA007101000;");
    ClearRecords();
    Press('L');
    EXPECT_EQ(Words(), (Lines{"nb", "lev", "5"}));
    ClearRecords();
    Keys({vk::Up, vk::Up});
    EXPECT_EQ(SentStarting("NL"), (Lines{"NL0006;", "NL0007;"}));
    EXPECT_EQ(RadioAnswer("NL0;"), "NL0007;");
    EXPECT_EQ(SentStarting("FA"), Lines{});  // outside states 0 and 2 the frequency stays
}

TEST_F(FunctionKeysTest, KeyerStateHoldsCwAndGivesTheModeBack) {
    StartConnected();
    Press('K');
    EXPECT_EQ(SentStarting("MD"), Lines{"MD03;"});
    EXPECT_TRUE(WasSent("KS;"));
    EXPECT_TRUE(WasSent("BI0;"));
    EXPECT_EQ(WordsFromLast("ks"), (Lines{"ks", "on", "2", "0", "wpm"}));
    ClearRecords();
    Press(vk::Up);
    EXPECT_EQ(SentStarting("KS"), Lines{"KS021;"});
    EXPECT_EQ(p.keys.inputState, InputState::Keyer);
    ClearRecords();
    Press('K');
    EXPECT_EQ(SentStarting("MD"), Lines{"MD01;"});
    EXPECT_EQ(WordsFromLast("ks"), (Lines{"ks", "off", "2", "1", "wpm"}));
    EXPECT_EQ(RadioAnswer("KS;"), "KS021;");
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
    // Any other key leaves the keyer state too, with the mode given back.
    Press('K');
    ClearRecords();
    Press('Y');
    EXPECT_EQ(SentStarting("MD"), Lines{"MD01;"});
    EXPECT_EQ(p.tuning.modeNumber, 1);
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
}

TEST_F(FunctionKeysTest, MicGainMeteringFromF11UntilAnotherKey) {
    StartConnected();
    Press(F(11));
    EXPECT_TRUE(WasSent("MG;"));
    EXPECT_EQ(Words().front(), "micgain");
    EXPECT_TRUE(p.meters.alcMetering);
    EXPECT_EQ(p.keys.inputState, InputState::MicGain);
    ClearRecords();
    Press(vk::Up);
    EXPECT_EQ(SentStarting("MG"), Lines{"MG051;"});
    EXPECT_TRUE(p.meters.alcMetering);  // the arrows keep the metering on
    ClearRecords();
    Tick(2);
    EXPECT_TRUE(WasSent("RM4;"));  // the timer meters ALC meanwhile
    ClearRecords();
    Press('Y');
    EXPECT_EQ(Words().front(), "micgain");
    EXPECT_EQ(Words().back(), "off");
    EXPECT_FALSE(p.meters.alcMetering);
    EXPECT_EQ(RadioAnswer("MG;"), "MG051;");
    ClearRecords();
    Tick(4);
    EXPECT_FALSE(WasSent("RM4;"));
}

TEST_F(FunctionKeysTest, F11AgainEndsTheMetering) {
    StartConnected();
    Press(F(11));
    ClearRecords();
    Press(F(11));
    EXPECT_FALSE(p.meters.alcMetering);
    EXPECT_EQ(Words().back(), "off");
    EXPECT_FALSE(WasSent("MG;"));
}

TEST_F(FunctionKeysTest, StoreAndRecallAChannel) {
    StartConnected();
    Type("cb37");
    const std::string record = "0104A007100000B0071000009990";
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[37]), record);
    EXPECT_EQ(SavedLine(53), record);
    const Lines listing = files.Lines("memory.txt");
    EXPECT_NE(std::find(listing.begin(), listing.end(), "Bank3"), listing.end());
    EXPECT_EQ(Words().back(), "ok");
    Press(vk::Up);  // tune away
    ASSERT_EQ(RadioAnswer("FA;"), "FA007101000;");
    ClearRecords();
    Type("gb37");
    EXPECT_EQ(RadioAnswer("FA;"), "FA007100000;");
    EXPECT_EQ(p.keys.lastChannelBank, 3);
    ClearRecords();
    Tick(4);
    EXPECT_EQ(Words(), (Lines{"freq", "7", "point", "1", "mhz", "lsb", "preamp", "off"}));
}

TEST_F(FunctionKeysTest, EmptyChannelThenNextChannelKey) {
    StartConnected();
    Type("gb38");
    EXPECT_EQ(Words().back(), "invalid");
    ClearRecords();
    Press('U');
    // A failed recall leaves no channel to step from, so U gives just this word.
    EXPECT_EQ(Words(), Lines{"ncs"});
}

TEST_F(FunctionKeysTest, NextChannelKeyStepsThroughTheBank) {
    StartConnected();
    p.bands.memoryChannels[31] = ChannelOf("0104A007050000B0070500009990");
    p.bands.memoryChannels[35] = ChannelOf("1206A014074000B0140800009990");
    Type("gb31");
    ClearRecords();
    Press('U');
    EXPECT_EQ(RadioAnswer("FA;"), "FA014074000;");
    EXPECT_EQ(RadioAnswer("FB;"), "FB014080000;");
    EXPECT_FALSE(WasSaid("split"));  // stepping leaves the word out
    EXPECT_EQ(p.keys.lastChannel, 5);
    ClearRecords();
    Press('U');  // after 9 comes 0, on to 1
    EXPECT_EQ(RadioAnswer("FA;"), "FA007050000;");
    EXPECT_EQ(p.keys.lastChannel, 1);
}

// A step of the next-channel key says the channel only, and nothing when the radio
// answers; the whole-state key asked next still says the frequency and the mode.
TEST_F(FunctionKeysTest, NextChannelKeySaysTheChannelOnly) {
    StartConnected();
    p.bands.memoryChannels[31] = ChannelOf("0104A007050000B0070500009990");
    p.bands.memoryChannels[35] = ChannelOf("0206A014074000B0140740009991");
    Type("gb31");
    Tick(4);
    ClearRecords();
    Press('U');
    Tick(4);
    EXPECT_EQ(Words(), (Lines{"channel", "5"}));
    EXPECT_FALSE(p.keys.recallAnnouncePending);
    ClearRecords();
    Press('J');
    const Lines words = Words();
    ASSERT_GE(words.size(), 8u);
    EXPECT_EQ(Lines(words.begin(), words.begin() + 8), (Lines{"1", "4", "point", "0", "7", "4", "mhz", "usb"}));
}

// Escape ends a channel entry, not the bank the next-channel key steps through.
TEST_F(FunctionKeysTest, NextChannelKeyStaysInTheBankOfTheLastRecall) {
    StartConnected();
    p.bands.memoryChannels[5] = ChannelOf("0104A003550000B0035500009990");
    p.bands.memoryChannels[31] = ChannelOf("0104A007050000B0070500009990");
    p.bands.memoryChannels[35] = ChannelOf("0206A014074000B0140740009990");
    Type("gb31");
    Press(vk::Escape);
    ClearRecords();
    Press('U');
    EXPECT_EQ(RadioAnswer("FA;"), "FA014074000;");
    EXPECT_EQ(p.keys.lastChannelBank, 3);
    EXPECT_EQ(p.keys.lastChannel, 5);
}

// The bank is the digit after B; without B the channel is one of bank 0. Keys that
// leave the entry alone (J, the whole state) do not take the bank's place.
TEST_F(FunctionKeysTest, ChannelDigitsWithAndWithoutTheBank) {
    struct Case { const char* keys; int channel; };
    for (Case c : {Case{"g7", 7}, Case{"gb37", 37}, Case{"gbj37", 37}, Case{"gb3b47", 47}}) {
        StartConnected();
        // Each channel on its own frequency: 7.100700 MHz for channel 7, 7.103700 for 37.
        for (int index : {7, 37, 47})
            p.bands.memoryChannels[static_cast<std::size_t>(index)] = ChannelOf("0104A00710" + ZeroPadded(index, 2) + "00B0071000009990");
        Type(c.keys);
        EXPECT_EQ(RadioAnswer("FA;"), "FA00710" + ZeroPadded(c.channel, 2) + "00;") << c.keys;
        EXPECT_EQ(p.keys.lastChannelBank, c.channel / 10) << c.keys;
        EXPECT_EQ(p.keys.channelAction, ChannelAction::None) << c.keys;
        Restart();
    }
}

TEST_F(FunctionKeysTest, BandStepsOnTheArrows) {
    struct Case { const char* coverage; const char* keys; int arrow; int band; bool general; };
    const Case cases[] = {
        {"bandcov=7", "b", vk::Up, 5, false},       // 40 m up to 30 m
        {"bandcov=7", "b", vk::Down, 3, false},
        {"bandcov=1", "bu", vk::Down, 10, false},  // general coverage down to the top band
        {"bandcov=2", "bu", vk::Down, 12, false},
        {"bandcov=7", "bs", vk::Up, 1, true},      // past 70 cm: "band", "un", then round to 1
        {"bandcov=7", "bu", vk::Up, 1, false},     // general coverage up to band 1
    };
    for (const Case& c : cases) {
        Restart();
        config.lines[5] = c.coverage;
        StartConnected();
        Type(c.keys);
        if (p.keys.inputState != InputState::BandSelection) Press('B');
        ClearRecords();
        Press(c.arrow);
        const std::string label = std::string(c.coverage) + " " + c.keys;
        EXPECT_EQ(p.tuning.bandIndex, c.band) << label;
        const Lines words = Words();
        const Lines general = {"band", "un"};
        EXPECT_EQ(std::search(words.begin(), words.end(), general.begin(), general.end()) != words.end(), c.general)
            << label;
    }
}

// On a radio without 2 m and 70 cm the arrows step round its own bands only, even
// where the configured coverage would reach further.
TEST_F(FunctionKeysTest, BandStepsSkipTheBandsTheRadioLacks) {
    struct Case { int model; std::vector<int> arrows; int band; };
    const Case cases[] = {
        {462, {vk::Down, vk::Down, vk::Down, vk::Down}, 11},  // 40 m down past 160 m to 6 m
        {462, {vk::Down, vk::Down, vk::Down, vk::Down, vk::Up}, 1},  // 6 m up to 160 m
        {670, {vk::Down, vk::Down, vk::Down, vk::Down}, 13},  // a radio with 70 cm
    };
    for (const Case& c : cases) {
        Restart();
        config.lines[5] = "bandcov=7";
        StartConnected(c.model);
        Type("b");
        if (p.keys.inputState != InputState::BandSelection) Press('B');
        for (int arrow : c.arrows) {
            ClearRecords();
            Press(arrow);
            EXPECT_LE(p.tuning.bandIndex, ModelOf(p).topBand) << c.model;
            for (const std::string& sent : Sent()) {
                if (!StartsWith(sent, "FA")) continue;
                EXPECT_TRUE(InCoverage(ModelOf(p), WholeNumberOf(Mid(sent, 3)))) << sent;
            }
        }
        EXPECT_EQ(p.tuning.bandIndex, c.band) << c.model;
    }
}

}  // namespace
