// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/numbers.h"

#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the number-speaking functions on the fixture's panel and compares the recordings heard, in
// order, with the expected list.
class NumbersTest : public PanelFixture {
protected:
    void SetUp() override { p.speech.recordingsFolder = "wave/"; }
    // Clears the fake sound service, runs the callable and returns what it alone caused to be
    // heard, so cases in a loop don't mix.
    template <typename F>
    Lines Spoken(F speak) {
        sound.Clear();
        speak();
        return sound.Heard();
    }
};

TEST_F(NumbersTest, Frequencies) {
    // The flags are 0 or 1: vfoB and shift go straight into the tuning state, while readout picks
    // SayFrequencyText with FrequencyRead::Other over SayFrequency.
    struct Case { std::string display; int vfoB, shift, readout; Lines words; };
    // Leading blanks must not be heard, closing zeros are dropped and inner ones kept: "3.500500"
    // ends in 5, 0, 0, 5. The empty text has every flag set to show that "nc" comes without a
    // prefix.
    const Case cases[] = {
        {" 14.074000", 0, 0, 0, {"1", "4", "point", "0", "7", "4", "mhz"}},
        {"7.100000", 0, 0, 0, {"7", "point", "1", "mhz"}},
        {"  7.100000", 0, 0, 0, {"7", "point", "1", "mhz"}},
        {"145.000000", 0, 0, 0, {"1", "4", "5", "mhz"}},
        {"3.500500", 0, 0, 0, {"3", "point", "5", "0", "0", "5", "mhz"}},
        {" 28.500000", 0, 0, 0, {"2", "8", "point", "5", "mhz"}},
        {" 28.000000", 0, 0, 0, {"2", "8", "mhz"}},
        {"", 1, 1, 1, {"nc"}},
        {" 14.074000", 1, 0, 0, {"vfob", "1", "4", "point", "0", "7", "4", "mhz"}},
        {"145.500000", 0, 1, 0, {"repeater", "1", "4", "5", "point", "5", "mhz"}},
        {"144.900000", 0, 1, 1, {"repeater", "tx", "1", "4", "4", "point", "9", "mhz"}},
    };
    for (const Case& c : cases) {
        p.tuning.displayFrequency = c.display;
        p.tuning.vfoBActive = c.vfoB;
        p.tuning.shiftSelection = c.shift;
        // A read-out of another frequency than the one received on is given its text.
        auto say = [&] { c.readout ? SayFrequencyText(p, c.display, FrequencyRead::Other) : SayFrequency(p); };
        EXPECT_EQ(Spoken(say), c.words) << "'" << c.display << "'";
    }
}

TEST_F(NumbersTest, Modes) {
    // The index is the mode number. The empty lists at 0 and 8 lie just outside the valid range
    // and must give silence.
    const Lines words[] = {{}, {"lsb"}, {"usb"}, {"cw"}, {"am"}, {"fm", "nar"}, {"c4fm"}, {"fm"}, {}};
    for (int mode = 0; mode <= 8; ++mode) {
        p.tuning.modeNumber = mode;
        EXPECT_EQ(Spoken([&] { SayMode(p); }), words[mode]) << mode;
    }
}

TEST_F(NumbersTest, Widths) {
    struct Case { int mode, width; Lines words; };
    // SSB settings 9, 10, 11, 20 and 21 lie at the edges where the kHz digit or the way of finding
    // the tenth changes. In mode 3, 1 and 5 are odd steps, 50 and 250 Hz, 10 is an even one, 500
    // Hz, and 11 and 12 have fixed widths.
    const Case cases[] = {
        {2, 14, {"bw", "2", "point", "4", "khz"}}, {1, 9, {"bw", "1", "point", "8", "khz"}},
        {1, 10, {"bw", "1", "point", "9", "khz"}}, {2, 20, {"bw", "3", "point", "0", "khz"}},
        {2, 21, {"bw", "3", "point", "1", "khz"}}, {1, 11, {"bw", "2", "point", "1", "khz"}},
        {3, 5, {"bw", "2", "5", "0", "hz"}},       {3, 1, {"bw", "5", "0", "hz"}},
        {3, 10, {"bw", "5", "0", "0", "hz"}},      {3, 11, {"bw", "8", "0", "0", "hz"}},
        {3, 12, {"bw", "1", "2", "0", "0", "hz"}},
    };
    for (const Case& c : cases) {
        p.tuning.modeNumber = c.mode;
        p.settings.widthSetting = c.width;
        EXPECT_EQ(Spoken([&] { SayWidth(p); }), c.words) << c.mode << "/" << c.width;
    }
    // the kHz digits are the S-meter's recordings, the tenth of 11..19 a plain digit
    p.tuning.modeNumber = 2;
    p.settings.widthSetting = 14;
    Spoken([&] { SayWidth(p); });
    // Index 0 is "bw", so index 1 is the kHz digit. The full path is checked here, with the folder
    // and ".wav" that the words from Heard() leave out.
    EXPECT_EQ(sound.plays[1].path, "wave/2.wav");
}

TEST_F(NumbersTest, PowerAndBands) {
    // One, two and three digits, each to be said singly and followed by the unit.
    for (auto [watts, words] : {std::pair{5, Lines{"5", "watts"}}, std::pair{100, Lines{"1", "0", "0", "watts"}},
                                std::pair{50, Lines{"5", "0", "watts"}}}) {
        p.settings.txPower = watts;
        EXPECT_EQ(Spoken([&] { SayPower(p); }), words);
    }
    // The empty first entry lines the list up with band numbers that start at 1.
    const char* bands[] = {"", "160", "80", "60", "40", "30", "20", "17", "15", "12", "10", "6", "2", "70"};
    for (int band = 1; band <= 13; ++band) {
        p.tuning.bandIndex = band;
        // Band 13 alone is said in centimetres.
        EXPECT_EQ(Spoken([&] { SayBand(p); }), (Lines{bands[band], band == 13 ? "centimetres" : "metres"}));
    }
    // Band 14 stands outside the loop because its one word has no unit after it.
    p.tuning.bandIndex = 14;
    EXPECT_EQ(Spoken([&] { SayBand(p); }), Lines{"un"});
}

}  // namespace
