// SPDX-License-Identifier: GPL-3.0-or-later
// The up and down arrows' levels on a connected panel against the simulated radio.
#include "functions/levels.h"

#include <algorithm>

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Presses one arrow at a time and compares the stored setting, the lines sent, the words heard and
// the value the simulated radio ends up holding. Tables of cases carry most of the limits, and the
// loops start a fresh connected panel for a case before setting its state and starting value.
// Order matters in that setup: starting and connecting come first, then the records are cleared,
// then the fields under test are set, so that the checks see the press alone. A few tests call the
// Send and Say functions directly, without an arrow.
class LevelsTest : public RadioFixture {
protected:
    // Can be called repeatedly within one test, with another radio model each time. Clearing the
    // records comes last, so that lines and words from connecting do not end up in the comparison.
    void StartConnected(int model = 670) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        ClearRecords();
    }
};

constexpr LevelFunction kNone = LevelFunction::None, kNb = LevelFunction::NoiseBlanker,
                        kNr = LevelFunction::NoiseReduction, kContour = LevelFunction::Contour,
                        kProcessor = LevelFunction::Processor;

// One arrow press: the setting goes from `from` to `to`, with the exact lines and words expected
// on the way.
struct LevelCase {
    const char* name;
    int model;
    // An InputState as a number, cast in the test. In the rows 3 moves the power, 4 the RF gain, 7
    // the AF gain, 10 the level of `function`, 11 the keyer speed and 12 the mic gain.
    int state;
    LevelFunction function;
    // A pointer to the member lets one loop set and read whichever int setting the row is about.
    int RadioSettings::*value;
    int from;
    bool up;
    int to;
    Lines sent;
    Lines heard;
    const char* setting;  // the radio's own letters for the value, "" when not checked
    // Can differ from `to` where the radio counts in other units: the 462 holds a contour of 1300
    // Hz as 13.
    int radioValue;
};

// Rows on both sides of an end show when its word is due. The noise blanker goes from 9 to 10
// without "max" and says it only when pressed again at 10, while noise reduction on the 670 says
// it on going from 14 to 15. The rows for other models cover limits and units that depend on the
// radio.
const LevelCase kLevelCases[] = {
    {"rf up to the top", 670, 4, kNone, &RadioSettings::rfGain, 240, true, 255, {"RG0255;"}, {"2", "5", "5", "max"}, "RG0", 255},
    {"rf up", 670, 4, kNone, &RadioSettings::rfGain, 100, true, 120, {"RG0120;"}, {"1", "2", "0"}, "RG0", 120},
    {"rf down to 0", 670, 4, kNone, &RadioSettings::rfGain, 30, false, 0, {"RG0000;"}, {"0", "min"}, "RG0", 0},
    {"rf down", 670, 4, kNone, &RadioSettings::rfGain, 120, false, 100, {"RG0100;"}, {"1", "0", "0"}, "RG0", 100},
    {"af up to the top", 670, 7, kNone, &RadioSettings::afGain, 245, true, 250, {"AG0250;"}, {"2", "5", "0", "max"}, "AG0", 250},
    {"af down to 0", 670, 7, kNone, &RadioSettings::afGain, 5, false, 0, {"AG0000;"}, {"0"}, "AG0", 0},
    {"nb up", 670, 10, kNb, &RadioSettings::noiseBlankerLevel, 8, true, 9, {"NL0009;"}, {"9"}, "NL0", 9},
    {"nb up to 10", 670, 10, kNb, &RadioSettings::noiseBlankerLevel, 9, true, 10, {"NL0010;"}, {"1", "0"}, "NL0", 10},
    {"nb past 10", 670, 10, kNb, &RadioSettings::noiseBlankerLevel, 10, true, 10, {"NL0010;"}, {"1", "0", "max"}, "NL0", 10},
    {"nb down to 0", 670, 10, kNb, &RadioSettings::noiseBlankerLevel, 1, false, 0, {"NL0000;"}, {"0", "min"}, "NL0", 0},
    {"nb down", 670, 10, kNb, &RadioSettings::noiseBlankerLevel, 6, false, 5, {"NL0005;"}, {"5"}, "NL0", 5},
    {"nr up to 15", 670, 10, kNr, &RadioSettings::noiseReductionLevel, 14, true, 15, {"RL015;"}, {"1", "5", "max"}, "RL0", 15},
    {"nr of the 241 up to 11", 241, 10, kNr, &RadioSettings::noiseReductionLevel, 10, true, 11, {"RL011;"}, {"1", "1", "max"}, "RL0", 11},
    {"nr down", 670, 10, kNr, &RadioSettings::noiseReductionLevel, 2, false, 1, {"RL001;"}, {"1"}, "RL0", 1},
    {"nr below 1", 670, 10, kNr, &RadioSettings::noiseReductionLevel, 1, false, 1, {"RL001;"}, {"1", "min"}, "RL0", 1},
    {"contour up to 3200", 670, 10, kContour, &RadioSettings::contourFrequency, 3150, true, 3200, {"CO013200;"}, {"3", "2", "0", "0", "hz", "max"}, "CO01", 3200},
    {"contour down below 100", 670, 10, kContour, &RadioSettings::contourFrequency, 150, false, 10, {"CO010010;"}, {"1", "0", "hz"}, "CO01", 10},
    {"contour of the 462 in 100 Hz", 462, 10, kContour, &RadioSettings::contourFrequency, 1200, true, 1300, {"CO0113;"}, {"1", "3", "0", "0", "hz"}, "CO01", 13},
    {"contour of the 462 at its lowest", 462, 10, kContour, &RadioSettings::contourFrequency, 150, false, 100, {"CO0101;"}, {"1", "0", "0", "hz"}, "CO01", 1},
    {"processor up to 100", 670, 10, kProcessor, &RadioSettings::processorLevel, 90, true, 100, {"PL100;"}, {"1", "0", "0"}, "PL", 100},
    {"processor past 100", 670, 10, kProcessor, &RadioSettings::processorLevel, 100, true, 100, {"PL100;"}, {"1", "0", "0", "max"}, "PL", 100},
    {"processor of the 362 to 250", 362, 10, kProcessor, &RadioSettings::processorLevel, 240, true, 250, {"PL250;"}, {"2", "5", "0", "max"}, "PL", 250},
    {"processor down to 0", 670, 10, kProcessor, &RadioSettings::processorLevel, 10, false, 0, {"PL000;"}, {"0", "min"}, "PL", 0},
    {"keyer up to 60", 670, 11, kNone, &RadioSettings::keyerSpeed, 59, true, 60, {"KS060;"}, {"6", "0", "wpm", "max"}, "KS", 60},
    {"keyer up", 670, 11, kNone, &RadioSettings::keyerSpeed, 20, true, 21, {"KS021;"}, {"2", "1", "wpm"}, "KS", 21},
    {"keyer down to 4", 670, 11, kNone, &RadioSettings::keyerSpeed, 5, false, 4, {"KS004;"}, {"4", "wpm", "min"}, "KS", 4},
    {"mic up to 100", 670, 12, kNone, &RadioSettings::micGain, 99, true, 100, {"MG100;"}, {"1", "0", "0"}, "MG", 100},
    {"mic past 100", 670, 12, kNone, &RadioSettings::micGain, 100, true, 100, {"MG100;"}, {"1", "0", "0", "max"}, "MG", 100},
    {"mic down to 0", 670, 12, kNone, &RadioSettings::micGain, 1, false, 0, {"MG000;"}, {"0"}, "MG", 0},
    {"mic below 0", 670, 12, kNone, &RadioSettings::micGain, 0, false, 0, {"MG000;"}, {"0", "min"}, "MG", 0},
    {"power down to 5", 670, 3, kNone, &RadioSettings::txPower, 10, false, 5, {"PC005;"}, {"5", "watts", "min"}, "PC", 5},
    {"power down at 5", 670, 3, kNone, &RadioSettings::txPower, 5, false, 5, {"PC005;"}, {"5", "watts", "min"}, "PC", 5},
    {"power from 5 up", 670, 3, kNone, &RadioSettings::txPower, 5, true, 10, {"PC010;"}, {"1", "0", "watts"}, "PC", 10},
};

TEST_F(LevelsTest, EachLevelWithItsLimits) {
    for (const LevelCase& c : kLevelCases) {
        // A restart for each row lets the model change and gives the row a panel of its own.
        StartConnected(c.model);
        p.keys.inputState = static_cast<InputState>(c.state);
        p.keys.lastFunction = c.function;
        // Without this the contour rows could move the peak offset instead of contourFrequency, as
        // the choice depends on contourState.
        p.settings.contourState = ContourState::Contour;
        p.settings.*c.value = c.from;
        if (c.up)
            LevelUp(p);
        else
            LevelDown(p);
        // These checks do not stop the test, so one failing row still lets the others run; the
        // name tells which row it was.
        EXPECT_EQ(p.settings.*c.value, c.to) << c.name;
        EXPECT_EQ(Sent(), c.sent) << c.name;
        EXPECT_EQ(Words(), c.heard) << c.name;
        EXPECT_EQ(radio->Setting(c.setting), c.radioValue) << c.name;
    }
}

// The configured power is the operator's limit; no step goes past it, nor past 200 W.
// The radio gets the new value first; the words follow it, so that speech never
// holds the radio back.
TEST_F(LevelsTest, EveryStepSendsBeforeItSpeaks) {
    struct Case { int state; LevelFunction function; bool up; const char* prefix; };
    const Case cases[] = {
        {3, kNone, true, "PC"}, {3, kNone, false, "PC"}, {2, kNone, true, "SH"}, {2, kNone, false, "SH"}, {4, kNone, true, "RG"},
        {4, kNone, false, "RG"}, {7, kNone, true, "AG"}, {11, kNone, true, "KS"}, {11, kNone, false, "KS"}, {12, kNone, true, "MG"},
        {10, kNb, true, "NL"}, {10, kNr, false, "RL"}, {10, kContour, true, "CO"}, {10, kProcessor, true, "PL"},
    };
    for (const Case& c : cases) {
        StartConnected();
        p.keys.inputState = static_cast<InputState>(c.state);
        p.keys.lastFunction = c.function;
        p.settings.contourState = ContourState::Contour;
        // Sideband keeps the width rows to a single command. In CW a step across 10 and 11 also
        // sends an NA line ahead of SH.
        p.tuning.modeNumber = 2;
        // Well inside 4 to 60, so the keyer rows take a real step in both directions.
        p.settings.keyerSpeed = 20;
        std::size_t sentBeforeSpeech = 0;
        bool spoke = false;
        // The count is taken at the first sound only; lines sent after speech has begun must not
        // make up for a late command.
        sound.onPlay = [&](const std::string&) {
            if (!spoke) sentBeforeSpeech = Sent().size();
            spoke = true;
        };
        c.up ? LevelUp(p) : LevelDown(p);
        // The hook holds references to this pass's local variables, so it is removed before they
        // go out of scope.
        sound.onPlay = nullptr;
        EXPECT_TRUE(spoke) << c.prefix;
        // Stops the test if nothing was sent before speech, because the next line indexes with the
        // count minus one and 0 would wrap round.
        ASSERT_GE(sentBeforeSpeech, 1u) << c.prefix;
        // rfind from position 0 finds the prefix only at the very start of the line, and a match
        // returns 0.
        EXPECT_EQ(Sent()[sentBeforeSpeech - 1].rfind(c.prefix, 0), 0u) << c.prefix;
    }
}

TEST_F(LevelsTest, PowerStopsAtTheConfiguredPower) {
    struct Case { int model, configured, from, to; bool max; };
    // The limit is the lower of the configured power and 200. With 55 configured, 50 + 10 = 60 is
    // held at 55; with 250 configured, 190 + 10 stops at 200. Pressing at the limit sends the same
    // power again and still says "max".
    const Case cases[] = {
        {670, 100, 100, 100, true}, {670, 100, 90, 100, true}, {670, 100, 80, 90, false},
        {682, 200, 100, 110, false}, {682, 200, 190, 200, true}, {682, 200, 200, 200, true},
        {670, 50, 40, 50, true},    {670, 50, 50, 50, true},   {670, 55, 50, 55, true},
        {682, 250, 190, 200, true}, {682, 250, 200, 200, true},
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.keys.inputState = InputState::Power;
        p.config.txPowerConfigured = c.configured;
        p.settings.txPower = c.from;
        LevelUp(p);
        const std::string label = std::to_string(c.configured) + "/" + std::to_string(c.from);
        EXPECT_EQ(p.settings.txPower, c.to) << label;
        // One leading zero is enough to make three digits, since the targets here run from 50 to
        // 200.
        EXPECT_EQ(Sent(), Lines{"PC" + std::string(c.to < 100 ? "0" : "") + std::to_string(c.to) + ";"}) << label;
        Lines heard;
        // Speech gives the power digit by digit, so 110 is expected as "1", "1", "0".
        for (char digit : std::to_string(c.to)) heard.push_back(std::string(1, digit));
        heard.push_back("watts");
        if (c.max) heard.push_back("max");
        EXPECT_EQ(Words(), heard) << label;
        EXPECT_EQ(radio->Setting("PC"), c.to) << label;
    }
}

TEST_F(LevelsTest, PreampStagesFromTheLevelKey) {
    struct Case { int model; bool up; Lines sent; Lines heard; int level; };
    // The arrow jumps to a stage instead of stepping: up asks for 2, down for 1. The end word
    // comes first because it is said before the preamp is switched on, and the stage number comes
    // last. The 650 shows the cap, where up also gives stage 1.
    const Case cases[] = {
        {670, true, {"PA02;"}, {"max", "preamp", "on", "2"}, 2},
        {670, false, {"PA01;"}, {"min", "preamp", "on", "1"}, 1},
        {650, true, {"PA01;"}, {"max", "preamp", "on", "1"}, 1},  // one stage only
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.keys.inputState = InputState::FunctionLevel;
        p.keys.lastFunction = LevelFunction::Preamp;
        p.settings.preampOn = true;
        c.up ? LevelUp(p) : LevelDown(p);
        EXPECT_EQ(Sent(), c.sent) << c.model;
        EXPECT_EQ(Words(), c.heard) << c.model;
        EXPECT_TRUE(p.settings.preampOn);
        EXPECT_EQ(p.settings.preampLevel, c.level);
        EXPECT_EQ(radio->Setting("PA0"), c.level) << c.model;
    }
}

TEST_F(LevelsTest, PeakFilterOffsetWhileThePeakIsOn) {
    StartConnected(670);
    p.keys.inputState = InputState::FunctionLevel;
    p.keys.lastFunction = LevelFunction::Contour;
    p.settings.contourState = ContourState::AudioPeak;
    // A value the peak steps must leave alone; the last check of the test finds it unchanged.
    p.settings.contourFrequency = 1200;
    LevelUp(p);
    // A step of 5 that ends at 30 means the offset started at 25 on the fresh panel.
    EXPECT_EQ(Sent(), Lines{"CO030030;"});
    EXPECT_EQ(radio->Setting("CO03"), 30);
    EXPECT_EQ(Words(), (Lines{"3", "0"}));
    ClearRecords();
    // 48 + 5 = 53 is held at 50, which counts as reaching the end.
    p.settings.peakOffset = 48;
    LevelUp(p);
    EXPECT_EQ(p.settings.peakOffset, 50);
    EXPECT_EQ(Words(), (Lines{"5", "0", "max"}));
    ClearRecords();
    // 3 - 5 = -2 is held at 0, so the offset is never sent as a negative number.
    p.settings.peakOffset = 3;
    LevelDown(p);
    EXPECT_EQ(Sent(), Lines{"CO030000;"});
    EXPECT_EQ(Words(), (Lines{"0", "min"}));
    EXPECT_EQ(p.settings.contourFrequency, 1200);
}

TEST_F(LevelsTest, WidthSteps) {
    struct Case { int model, mode, from; bool up; int to; Lines sent; Lines heard; };
    // The first two rows press at a sideband end, where the width stays and is still sent and
    // spoken. The CW rows between 10 and 11 expect the NA line before the width. The 681 row
    // expects one more digit in the width command than the 670 rows.
    const Case cases[] = {
        {670, 2, 21, true, 21, {"SH021;"}, {"3", "point", "1", "khz", "max"}},
        {670, 2, 9, false, 9, {"SH009;"}, {"1", "point", "8", "khz", "min"}},
        {670, 1, 14, true, 15, {"SH015;"}, {"2", "point", "5", "khz"}},
        {670, 3, 11, false, 10, {"NA01;", "SH010;"}, {"5", "0", "0", "hz"}},
        {670, 3, 10, true, 11, {"NA00;", "SH011;"}, {"8", "0", "0", "hz"}},
        {670, 3, 12, true, 12, {"SH012;"}, {"1", "2", "0", "0", "hz", "max"}},
        {670, 3, 1, false, 1, {"SH001;"}, {"5", "0", "hz", "min"}},
        {681, 2, 14, true, 15, {"SH0015;"}, {"2", "point", "5", "khz"}},
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.keys.inputState = InputState::Width;
        p.tuning.modeNumber = c.mode;
        p.settings.widthSetting = c.from;
        p.settings.widthWordsMuted = true;  // the arrow always speaks its limits
        c.up ? LevelUp(p) : LevelDown(p);
        EXPECT_EQ(p.settings.widthSetting, c.to) << c.mode << "/" << c.from;
        EXPECT_EQ(Sent(), c.sent) << c.mode << "/" << c.from;
        EXPECT_EQ(Words(), c.heard) << c.mode << "/" << c.from;
        // The prefix takes in the 681's extra digit, so that the rest reads as the plain width on
        // both kinds of radio.
        EXPECT_EQ(radio->Setting(c.model == 681 ? "SH00" : "SH0"), c.to);
    }
    EXPECT_EQ(radio->Setting("NA0"), 0);
}

TEST_F(LevelsTest, FrequencyStepsAreLeftToTheKeyChainToSend) {
    struct Case { int mode; bool up; int to; };
    // Mode 3 moves by 500 Hz, modes 1 and 2 by 1000 Hz, both ways from 7100000.
    for (Case c : {Case{3, true, 7100500}, Case{3, false, 7099500}, Case{2, true, 7101000}, Case{1, false, 7099000}}) {
        StartConnected();
        p.keys.inputState = InputState::Idle;
        p.keys.lastFunction = LevelFunction::NoiseReduction;  // a function level never moves outside its own state
        p.settings.noiseReductionLevel = 8;
        p.tuning.modeNumber = c.mode;
        p.tuning.frequencyHz = 7100000;
        c.up ? LevelUp(p) : LevelDown(p);
        EXPECT_EQ(p.tuning.frequencyHz, c.to);
        EXPECT_EQ(p.settings.noiseReductionLevel, 8);
        // The arrow changes only the stored frequency here; a line sent by LevelUp or LevelDown
        // themselves would fail this check.
        EXPECT_EQ(Sent(), Lines{});
    }
}

TEST_F(LevelsTest, MicGainStepStartsANewAlcPeak) {
    StartConnected();
    p.keys.inputState = InputState::MicGain;
    p.settings.micGain = 40;
    // Any value other than 0 would do; it has to be there for the reset to show.
    p.meters.alcPeak = 120;
    LevelUp(p);
    EXPECT_EQ(p.meters.alcPeak, 0);
    EXPECT_EQ(radio->Setting("MG"), 41);
}

TEST_F(LevelsTest, KeyerSpeedInWords) {
    StartConnected();
    struct Case { int speed; Lines heard; };
    // 8 is said without a leading "0", and 60 keeps its final "0".
    for (const Case& c : {Case{25, {"2", "5", "wpm"}}, Case{8, {"8", "wpm"}}, Case{60, {"6", "0", "wpm"}}}) {
        ClearRecords();
        p.settings.keyerSpeed = c.speed;
        SayKeyerSpeed(p);
        EXPECT_EQ(sound.Heard(), c.heard) << c.speed;
    }
}

TEST_F(LevelsTest, SendsPadTheirDigits) {
    StartConnected();
    // Below the 670's step of 20, so the gain goes out as 0 and not as 012.
    p.settings.rfGain = 12;
    SendRfGain(p);
    p.settings.keyerSpeed = 7;
    SendKeyerSpeed(p);
    p.settings.micGain = 5;
    SendMicGain(p);
    EXPECT_EQ(Sent(), (Lines{"RG0000;", "KS007;", "MG005;"}));
    // The one word comes from SendRfGain; sending the keyer speed and the mic gain says nothing.
    EXPECT_EQ(Words(), Lines{"min"});
    EXPECT_EQ(radio->Setting("KS"), 7);
}

}  // namespace
