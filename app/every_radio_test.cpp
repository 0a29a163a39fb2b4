// SPDX-License-Identifier: GPL-3.0-or-later
// Radios as they come: another count of frequency digits than their row says, IDs
// the table does not know, queries answered "?;" or not at all, split left on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Press takes plain key codes, so letters and digits go in as their character codes: Letter('B')
// is 66 and Digit(6) is 54. Letters must be capitals, and Digit holds for 0 to 9 only.
enum Key : int { kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kF4 = 115, kF5 = 116 };
int Letter(char c) { return c; }
int Digit(int d) { return '0' + d; }

class EveryRadioTest : public RadioFixture {
protected:
    // What the radio sends back for each command, given what the simulated radio would.
    using Shape = std::function<std::string(const std::string& command, const std::string& answer)>;

    // A simulated radio whose answers pass through `shape` on their way to the panel.
    void WithShapedRadio(int model, Shape shape) {
        radio = std::make_unique<sim::Radio>(model);
        // The knob is turned by the difference, so VFO A stands at kLeftAtHz whatever frequency a
        // new simulated radio begins with.
        radio->TurnKnob(kLeftAtHz - static_cast<int>(radio->frequencyA()));
        radio->SetDrift(false);
        // The callback reads the `radio` member at each call and keeps its own copy of `shape`.
        // The shapes in these tests refer to local flags, so flipping such a flag changes the
        // answers from then on without attaching the port again.
        ports.Attach(kRadioPort, [this, shape](const std::string& bytes) {
            std::string answers;
            // One write may carry several commands. Each is shaped on its own and the answers are
            // joined in order, so an empty string from `shape` silences that one command and
            // leaves its neighbours alone.
            for (const sim::Exchange& exchange : radio->ReceiveCommands(bytes))
                answers += shape(exchange.command, exchange.answer);
            return answers;
        });
    }
    // Connects and gives back how long it took by the panel's clock.
    long long ConnectTimed() {
        const long long start = clock.steadyMs;
        Connect();
        return clock.steadyMs - start;
    }
    bool WasTold(const std::string& words) const { return Told().find(words) != std::string::npos; }
    // Only commands that set a frequency: the query "FA;" has 3 characters and drops out, while
    // "FA14200000;" has 11 and stays.
    Lines FrequencyCommands() {
        Lines out;
        for (const std::string& c : Sent())
            if ((c.rfind("FA", 0) == 0 || c.rfind("FB", 0) == 0) && c.size() > 4) out.push_back(c);
        return out;
    }
    void PressAll(const std::vector<int>& keys) {
        for (int key : keys) Press(key);
    }
};

TEST_F(EveryRadioTest, TheDigitCountComesFromTheRadiosAnswersEitherWay) {
    // The rows pair up to show both directions: 462 answering 9 digits and 670 answering 8 each
    // contradict their model row, while 462 with 8 agrees with it. ID 1234 has no row to
    // contradict, so it gets the message about an unknown ID, which does not contain the words
    // searched for here.
    struct Case {
        int model;
        int digits;
        const char* tuned20m;  // B 6 in the radio's own form
        bool told;             // its row says otherwise
    };
    for (Case c : {Case{462, 9, "FA014200000;", true}, Case{670, 8, "FA14200000;", true},
                   Case{462, 8, "FA14200000;", false}, Case{1234, 8, "FA14200000;", false}}) {
        Restart();
        // WasTold searches every recorded line, so a line from the radio before would count for
        // this one.
        messages.lines.clear();
        WithRadio(c.model);
        radio->SetFrequencyDigits(c.digits);
        Start();
        Connect();
        Tick(4);
        EXPECT_EQ(p.link.frequencyDigits, c.digits) << c.model;
        EXPECT_EQ(radio->frequencyA(), 7100000) << c.model;  // identification tuned the start band
        EXPECT_EQ(p.tuning.frequencyHz, 7100000) << c.model;
        EXPECT_EQ(WasTold("answers frequencies in " + std::to_string(c.digits) + " digits"), c.told) << c.model << Told();
        ClearRecords();
        PressAll({Letter('B'), Digit(6)});
        Tick(4);
        const Lines tuning = FrequencyCommands();
        EXPECT_NE(std::find(tuning.begin(), tuning.end(), c.tuned20m), tuning.end()) << c.model;
        // Two letters, the digits and the semicolon: 8 digits make 11 characters, 9 make 12.
        for (const std::string& command : tuning) EXPECT_EQ(command.size(), c.digits + 3u) << command;
        EXPECT_EQ(radio->frequencyA(), 14200000) << c.model;
        EXPECT_EQ(p.tuning.frequencyHz, 14200000) << c.model;
    }
}

// Every way the panel sets a frequency uses the count the radio answered with; the
// simulated radio refuses any other, so each step checks where the radio is.
TEST_F(EveryRadioTest, EverySendingPathUsesTheLearnedDigitCount) {
    struct Step {
        const char* name;
        std::vector<int> keys;
        long long vfoA;
        long long vfoB;  // 0: not checked
    };
    // The steps run in this order in one session, and each starts from where the last one left the
    // radio. The entry of 14.25 leaves 20 m at 14250000, which is why the band change at the end
    // expects that and not 14200000. Moving or removing a step changes what the later ones must
    // expect.
    const Step steps[] = {
        {"tuning key", {vk::PageUp}, 7110000, 0},
        {"split on", {Letter('V')}, 7110000, 7110000},
        {"split off", {Letter('V')}, 7110000, 0},
        {"frequency entry", {Letter('E'), Digit(1), Digit(4), vk::FullStop, Digit(2), Digit(5), vk::Enter}, 14250000, 0},
        {"split recall", {Letter('G'), Letter('B'), Digit(1), Digit(2)}, 7100000, 7150000},
        {"repeater recall", {Letter('G'), Letter('B'), Digit(1), Digit(3)}, 29620000, 0},
        {"tuner carrier", {Letter('T'), Letter('T')}, 29620000, 0},
        {"band change", {Letter('B'), Digit(6)}, 14250000, 0},  // where 20 m was left
    };
    // Each model gets the count its own row does not have, so a path that still took the digits
    // from the model table would send a command of the wrong length.
    for (const auto& [model, digits] : {std::pair{462, 9}, std::pair{670, 8}}) {
        Restart();
        WithRadio(model);
        radio->SetFrequencyDigits(digits);
        Start();
        Connect();
        Tick(4);
        ASSERT_EQ(p.link.frequencyDigits, digits) << model;
        // Nine characters follow the A and nine follow the B: here 007100000 and 007150000, the
        // two VFOs the split recall must set. In channel 13 the part after the B is signed, and
        // the step checks only VFO A, at 29620000.
        p.bands.memoryChannels[12] = ChannelOf("1104A007100000B0071500009990");
        p.bands.memoryChannels[13] = ChannelOf("5710A029620000B-001000009990");
        for (const Step& step : steps) {
            ClearRecords();
            PressAll(step.keys);
            Tick(4);
            const std::string label = std::to_string(model) + " " + step.name;
            const Lines sent = FrequencyCommands();
            // Without this a step that sent no frequency at all would pass, since the loop over
            // the lengths would have nothing to check.
            EXPECT_FALSE(sent.empty()) << label;
            for (const std::string& command : sent) EXPECT_EQ(command.size(), digits + 3u) << label << " " << command;
            EXPECT_EQ(radio->frequencyA(), step.vfoA) << label;
            if (step.vfoB != 0) {
                EXPECT_EQ(radio->frequencyB(), step.vfoB) << label;
            }
        }
    }
}

TEST_F(EveryRadioTest, AnUnknownIdGetsTheCommonCommandsAndOneLineNamingIt) {
    WithRadio(1234);
    radio->SetFrequencyDigits(8);
    Start();
    Connect();
    Tick(4);
    EXPECT_EQ(p.link.radioId, 1234);
    // The whole text is compared, so this also shows that nothing else was reported. An unknown ID
    // is handled before the digit counts are compared, hence a single line that carries both
    // facts.
    EXPECT_EQ(Told(), "the radio (ID 1234) is not in keldar's model table: it gets the common commands, "
                      "with frequencies of 8 digits as it answers\n");
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
    // Drops the words of the connection, so that what is compared next comes from the F key alone:
    // 7100000 is read out as 7.1 MHz.
    sound.Clear();
    Press(Letter('F'));
    EXPECT_EQ(Words(), (Lines{"7", "point", "1", "mhz", "lsb"}));
}

TEST_F(EveryRadioTest, KnownModelsOfTheFamilyAnswerTheirOwnIds) {
    for (int model : {583, 310, 241}) {
        Restart();
        messages.lines.clear();
        WithRadio(model);
        Start();
        Connect();
        EXPECT_EQ(p.link.radioId, model);
        EXPECT_EQ(p.link.frequencyDigits, 8) << model;
        // An empty text rules out both surprises at once: the ID was found in the model table, and
        // the digits answered match its row.
        EXPECT_EQ(Told(), "") << model;
    }
}

// "?;" is the whole answer: the query ends there, with no wait for the deadline.
TEST_F(EveryRadioTest, QueriesAnsweredWithAQuestionMarkEndAtOnce) {
    // Whole commands with their semicolon, so only the queries are refused: a setting such as
    // "AG0080;" is not in the list and still reaches its normal answer.
    const Lines refused = {"GT0;", "AG0;", "ML0;", "ML1;", "PR0;", "NR0;", "VX;", "BI;", "FT;"};
    WithShapedRadio(670, [&](const std::string& command, const std::string& answer) {
        return std::find(refused.begin(), refused.end(), command) != refused.end() ? std::string("?;") : answer;
    });
    Start();
    const long long took = ConnectTimed();
    std::cout << "[ figure   ] identification with nine queries answered \"?;\": " << took << " ms\n";
    // Identification gives each of these queries up to 400 ms. Waiting out all nine would take
    // 3600 ms, so a limit of 1500 fails if "?;" is not taken as the end of a query.
    EXPECT_LT(took, 1500);
    // With no readable GT0 answer the AGC mode stays at the 2 that identification set before
    // asking. With no AG answer the gain falls back to 80, which is also sent to the radio.
    EXPECT_EQ(p.settings.agcMode, 2);
    EXPECT_EQ(p.settings.afGain, 80);
}

TEST_F(EveryRadioTest, ARadioAnsweringOnlyFrequencyAndIdIsIdentifiedInUnderSixSeconds) {
    // Silence, unlike "?;", costs the full wait. Ten queries after the ID go unanswered here:
    // transmit state, AGC, gain, monitor, monitor level, processor, noise reduction, VOX, break-in
    // and split. At 400 ms each that is 4000 ms, within the limit of 6000; at one second each it
    // would be 10000.
    WithShapedRadio(670, [](const std::string& command, const std::string& answer) {
        return command == "FA;" || command == "ID;" ? answer : std::string();
    });
    Start();
    const long long took = ConnectTimed();
    std::cout << "[ figure   ] identification of a radio answering only FA and ID: " << took << " ms\n";
    EXPECT_LT(took, 6000);
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_EQ(Words().back(), "connected");
}

// NULs before each answer and line noise after it are no part of any answer.
TEST_F(EveryRadioTest, NulsAndLineNoiseAroundAnswersAreSkipped) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    unsigned seed = 7;
    // Gives 0 to below - 1, so `below` must not be 0. The unsigned product wraps round by design,
    // and the division takes the upper bits of the state before the remainder is formed.
    auto next = [&seed](unsigned below) { return (seed = seed * 1103515245u + 12345u) / 65536u % below; };
    WithShapedRadio(462, [&](const std::string&, const std::string& answer) {
        // A command without an answer stays without one; noise is put only around real answers.
        if (answer.empty()) return answer;
        std::string noise;
        // Up to 20 bytes of noise. The literal has eight characters, and index 8 is its closing
        // NUL, so that can be drawn too. None of them is a semicolon, so the noise cannot end an
        // answer by itself; it runs on into the next one.
        for (unsigned i = next(21); i > 0; --i) noise += "\x01\x7f\xfe\r\nzq#"[next(9)];
        return std::string(1 + next(5), '\0') + answer + noise;
    });
    Start();
    Connect();
    Tick(4);
    EXPECT_EQ(p.link.radioId, 462);
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
    PressAll({Letter('B'), Digit(6)});
    Tick(4);
    EXPECT_EQ(p.tuning.frequencyHz, 14200000);
    EXPECT_EQ(p.link.unreadableAnswers, 0);
    // A tick is 50 ms, so this is ten seconds, twice the time after which a radio without readable
    // answers is given up.
    Tick(200);
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);
}

// A frequency of 0 is no frequency: the panel keeps the one it had.
TEST_F(EveryRadioTest, AFrequencyOfZeroIsNotTaken) {
    bool zero = false;
    WithShapedRadio(670, [&](const std::string& command, const std::string& answer) {
        // Nine digits, the count this model answers with, so the answer is well formed and only
        // its value can be the reason to refuse it. The flag is raised after the connection
        // because identification itself starts from an "FA;" answer.
        return zero && command == "FA;" ? std::string("FA000000000;") : answer;
    });
    Start();
    Connect();
    Tick(4);
    zero = true;
    Tick(20);
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
    sound.Clear();
    Press(Letter('F'));
    EXPECT_EQ(Words(), (Lines{"7", "point", "1", "mhz", "lsb"}));
}

// Answers that cannot be read are as good as none: after 5 s the radio is not there.
TEST_F(EveryRadioTest, ARadioSendingOnlyUnreadableAnswersIsNotConnected) {
    bool garbled = false;
    WithShapedRadio(670, [&](const std::string&, const std::string& answer) {
        // It ends in a semicolon like a whole answer but cannot be read as one. Commands that had
        // no answer still get none, so only true replies are garbled.
        return garbled && !answer.empty() ? std::string("F\x01Q\x02;") : answer;
    });
    Start();
    Connect();
    Tick(4);
    garbled = true;
    sound.Clear();
    // 110 ticks are 5.5 seconds, just past the 5 seconds allowed.
    Tick(110);
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_EQ(Words(), Lines{"nc"});
    EXPECT_GT(p.link.unreadableAnswers, 40);
    EXPECT_TRUE(WasTold("sends answers that cannot be read")) << Told();
}

TEST_F(EveryRadioTest, ARadioLeftInSplitIsReadAsSplitAtConnection) {
    struct Case {
        int model;
        const char* query;
    };
    // The split query belongs to the model row, "FT;" or "ST;", so both forms are covered.
    for (Case c : {Case{670, "FT;"}, Case{650, "ST;"}, Case{241, "FT;"}}) {
        Restart();
        WithRadio(c.model);
        radio->LeaveInSplit();
        Start();
        Connect();
        Lines sent = Sent();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.query), sent.end()) << c.model;
        EXPECT_TRUE(p.tuning.vfoBActive) << c.model;
        Lines words = Words();
        // The next line steps back two words from the end, which needs at least two to be there.
        ASSERT_GE(words.size(), 2u);
        // On a first connection "connected" comes after the frequency, mode and preamp, and
        // "split" follows it, so these are the last two words.
        EXPECT_EQ(Lines(words.end() - 2, words.end()), (Lines{"connected", "split"})) << c.model;
        Tick(4);
        ClearRecords();
        Press(Letter('V'));
        EXPECT_FALSE(radio->transmitOnB()) << c.model;
        EXPECT_EQ(Words(), (Lines{"split", "off"})) << c.model;
    }
}

TEST_F(EveryRadioTest, ARadioNotInSplitSaysNothingOfIt) {
    WithRadio(670);
    Start();
    Connect();
    EXPECT_FALSE(p.tuning.vfoBActive);
    EXPECT_EQ(Words().back(), "connected");
}

TEST_F(EveryRadioTest, F4SwitchesNoiseReductionOnWhenTheRadioDidNotSay) {
    WithRadio(670);
    radio->IgnoreQuery("NR0");
    Start();
    Connect();
    Tick(4);
    // Identification clears the state before it looks at the answer, so silence leaves it unknown
    // and not off. The first press from unknown must switch on.
    EXPECT_EQ(p.settings.noiseReductionState, std::nullopt);
    sound.Clear();
    Press(kF4);
    EXPECT_EQ(Words(), (Lines{"nr", "on"}));
    EXPECT_EQ(radio->Setting("NR0"), 1);
}

TEST_F(EveryRadioTest, Ft891RfGainAndSquelchStayWithinItsRanges) {
    WithRadio(650);
    Start();
    Connect();
    Tick(4);
    Press(Letter('R'));
    // The gain is cut to the model's maximum at identification, so these presses push against the
    // top of 30 and must not pass it.
    PressAll({kUp, kUp});
    EXPECT_EQ(p.settings.rfGain, 30);
    EXPECT_EQ(radio->Setting("RG0"), 30);
    sound.Clear();
    Press(kDown);
    EXPECT_EQ(p.settings.rfGain, 28);
    EXPECT_EQ(radio->Setting("RG0"), 28);
    // One press moves 2, from 30 to 28, so 14 more reach 0 and the rest must leave it there. The
    // 20 presses up overshoot in the same way, since 15 are enough.
    for (int i = 0; i < 20; ++i) Press(kDown);
    EXPECT_EQ(p.settings.rfGain, 0);
    EXPECT_EQ(radio->Setting("RG0"), 0);
    for (int i = 0; i < 20; ++i) Press(kUp);
    EXPECT_EQ(p.settings.rfGain, 30);
    Press(Letter('X'));
    Press(Letter('X'));
    PressAll({Letter('B'), Digit(0)});  // 10 m, then on to FM
    Tick(4);
    // Stops at mode 5 or after four presses; the assertion that follows ends the test if the mode
    // was never reached, as squelch is checked in that mode.
    for (int i = 0; i < 4 && p.tuning.modeNumber != 5; ++i) Press(Letter('M'));
    ASSERT_EQ(p.tuning.modeNumber, 5);
    for (int i = 0; i < 30; ++i) Press(kRight);
    EXPECT_EQ(p.settings.squelchLevel, 100);
    EXPECT_EQ(radio->Setting("SQ0"), 100);
    sound.Clear();
    Press(kRight);
    EXPECT_EQ(Words(), (Lines{"1", "0", "0", "max"}));  // the value as the radio holds it, then the end
    EXPECT_EQ(radio->Setting("SQ0"), 100);
    Press(kLeft);
    EXPECT_EQ(radio->Setting("SQ0"), 90);
}

TEST_F(EveryRadioTest, Ft450AgcStepsThroughItsOwnSettings) {
    WithRadio(241);
    Start();
    Connect();
    Tick(4);
    Press(Letter('X'));
    Lines said;
    std::vector<int> settings;
    for (int i = 0; i < 4; ++i) {
        sound.Clear();
        Press(Letter('A'));
        said.push_back(Words().back());
        settings.push_back(radio->Setting("GT0"));
    }
    // The fourth press shows that the cycle closes after three settings, and 2 is never among
    // them.
    EXPECT_EQ(said, (Lines{"fast", "slow", "auto", "fast"}));
    EXPECT_EQ(settings, (std::vector<int>{1, 3, 4, 1}));
}

TEST_F(EveryRadioTest, Ft450LacksAutoNotchNoiseBlankerLevelNarrowFmAndTheVhfBands) {
    WithRadio(241);
    config.lines[5] = "bandcov=7";
    Start();
    Connect();
    Tick(4);
    for (char band : {'T', 'S'}) {
        Press(Letter('B'));
        // Cleared between the two keys, so the words and commands checked belong to the band
        // letter alone. A band the radio lacks must send nothing.
        ClearRecords();
        Press(Letter(band));
        EXPECT_EQ(Words(), (Lines{"band", "na"})) << band;
        EXPECT_EQ(Sent(), Lines{}) << band;
    }
    for (int i = 0; i < 14; ++i) PressAll({Letter('B'), kUp});  // band stepping never reaches 2 m
    EXPECT_EQ(radio->frequencyA() < 60000000, true);
    ClearRecords();
    Press(kF5);
    EXPECT_EQ(Words(), (Lines{"notch", "na"}));
    EXPECT_EQ(std::count_if(Sent().begin(), Sent().end(), [](const std::string& c) { return c.rfind("BC", 0) == 0; }), 0);
    PressAll({Letter('B'), Digit(0)});
    Tick(4);
    for (int i = 0; i < 4 && p.tuning.modeNumber != 7; ++i) Press(Letter('M'));
    EXPECT_EQ(p.tuning.modeNumber, 7);
    EXPECT_EQ(radio->mode(), '4');
    ClearRecords();
    PressAll({Letter('X'), Letter('M')});
    EXPECT_EQ(radio->mode(), '4');
    EXPECT_EQ(Words(), (Lines{"extcm", "on", "na"}));
}

// Another radio on the port after an outage is read by its own answers, not by the
// bands and digits of the one before.
TEST_F(EveryRadioTest, ARadioSwappedDuringAnOutageIsIdentifiedAfresh) {
    WithRadio(462);
    Start();
    Connect();
    Tick(4);
    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });
    // 5.5 seconds of silence, enough for the panel to give up the first radio before the second
    // takes its place.
    Tick(110);
    ASSERT_NE(p.link.linkPhase, LinkPhase::Connected);
    WithRadio(670);
    // The second radio stands on 145 MHz, which needs nine digits, while the first answered with
    // eight. A count kept from before the outage would show in the check below.
    radio->Receive("FA145000000;MD04;");
    Connect();
    Tick(4);
    EXPECT_EQ(p.link.radioId, 670);
    EXPECT_EQ(p.link.frequencyDigits, 9);
}

// A frequency the radio does not have is refused like a mistyped one; cut to the
// 8 digits of an older radio it would have tuned another frequency.
TEST_F(EveryRadioTest, AnEnteredFrequencyOutsideTheRadiosBandsIsInvalid) {
    for (int model : {650, 462}) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        Tick(4);
        ClearRecords();
        PressAll({Letter('E'), Digit(1), Digit(4), Digit(5), 190, Digit(5), 13});
        EXPECT_EQ(Words(), (Lines{"EF", "1", "4", "5", "point", "5", "invalid", "outside"})) << model;
        // 145.5 MHz is 145500000, and its first eight digits, 14550000, would be 14.55 MHz. Both
        // forms contain "45" and 7100000 does not, so this catches the frequency sent whole or
        // cut.
        for (const std::string& command : FrequencyCommands())
            EXPECT_EQ(command.find("45"), std::string::npos) << model << " " << command;
        EXPECT_EQ(radio->frequencyA(), 7100000) << model;
    }
}

// General coverage left above the top of an HF radio by one that reaches further
// is not tuned: the radio could not take it.
TEST_F(EveryRadioTest, GeneralCoverageOutsideTheRadiosCoverageIsInvalid) {
    struct Case { int model; const char* record; bool tuned; };
    for (const Case& c : {Case{462, "07A160000000B1600000009990", false}, Case{670, "07A160000000B1600000009990", true},
                          Case{462, "04A009670000B0096700009990", true}}) {
        Restart();
        WithRadio(c.model);
        Start();
        Connect();
        Tick(4);
        // Set after the connection, so identification has no part in it. A record that cannot be
        // read makes value() throw, which fails the test.
        p.bands.bandStack[14] = BandRecordOf(c.record).value();
        ClearRecords();
        PressAll({Letter('B'), Letter('U')});
        Tick(4);
        const std::string label = std::to_string(c.model) + " " + c.record;
        EXPECT_EQ(p.tuning.bandIndex, c.tuned ? 14 : 4) << label;
        EXPECT_EQ(p.keys.inputState, InputState::Idle) << label;
        const Lines words = Words();
        EXPECT_EQ(std::find(words.begin(), words.end(), "invalid") != words.end(), !c.tuned) << label;
        // The frequency is the nine digits after the first two and the A: 009670000 gives 9670000.
        // When refused, the radio must still be on 7100000.
        EXPECT_EQ(radio->frequencyA(), c.tuned ? std::stoll(std::string(c.record).substr(3, 9)) : 7100000) << label;
    }
}

// Each radio's own top: above it an entry is refused, never sent and called done.
TEST_F(EveryRadioTest, AnEnteredFrequencyAboveTheRadiosTopIsInvalid) {
    struct Case { int model; int mhz; bool tuned; };
    // Each entry is the whole megahertz with ".1" added: 60 is typed as 6, 0, point, 1 and means
    // 60100000. Model 650 appears on both sides of its top, refusing 60.1 and taking 50.1.
    for (const Case& c : {Case{650, 60, false}, Case{462, 57, false}, Case{241, 70, false}, Case{650, 50, true},
                          Case{681, 70, true}, Case{800, 70, true}, Case{670, 70, true}}) {
        Restart();
        WithRadio(c.model);
        Start();
        Connect();
        Tick(4);
        ClearRecords();
        PressAll({Letter('E'), Digit(c.mhz / 10), Digit(c.mhz % 10), vk::FullStop, Digit(1), vk::Enter});
        Tick(4);
        const std::string label = std::to_string(c.model) + " " + std::to_string(c.mhz);
        const Lines words = Words();
        EXPECT_EQ(std::find(words.begin(), words.end(), "invalid") != words.end(), !c.tuned) << label;
        EXPECT_EQ(std::find(words.begin(), words.end(), "mhz") != words.end(), c.tuned) << label;  // said when tuned
        EXPECT_EQ(radio->frequencyA(), c.tuned ? c.mhz * 1000000 + 100000 : 7100000) << label;
    }
}

}  // namespace
