// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver toggles on a connected panel against the simulated radio.
#include "functions/receiver.h"

#include <algorithm>

#include "link/cat.h"
#include "link/exchange.h"

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the receiver toggles on a connected panel and compares what each one sends, what it says,
// what the simulated radio then holds and what the status list shows. StartConnected comes first
// in every test and ends by emptying the records, so the comparisons see the toggle's own traffic
// alone. A level is read back through a queued exchange, so a test that checks one calls
// FinishExchanges between the toggle and the expectation.
class ReceiverTest : public RadioFixture {
protected:
    // Restarting first lets one test loop over several radio models. ClearRecords has to stay
    // last, or whatever connecting recorded would count as the toggle's output.
    void StartConnected(int model = 670) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        ClearRecords();
    }
    // What the status list last showed at column x.
    std::string StatusAt(int x) {
        Lines printed = screen.PrintedAt(x, 250);
        return printed.empty() ? "<none>" : printed.back();
    }
    void Silence() {
        // Replaces the radio's handler with one that answers every command with empty text.
        ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });
    }
};

TEST_F(ReceiverTest, AttenuatorOnTheHfBandsOnly) {
    StartConnected();
    // Band 4 is 7 MHz, well within the limit of 11 that ToggleAttenuator tests.
    p.tuning.bandIndex = 4;
    ToggleAttenuator(p);
    EXPECT_EQ(Sent(), Lines{"RA01;"});
    EXPECT_EQ(Words(), (Lines{"at", "on"}));
    EXPECT_EQ(radio->Setting("RA0"), 1);
    EXPECT_EQ(StatusAt(170), "att");
    ClearRecords();
    ToggleAttenuator(p);
    EXPECT_EQ(Sent(), Lines{"RA00;"});
    EXPECT_EQ(Words(), (Lines{"at", "off"}));
    EXPECT_EQ(radio->Setting("RA0"), 0);
    EXPECT_EQ(StatusAt(170), "    ");
    // These bands are refused before the flag is flipped, so it keeps the off state left by the
    // second toggle above.
    for (int band : {12, 13, 14}) {
        ClearRecords();
        p.tuning.bandIndex = band;
        ToggleAttenuator(p);
        EXPECT_EQ(Sent(), Lines{}) << band;
        EXPECT_EQ(Words(), (Lines{"at", "na"})) << band;
        EXPECT_FALSE(p.settings.attenuatorOn);
    }
}

TEST_F(ReceiverTest, NoiseBlankerReadsItsLevelAndLeavesTheListToTheNextAnswer) {
    StartConnected();
    // Gives the radio a level to report: the three characters after "NL0" are "007", read as 7.
    radio->Receive("NL0007;");
    ToggleNoiseBlanker(p);
    FinishExchanges(p);  // the loop serves the read
    EXPECT_EQ(Sent(), (Lines{"NB01;", "NL0;"}));
    EXPECT_EQ(Words(), (Lines{"nb", "on"}));
    EXPECT_EQ(p.settings.noiseBlankerLevel, 7);
    EXPECT_EQ(p.keys.lastFunction, LevelFunction::NoiseBlanker);
    EXPECT_EQ(radio->Setting("NB0"), 1);
    EXPECT_TRUE(screen.prints.empty());
    Tick(4);  // meter, then frequency answer
    EXPECT_EQ(StatusAt(240), "nb");
    ClearRecords();
    ToggleNoiseBlanker(p);
    // Switching off asks for no level, so a single command goes out.
    EXPECT_EQ(Sent(), Lines{"NB00;"});
    EXPECT_EQ(Words(), (Lines{"nb", "off"}));
    EXPECT_EQ(p.keys.lastFunction, LevelFunction::None);
    EXPECT_EQ(radio->Setting("NB0"), 0);
}

TEST_F(ReceiverTest, ALevelWithoutAnswerKeepsItsValue) {
    StartConnected();
    // Three different non-zero values, so a level overwritten with 0 or with another function's
    // level would show.
    p.settings.noiseBlankerLevel = 4;
    p.settings.noiseReductionLevel = 9;
    p.settings.processorLevel = 30;
    p.tuning.modeNumber = 2;
    Silence();
    ToggleNoiseBlanker(p);
    ToggleNoiseReduction(p);
    ToggleProcessor(p);
    FinishExchanges(p);
    EXPECT_EQ(p.settings.noiseBlankerLevel, 4);
    EXPECT_EQ(p.settings.noiseReductionLevel, 9);
    EXPECT_EQ(p.settings.processorLevel, 30);
}

TEST_F(ReceiverTest, NoiseReductionTwice) {
    StartConnected();
    p.settings.noiseReductionState = false;
    // Only two digits follow "RL0" here, unlike the noise blanker's three; the read still has to
    // yield 11.
    radio->Receive("RL011;");
    ToggleNoiseReduction(p);
    FinishExchanges(p);
    EXPECT_EQ(Sent(), (Lines{"NR01;", "RL0;"}));
    EXPECT_EQ(Words(), (Lines{"nr", "on"}));
    EXPECT_EQ(p.settings.noiseReductionLevel, 11);
    EXPECT_EQ(p.keys.lastFunction, LevelFunction::NoiseReduction);
    EXPECT_EQ(StatusAt(310), "nr");
    EXPECT_EQ(radio->Setting("NR0"), 1);
    ClearRecords();
    ToggleNoiseReduction(p);
    EXPECT_EQ(Sent(), Lines{"NR00;"});
    EXPECT_EQ(Words(), (Lines{"nr", "off"}));
    EXPECT_EQ(p.keys.lastFunction, LevelFunction::None);
    EXPECT_EQ(StatusAt(310), "   ");
    EXPECT_EQ(radio->Setting("NR0"), 0);
}

// The radio did not say whether noise reduction was on: the operator's F4 asks for it on.
TEST_F(ReceiverTest, NoiseReductionOfUnknownStateIsSwitchedOnAsAsked) {
    StartConnected();
    // An empty state is distinct from false, and the toggle compares with true, so both lead to
    // switching on.
    p.settings.noiseReductionState.reset();
    ToggleNoiseReduction(p);
    EXPECT_EQ(Sent(), (Lines{"NR01;", "RL0;"}));
    EXPECT_EQ(Words(), (Lines{"nr", "on"}));
    EXPECT_EQ(p.settings.noiseReductionState, true);
    EXPECT_EQ(radio->Setting("NR0"), 1);
    ClearRecords();
    ToggleNoiseReduction(p);
    EXPECT_EQ(Words(), (Lines{"nr", "off"}));
    EXPECT_EQ(radio->Setting("NR0"), 0);
}

TEST_F(ReceiverTest, ProcessorInEachRadiosForm) {
    // The form has to follow the model: "PR0;" is the query on the 670 and 462 but the off command
    // on the 362 and 251.
    struct Case { int model; const char* on; const char* off; const char* query; };
    for (Case c : {Case{670, "PR01;", "PR00;", "PR0;"}, Case{362, "PR1;", "PR0;", "PR;"},
                   Case{251, "PR1;", "PR0;", "PR;"}, Case{462, "PR01;", "PR00;", "PR0;"}}) {
        StartConnected(c.model);
        p.tuning.modeNumber = 2;
        p.settings.processorOn = false;
        // The level query is "PL" without a further digit, so the number starts at the third
        // character: "070" gives 70.
        radio->Receive("PL070;");
        ToggleProcessor(p);
        FinishExchanges(p);
        EXPECT_EQ(Sent(), (Lines{c.on, "PL;"})) << c.model;
        EXPECT_EQ(Words(), (Lines{"spc", "on"})) << c.model;
        EXPECT_EQ(p.settings.processorLevel, 70) << c.model;
        EXPECT_EQ(p.keys.lastFunction, LevelFunction::Processor);
        EXPECT_EQ(StatusAt(550), "spc");
        // The radio took it: its own query now reports the processor on.
        std::string query = c.query;
        // Without its semicolon the query also serves as the start of the expected answer: "PR0"
        // becomes "PR01;", "PR" becomes "PR1;".
        query.pop_back();
        std::string answer;
        // The callback writes to a local by reference, so the exchange must be finished within
        // this pass of the loop.
        AskRadio(p, query, [&answer](Panel&, const std::string& a) { answer = a; });
        FinishExchanges(p);
        EXPECT_EQ(answer, query + "1;") << c.model;
        ClearRecords();
        ToggleProcessor(p);
        EXPECT_EQ(Sent(), Lines{c.off}) << c.model;
        EXPECT_EQ(Words(), (Lines{"spc", "off"}));
        EXPECT_FALSE(p.settings.processorOn);
        EXPECT_EQ(p.keys.lastFunction, LevelFunction::None);
        EXPECT_TRUE(screen.prints.empty());  // switching off leaves the list alone
    }
}

TEST_F(ReceiverTest, The241HasNoProcessor) {
    StartConnected(241);
    p.tuning.modeNumber = 2;
    // The toggle returns before its first word, so this radio stays silent, where a refused
    // attenuator says "na".
    ToggleProcessor(p);
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(Words(), Lines{});
    EXPECT_FALSE(p.settings.processorOn);
}

TEST_F(ReceiverTest, BreakInAndVox) {
    struct Case {
        void (*toggle)(Panel&);
        // A pointer to member lets one loop check either switch's flag through p.settings.
        bool RadioSettings::*flag;
        const char* word;
        const char* on;
        const char* off;
        const char* setting;
        int mode;
        int column;
        const char* shown;
    };
    for (Case c : {Case{ToggleBreakIn, &RadioSettings::breakInOn, "bkin", "BI1;", "BI0;", "BI", 3, 620, "bin "},
                   Case{ToggleVox, &RadioSettings::voxOn, "vox", "VX1;", "VX0;", "VX", 2, 620, "vox"}}) {
        StartConnected();
        // Both switches are expected in column 620 and neither toggle looks at the mode, so it is
        // set beforehand: 3 for break-in, 2 for VOX.
        p.tuning.modeNumber = c.mode;
        c.toggle(p);
        EXPECT_EQ(Sent(), Lines{c.on});
        EXPECT_EQ(Words(), (Lines{c.word, "on"}));
        EXPECT_TRUE(p.settings.*c.flag);
        EXPECT_EQ(radio->Setting(c.setting), 1);
        EXPECT_EQ(StatusAt(c.column), c.shown);
        ClearRecords();
        c.toggle(p);
        EXPECT_EQ(Sent(), Lines{c.off});
        EXPECT_EQ(Words(), (Lines{c.word, "off"}));
        EXPECT_FALSE(p.settings.*c.flag);
        EXPECT_EQ(radio->Setting(c.setting), 0);
    }
}

TEST_F(ReceiverTest, PreampStageTwoOnlyWhereTheRadioHasIt) {
    for (auto [model, command] : {std::pair{670, "PA02;"}, std::pair{650, "PA01;"}, std::pair{241, "PA01;"}}) {
        StartConnected(model);
        p.settings.preampOn = false;
        // Written straight to the field, because switching off through SetPreamp would reset the
        // level to 0. The stage sent is the smaller of 2 and the model's number of stages.
        p.settings.preampLevel = 2;
        TogglePreamp(p);
        EXPECT_EQ(Sent(), Lines{command}) << model;
        // Character 3 of the command is the stage digit: "PA02;" gives 2.
        EXPECT_EQ(radio->Setting("PA0"), command[3] - '0') << model;
    }
}

}  // namespace
