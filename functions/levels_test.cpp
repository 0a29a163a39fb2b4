// The up and down arrows' levels on a connected panel against the simulated radio.
#include "functions/levels.h"

#include <algorithm>

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class LevelsTest : public RadioFixture {
protected:
    void StartConnected(int model = 670) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        ClearRecords();
    }
};

struct LevelCase {
    const char* name;
    int model;
    int state;
    int function;
    int Panel::*value;
    int from;
    bool up;
    int to;
    Lines sent;
    Lines heard;
    const char* setting;  // the radio's own letters for the value, "" when not checked
    int radioValue;
};

const LevelCase kLevelCases[] = {
    {"rf up to the top", 670, 4, 0, &Panel::rfGain, 240, true, 255, {"RG0255;"}, {"max"}, "RG0", 255},
    {"rf up", 670, 4, 0, &Panel::rfGain, 100, true, 120, {"RG0120;"}, {}, "RG0", 120},
    {"rf down to 0", 670, 4, 0, &Panel::rfGain, 30, false, 0, {"RG0000;"}, {"min"}, "RG0", 0},
    {"rf down", 670, 4, 0, &Panel::rfGain, 120, false, 100, {"RG0100;"}, {}, "RG0", 100},
    {"af up to the top", 670, 7, 0, &Panel::afGain, 245, true, 250, {"AG0250;"}, {"max"}, "AG0", 250},
    {"af down to 0", 670, 7, 0, &Panel::afGain, 5, false, 0, {"AG0000;"}, {}, "AG0", 0},
    {"nb up", 670, 10, 2, &Panel::noiseBlankerLevel, 8, true, 9, {"NL0009;"}, {}, "NL0", 9},
    {"nb up to 10", 670, 10, 2, &Panel::noiseBlankerLevel, 9, true, 10, {"NL0010;"}, {}, "NL0", 10},
    {"nb past 10", 670, 10, 2, &Panel::noiseBlankerLevel, 10, true, 10, {"NL0010;"}, {"max"}, "NL0", 10},
    {"nb down to 0", 670, 10, 2, &Panel::noiseBlankerLevel, 1, false, 0, {"NL0000;"}, {"min"}, "NL0", 0},
    {"nb down", 670, 10, 2, &Panel::noiseBlankerLevel, 6, false, 5, {"NL0005;"}, {}, "NL0", 5},
    {"nr up to 15", 670, 10, 3, &Panel::noiseReductionLevel, 14, true, 15, {"RL015;"}, {"max"}, "RL0", 15},
    {"nr of the 241 up to 11", 241, 10, 3, &Panel::noiseReductionLevel, 10, true, 11, {"RL011;"}, {"max"}, "RL0", 11},
    {"nr down", 670, 10, 3, &Panel::noiseReductionLevel, 2, false, 1, {"RL001;"}, {}, "RL0", 1},
    {"nr below 1", 670, 10, 3, &Panel::noiseReductionLevel, 1, false, 1, {"RL001;"}, {"min"}, "RL0", 1},
    {"contour up to 3200", 670, 10, 4, &Panel::contourFrequency, 3150, true, 3200, {"CO013200;"}, {"max"}, "CO01", 3200},
    {"contour down below 100", 670, 10, 4, &Panel::contourFrequency, 150, false, 10, {"CO010010;"}, {}, "CO01", 10},
    {"contour of the 462 in 100 Hz", 462, 10, 4, &Panel::contourFrequency, 1200, true, 1300, {"CO0113;"}, {}, "CO01", 13},
    {"contour of the 462 at its lowest", 462, 10, 4, &Panel::contourFrequency, 150, false, 100, {"CO0101;"}, {}, "CO01", 1},
    {"processor up to 100", 670, 10, 5, &Panel::processorLevel, 90, true, 100, {"PL100;"}, {}, "PL", 100},
    {"processor past 100", 670, 10, 5, &Panel::processorLevel, 100, true, 100, {"PL100;"}, {"max"}, "PL", 100},
    {"processor of the 362 to 250", 362, 10, 5, &Panel::processorLevel, 240, true, 250, {"PL250;"}, {"max"}, "PL", 250},
    {"processor down to 0", 670, 10, 5, &Panel::processorLevel, 10, false, 0, {"PL000;"}, {"min"}, "PL", 0},
    {"keyer up to 60", 670, 11, 0, &Panel::keyerSpeed, 59, true, 60, {"KS060;"}, {"max"}, "KS", 60},
    {"keyer up", 670, 11, 0, &Panel::keyerSpeed, 20, true, 21, {"KS021;"}, {}, "KS", 21},
    {"keyer down to 4", 670, 11, 0, &Panel::keyerSpeed, 5, false, 4, {"KS004;"}, {"min"}, "KS", 4},
    {"mic up to 100", 670, 12, 0, &Panel::micGain, 99, true, 100, {"MG100;"}, {}, "MG", 100},
    {"mic past 100", 670, 12, 0, &Panel::micGain, 100, true, 100, {"MG100;"}, {"max"}, "MG", 100},
    {"mic down to 0", 670, 12, 0, &Panel::micGain, 1, false, 0, {"MG000;"}, {}, "MG", 0},
    {"mic below 0", 670, 12, 0, &Panel::micGain, 0, false, 0, {"MG000;"}, {"min"}, "MG", 0},
    {"power down to 5", 670, 3, 0, &Panel::txPower, 10, false, 5, {"PC005;"}, {"min"}, "PC", 5},
    {"power down at 5", 670, 3, 0, &Panel::txPower, 5, false, 5, {"PC005;"}, {"min"}, "PC", 5},
    {"power from 5 up", 670, 3, 0, &Panel::txPower, 5, true, 10, {"PC010;"}, {}, "PC", 10},
};

TEST_F(LevelsTest, EachLevelWithItsLimits) {
    for (const LevelCase& c : kLevelCases) {
        StartConnected(c.model);
        p.inputState = c.state;
        p.lastFunction = c.function;
        p.contourState = 1;
        p.*c.value = c.from;
        if (c.up)
            LevelUp(p);
        else
            LevelDown(p);
        EXPECT_EQ(p.*c.value, c.to) << c.name;
        EXPECT_EQ(Sent(), c.sent) << c.name;
        EXPECT_EQ(Words(), c.heard) << c.name;
        EXPECT_EQ(radio->Setting(c.setting), c.radioValue) << c.name;
    }
}

// The configured power is the operator's limit; no step goes past it, nor past 200 W.
TEST_F(LevelsTest, PowerStopsAtTheConfiguredPower) {
    struct Case { int model, configured, from, to; Lines heard; };
    const Case cases[] = {
        {670, 100, 100, 100, {"max"}}, {670, 100, 90, 100, {"max"}}, {670, 100, 80, 90, {}},
        {682, 200, 100, 110, {}},      {682, 200, 190, 200, {"max"}}, {682, 200, 200, 200, {"max"}},
        {670, 50, 40, 50, {"max"}},    {670, 50, 50, 50, {"max"}},    {670, 55, 50, 55, {"max"}},
        {682, 250, 190, 200, {"max"}}, {682, 250, 200, 200, {"max"}},
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.inputState = 3;
        p.txPowerConfigured = c.configured;
        p.txPower = c.from;
        LevelUp(p);
        const std::string label = std::to_string(c.configured) + "/" + std::to_string(c.from);
        EXPECT_EQ(p.txPower, c.to) << label;
        EXPECT_EQ(Sent(), Lines{"PC" + std::string(c.to < 100 ? "0" : "") + std::to_string(c.to) + ";"}) << label;
        EXPECT_EQ(Words(), c.heard) << label;
        EXPECT_EQ(radio->Setting("PC"), c.to) << label;
    }
}

TEST_F(LevelsTest, PreampStagesFromTheLevelKey) {
    struct Case { int model; bool up; Lines sent; Lines heard; int level; };
    const Case cases[] = {
        {670, true, {"PA02;"}, {"max", "preamp", "on"}, 2},
        {670, false, {"PA01;"}, {"min", "preamp", "on"}, 1},
        {650, true, {"PA01;"}, {"max", "preamp", "on"}, 1},  // one stage only
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.inputState = 10;
        p.lastFunction = 1;
        p.preampOn = 1;
        c.up ? LevelUp(p) : LevelDown(p);
        EXPECT_EQ(Sent(), c.sent) << c.model;
        EXPECT_EQ(Words(), c.heard) << c.model;
        EXPECT_EQ(p.preampOn, 1);
        EXPECT_EQ(p.preampLevel, c.level);
        EXPECT_EQ(radio->Setting("PA0"), c.level) << c.model;
    }
}

TEST_F(LevelsTest, PeakFilterOffsetWhileThePeakIsOn) {
    StartConnected(670);
    p.inputState = 10;
    p.lastFunction = 4;
    p.contourState = 2;
    p.contourFrequency = 1200;
    LevelUp(p);
    EXPECT_EQ(Sent(), Lines{"CO030030;"});
    EXPECT_EQ(radio->Setting("CO03"), 30);
    p.peakOffset = 48;
    LevelUp(p);
    EXPECT_EQ(p.peakOffset, 50);
    EXPECT_EQ(Words(), Lines{"max"});
    ClearRecords();
    p.peakOffset = 3;
    LevelDown(p);
    EXPECT_EQ(Sent(), Lines{"CO030000;"});
    EXPECT_EQ(Words(), Lines{"min"});
    EXPECT_EQ(p.contourFrequency, 1200);
}

TEST_F(LevelsTest, WidthSteps) {
    struct Case { int model, mode, from; bool up; int to; Lines sent; Lines heard; };
    const Case cases[] = {
        {670, 2, 21, true, 21, {"SH021;"}, {"max"}},
        {670, 2, 9, false, 9, {"SH009;"}, {"min"}},
        {670, 1, 14, true, 15, {"SH015;"}, {}},
        {670, 3, 11, false, 10, {"NA01;", "SH010;"}, {}},
        {670, 3, 10, true, 11, {"NA00;", "SH011;"}, {}},
        {670, 3, 12, true, 12, {"SH012;"}, {"max"}},
        {670, 3, 1, false, 1, {"SH001;"}, {"min"}},
        {681, 2, 14, true, 15, {"SH0015;"}, {}},
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.inputState = 2;
        p.modeNumber = c.mode;
        p.widthSetting = c.from;
        p.widthWordsMuted = 1;  // the arrow always speaks its limits
        c.up ? LevelUp(p) : LevelDown(p);
        EXPECT_EQ(p.widthSetting, c.to) << c.mode << "/" << c.from;
        EXPECT_EQ(Sent(), c.sent) << c.mode << "/" << c.from;
        EXPECT_EQ(Words(), c.heard) << c.mode << "/" << c.from;
        EXPECT_EQ(radio->Setting(c.model == 681 ? "SH00" : "SH0"), c.to);
    }
    EXPECT_EQ(radio->Setting("NA0"), 0);
}

TEST_F(LevelsTest, FrequencyStepsAreLeftToTheKeyChainToSend) {
    struct Case { int mode; bool up; int to; };
    for (Case c : {Case{3, true, 7100500}, Case{3, false, 7099500}, Case{2, true, 7101000}, Case{1, false, 7099000}}) {
        StartConnected();
        p.inputState = 0;
        p.lastFunction = 3;  // a function level never moves outside its own state
        p.noiseReductionLevel = 8;
        p.modeNumber = c.mode;
        p.frequencyHz = 7100000;
        c.up ? LevelUp(p) : LevelDown(p);
        EXPECT_EQ(p.frequencyHz, c.to);
        EXPECT_EQ(p.noiseReductionLevel, 8);
        EXPECT_EQ(Sent(), Lines{});
    }
}

TEST_F(LevelsTest, MicGainStepStartsANewAlcPeak) {
    StartConnected();
    p.inputState = 12;
    p.micGain = 40;
    p.alcPeak = 120;
    LevelUp(p);
    EXPECT_EQ(p.alcPeak, 0);
    EXPECT_EQ(radio->Setting("MG"), 41);
}

TEST_F(LevelsTest, KeyerSpeedInWords) {
    StartConnected();
    struct Case { int speed; Lines heard; };
    for (const Case& c : {Case{25, {"2", "5", "wpm"}}, Case{8, {"8", "wpm"}}, Case{60, {"6", "0", "wpm"}}}) {
        ClearRecords();
        p.keyerSpeed = c.speed;
        SayKeyerSpeed(p);
        EXPECT_EQ(sound.Heard(), c.heard) << c.speed;
    }
}

TEST_F(LevelsTest, SendsPadTheirDigits) {
    StartConnected();
    p.rfGain = 12;
    SendRfGain(p);
    p.keyerSpeed = 7;
    SendKeyerSpeed(p);
    p.micGain = 5;
    SendMicGain(p);
    EXPECT_EQ(Sent(), (Lines{"RG0000;", "KS007;", "MG005;"}));
    EXPECT_EQ(Words(), Lines{"min"});
    EXPECT_EQ(radio->Setting("KS"), 7);
}

}  // namespace
