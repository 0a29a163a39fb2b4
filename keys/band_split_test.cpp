// SPDX-License-Identifier: GPL-3.0-or-later
// Band changes, split and the repeater shift, driven from the keyboard.
#include "functions/mode_band.h"

#include "tests/support/keys_fixture.h"

namespace {

// Types keys into a connected panel and compares the commands sent, the words spoken and the
// panel's state for split, band changes and the repeater shift. The fixture supplies the simulated
// radio, so some tests also ask it directly whether a command took effect. Tests usually clear the
// records after the setup keys, so that only the keys under test are judged. Loops over several
// cases call Restart so that each case begins afresh.
class BandSplitTest : public KeysFixture {};

TEST_F(BandSplitTest, ABandChangeEndsSplitBeforeTuning) {
    for (const char* keys : {"b6", "bt", "bu"}) {
        StartConnected();
        Type("v");
        ASSERT_TRUE(p.tuning.vfoBActive);
        EXPECT_EQ(RadioAnswer("FT;"), "FT1;");
        ClearRecords();
        Type(keys);
        const Lines sent = Sent();
        ASSERT_FALSE(sent.empty());
        // Split must end before anything else is sent; a tuning command sent first would reach the
        // radio while it is still in split.
        EXPECT_EQ(sent.front(), "FT2;") << keys;
        EXPECT_TRUE(SentStarting("FB").empty()) << keys;  // the new band goes to VFO A
        EXPECT_FALSE(p.tuning.vfoBActive) << keys;
        EXPECT_EQ(RadioAnswer("FT;"), "FT0;") << keys;
        Restart();
    }
}

TEST_F(BandSplitTest, ATypedFrequencyOutsideTheBandsEndsSplit) {
    StartConnected();
    Type("v");
    ClearRecords();
    Type("e9.67\n");
    const Lines sent = Sent();
    auto splitOff = std::find(sent.begin(), sent.end(), "FT2;");
    auto tuned = std::find(sent.begin(), sent.end(), "FA009670000;");
    // Both commands must be found before their positions are compared, as an end iterator would
    // make the order meaningless.
    ASSERT_NE(splitOff, sent.end());
    ASSERT_NE(tuned, sent.end());
    EXPECT_LT(splitOff, tuned);
    EXPECT_FALSE(p.tuning.vfoBActive);
}

TEST_F(BandSplitTest, SplitUsesTheRadiosOwnCommands) {
    // The on and off commands differ by model, so each row pairs a model with both of its forms.
    for (auto [model, on, off] : {std::tuple{670, "FT3;", "FT2;"}, std::tuple{800, "FT1;", "FT0;"},
                                  std::tuple{650, "ST1;", "ST0;"}}) {
        StartConnected(model);
        Type("v");
        EXPECT_EQ(Sent().front(), on) << model;
        ClearRecords();
        Type("v");
        EXPECT_EQ(Sent().front(), off) << model;
        Restart();
    }
}

TEST_F(BandSplitTest, SplitIsKeptInTheBandRecord) {
    StartConnected();
    Type("v");
    // The leading 1 marks split and the next digit is the mode. The nine-digit A and B frequencies
    // follow, then three tone digits and the preamp digit: 1+1+10+10+3+1 = 26 characters.
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), "11A007100000B0071000009990");
    Type("v");
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).substr(0, 1), "0");
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).size(), 26u);
}

TEST_F(BandSplitTest, SplitOutsideTheBandsIsInvalid) {
    StartConnected();
    Type("e9.67\n");
    ClearRecords();
    Type("v");
    // The refusal is spoken and nothing goes to the radio, so a split is not half started.
    EXPECT_EQ(Words(), (Lines{"split", "invalid"}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BandSplitTest, InFmFromTenMetresUpTheSplitKeyTogglesTheRepeaterShift) {
    StartConnected();
    Type("bt");
    ClearRecords();
    Type("v");
    EXPECT_EQ(Words(), (Lines{"repeater", "on"}));
    // "OS02" is the downward shift, taken from the configured direction of the band that "bt"
    // selects.
    EXPECT_EQ(Sent(), Lines{"OS02;"});
    EXPECT_FALSE(p.tuning.vfoBActive);
    ClearRecords();
    Type("v");
    EXPECT_EQ(Words(), (Lines{"repeater", "off"}));
    // No split command goes with it: vfoBActive is false, so EndRepeaterShift skips LeaveSplit.
    EXPECT_EQ(Sent(), Lines{"OS00;"});
}

TEST_F(BandSplitTest, ARecordsToneAndPreampComeBackWithTheBand) {
    struct Case { const char* tone; Lines sent; Lines words; };
    for (const Case& c : {Case{"012", {"CN00012;", "CT02;"}, {"ctcss", "0", "1", "2"}},
                          Case{"523", {"CN01023;", "CT04;"}, {"dcs", "5", "2", "3"}}}) {
        StartConnected();
        // The record is replaced before the band is selected, so that the change has to restore
        // it: simplex, mode 5, 145.5 MHz on both VFOs, the case's tone, preamp on.
        p.bands.bandStack[12] = BandRecordOf(std::string("05A145500000B145500000") + c.tone + "1").value();
        Type("bt");
        const Lines sent = Sent();
        auto tone = std::find(sent.begin(), sent.end(), c.sent[0]);
        ASSERT_NE(tone, sent.end()) << c.tone;
        // The tone number and the command that puts it on the air must be adjacent and in this
        // order.
        EXPECT_EQ(Lines(tone, tone + 2), c.sent) << c.tone;
        EXPECT_EQ(sent.back(), "PA01;") << c.tone;
        const Lines words = Words();
        // The search runs backwards, and base() of the match points just past the last "metres",
        // where the tone's words begin.
        auto band = std::find(words.rbegin(), words.rend(), "metres").base();  // after "2", "metres"
        ASSERT_NE(band, words.begin());
        EXPECT_EQ(Lines(band, band + 4), c.words) << c.tone;
        EXPECT_EQ(Lines(words.end() - 2, words.end()), (Lines{"preamp", "on"}));
        EXPECT_EQ(p.tuning.toneActive, 1);
        Restart();
    }
}

TEST_F(BandSplitTest, BandIndexesWrapByTheBandCoverage) {
    struct Case { const char* coverage; int asked; int band; };
    // Coverage sets the highest band for wrapping: "1" ends at 10, "6" at 11, "2" at 12 and "7" at
    // 13. With "6", 0 wraps to 11 and 12 wraps to 1. Asking for 15 gives 14, and an empty coverage
    // behaves like "1" here.
    for (Case c : {Case{"1", 0, 10}, Case{"1", 11, 1}, Case{"6", 0, 11}, Case{"6", 12, 1}, Case{"2", 0, 12},
                   Case{"2", 13, 1}, Case{"7", 0, 13}, Case{"7", 14, 1}, Case{"1", 15, 14}, Case{"", 0, 10}}) {
        StartConnected();
        p.config.bandCoverage = c.coverage;
        // The index is set directly, since ChangeBand itself must bring an out-of-range value
        // back.
        p.tuning.bandIndex = c.asked;
        ChangeBand(p);
        EXPECT_EQ(p.tuning.bandIndex, c.band) << c.coverage << " " << c.asked;
        Restart();
    }
}

TEST_F(BandSplitTest, NarrowFilterInTheRadiosSetForm) {
    StartConnected();
    p.settings.cwWidth = 10;
    // The limit of five presses lets the test fail instead of looping forever if mode 3 is never
    // reached.
    for (int i = 0; i < 5 && p.tuning.modeNumber != 3; ++i) Type("m");
    EXPECT_EQ(SentStarting("NA").back(), "NA01;");
    EXPECT_EQ(RadioAnswer("NA0;"), "NA01;");
    Type("m");
    // Leaving the mode must switch the narrow filter off again; the last NA command sent is the
    // one that counts.
    EXPECT_EQ(SentStarting("NA").back(), "NA00;");
}

}  // namespace
