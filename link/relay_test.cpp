// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/relay.h"

#include <algorithm>

#include "app/startup.h"
#include "link/exchange.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Another program on relay port 5, the panel connected to a simulated radio on port 3.
class RelayTest : public RadioFixture {
protected:
    static constexpr int kRelay = 5;

    void SetUp() override { StartWithRadio(670); }
    void StartWithRadio(int model, int frequencyDigits = 0) {
        WithRadio(model);
        if (frequencyDigits > 0) radio->SetFrequencyDigits(frequencyDigits);
        config.lines[12] = "relay=5";
        Start();
        Connect();
        ClearRecords();
        ports.At(kRelay).written.clear();
        ports.At(kRelay).writes.clear();
        files.files["debug.dat"].clear();
    }
    // The other program writes to its end of the relay.
    void Write(const std::string& bytes) { ports.Deliver(kRelay, bytes); }
    // What the other program got back, one entry per answer.
    const Lines& Answers() { return ports.At(kRelay).writes; }
    // The loop woken by the relay's bytes, and by the radio's, until the relay's exchanges have ended.
    void RelayTick() {
        OnWindowEvent(p, {EventKind::Input, 0});
        for (int i = 0; i < 400 && HasExchangesOf(p, Asker::Relay); ++i) {
            clock.Advance(5);
            OnWindowEvent(p, {EventKind::Input, 0});
        }
    }
    // The commands the radio got since the records were cleared (no tick ran, so no poll).
    Lines RelayedToRadio() { return Sent(); }
};

TEST_F(RelayTest, FrequencyQueryIsForwardedAndItsAnswerWrittenBackAndShown) {
    radio->Receive("FA014074000;");
    Write("FA;");
    RelayTick();
    EXPECT_EQ(Sent().front(), "FA;");
    EXPECT_EQ(Answers(), (Lines{"FA014074000;"}));
    EXPECT_EQ(p.tuning.frequencyHz, 14074000);
    EXPECT_EQ(p.tuning.displayFrequency, " 14.074000");
    ASSERT_FALSE(screen.PrintedAt(285, 150).empty());
    EXPECT_EQ(screen.PrintedAt(285, 150).back().substr(0, 10), " 14.074000");
    EXPECT_TRUE(p.relay.tunedElsewhere);
}

TEST_F(RelayTest, TraceShowsReceivedSentAnsweredAndWrittenBackInOrder) {
    Write("AG0;");
    RelayTick();
    Lines trace = Trace();
    ASSERT_GE(trace.size(), 4u);
    std::string answer = Answers().at(0);
    EXPECT_EQ(Lines(trace.begin(), trace.begin() + 4),
              (Lines{"***VRX1=AG0;", "TX=AG0;", "RX=" + answer, "***VTX1=" + answer}));
    EXPECT_EQ(answer.substr(0, 3), "AG0");
    Tick(2);
    EXPECT_EQ(Trace().at(4).substr(0, 3), "TX=");  // the panel's own poll only after the exchange
}

TEST_F(RelayTest, SeveralCommandsInOneReadAreAllForwardedAndAnsweredInOrder) {
    struct Case {
        const char* written;
        Lines toRadio;
        Lines answers;
    };
    const Case cases[] = {
        {"AI0;AI;", {"AI0;", "AI;"}, {"AI0;"}},
        {"EX0321;EX032;", {"EX0321;", "EX032;"}, {"EX0321;"}},
        {"FB014100000;FB;ID;", {"FB014100000;", "FB;", "ID;"}, {"FB014100000;", "ID0670;"}},
    };
    for (const Case& c : cases) {
        ClearRecords();
        ports.At(kRelay).writes.clear();
        Write(c.written);
        RelayTick();
        EXPECT_EQ(RelayedToRadio(), c.toRadio) << c.written;
        EXPECT_EQ(Answers(), c.answers) << c.written;
        EXPECT_TRUE(p.relay.relayBuffer.empty()) << c.written;
    }
}

TEST_F(RelayTest, CommandSplitAcrossReadsIsForwardedOnceWhole) {
    Write("AG");
    RelayTick();
    EXPECT_TRUE(RelayedToRadio().empty());
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(p.relay.relayBuffer, "AG");
    ClearRecords();
    Write("0;");
    RelayTick();
    EXPECT_EQ(RelayedToRadio(), (Lines{"AG0;"}));
    EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(RelayTest, LongBurstIsAnsweredWholeAndInOrderOverSeveralTicks) {
    std::string burst;
    for (int i = 0; i < 60; ++i) burst += i % 2 ? "ID;" : "FA;";  // 180 bytes, then more while it works
    Write(burst);
    Write(burst);
    for (int i = 0; i < 60 && Answers().size() < 120; ++i) RelayTick();
    ASSERT_EQ(Answers().size(), 120u);
    const std::string frequency = "FA00" + std::to_string(radio->frequencyA()) + ";";
    for (std::size_t i = 0; i < Answers().size(); ++i) EXPECT_EQ(Answers()[i], i % 2 ? "ID0670;" : frequency) << i;
    EXPECT_EQ(ports.At(kRelay).incoming, "");
    EXPECT_TRUE(p.relay.relayBuffer.empty());
}

TEST_F(RelayTest, BufferFullWithoutSemicolonIsDroppedAndTheRelayGoesOn) {
    Write(std::string(253, 'X'));
    RelayTick();
    EXPECT_EQ(p.relay.relayBuffer.size(), 253u);  // one byte short of full: may still become a command
    ClearRecords();
    Write("X");
    RelayTick();
    EXPECT_TRUE(p.relay.relayBuffer.empty());
    EXPECT_TRUE(RelayedToRadio().empty());
    ClearRecords();
    Write("ID;");
    RelayTick();
    EXPECT_EQ(RelayedToRadio(), (Lines{"ID;"}));
    EXPECT_EQ(Answers(), (Lines{"ID0670;"}));
}

TEST_F(RelayTest, CommandsGoOutVerbatimWhileSplitIsOn) {
    p.tuning.vfoBActive = true;
    Write("FA;FA014074000;");
    RelayTick();
    EXPECT_EQ(RelayedToRadio(), (Lines{"FA;", "FA014074000;"}));
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(Answers(), (Lines{"FA007100000;"}));  // VFO A, where the panel tuned it at start
}

TEST_F(RelayTest, EightDigitRadioGetsTheProgramsCommandUncutAndItsAnswerIsShown) {
    Restart();
    StartWithRadio(462);
    Write("FA14074000;FA;");
    RelayTick();
    EXPECT_EQ(RelayedToRadio(), (Lines{"FA14074000;", "FA;"}));
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(Answers(), (Lines{"FA14074000;"}));
    EXPECT_EQ(p.tuning.displayFrequency, " 14.074000");
}

// The count of digits the panel learned is its own business: the other program's
// commands and the radio's answers pass as they are, either way round.
TEST_F(RelayTest, RadioAnsweringOtherDigitsThanItsRowGetsAndGivesThemVerbatim) {
    struct Case { int model; int digits; const char* command; };
    for (const Case& c : {Case{670, 8, "FA14074000;"}, Case{462, 9, "FA014074000;"}}) {
        Restart();
        StartWithRadio(c.model, c.digits);
        ASSERT_EQ(p.link.frequencyDigits, c.digits) << c.model;
        Write(std::string(c.command) + "FA;");
        RelayTick();
        EXPECT_EQ(RelayedToRadio(), (Lines{c.command, "FA;"})) << c.model;
        EXPECT_EQ(radio->frequencyA(), 14074000) << c.model;
        EXPECT_EQ(Answers(), (Lines{c.command})) << c.model;
        EXPECT_EQ(p.tuning.displayFrequency, " 14.074000") << c.model;
    }
}

TEST_F(RelayTest, EveryRadioModeCodeShowsItsPanelModeAndThePanelSendsNothing) {
    struct Case {
        char code;
        int mode;
        const char* word;
    };
    const Case cases[] = {
        {'1', 1, "LSB"}, {'2', 2, "USB"}, {'3', 3, "CW"},  {'5', 4, "AM"},  {'B', 5, "FMN"},
        {'E', 6, "C4FM"}, {'4', 7, "FM"}, {'8', 1, "LSB"}, {'6', 1, "LSB"}, {'C', 2, "USB"},
        {'9', 2, "USB"}, {'7', 3, "CW"},  {'A', 7, "FM"},  {'D', 4, "AM"},
    };
    for (const Case& c : cases) {
        p.tuning.modeNumber = c.mode == 1 ? 2 : 1;
        ClearRecords();
        const std::string command = std::string("MD0") + c.code + ";";
        Write(command);
        RelayTick();
        EXPECT_EQ(p.tuning.modeNumber, c.mode) << c.code;
        EXPECT_EQ(radio->mode(), c.code);
        ASSERT_FALSE(screen.PrintedAt(50, 45).empty()) << c.code;
        const std::string shown = screen.PrintedAt(50, 45).back();
        EXPECT_EQ(shown.substr(0, shown.find(' ')), c.word) << c.code;
        EXPECT_EQ(RelayedToRadio(), (Lines{command})) << c.code;
        EXPECT_TRUE(Answers().empty()) << c.code;
        EXPECT_TRUE(Words().empty()) << c.code;
    }
}

TEST_F(RelayTest, QsyAndModeFromTheProgramAreNotUndoneByThePanel) {
    p.tuning.toneActive = 1;
    p.tuning.toneText = "012";
    Write("FA014074000;MD0C;");
    RelayTick();
    EXPECT_EQ(RelayedToRadio(), (Lines{"FA014074000;", "MD0C;"}));
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(radio->mode(), 'C');
    EXPECT_EQ(p.tuning.modeNumber, 2);
    EXPECT_EQ(p.tuning.toneActive, 1);  // the radio's tone was not touched, so neither is the panel's
    Tick(4);
    EXPECT_EQ(p.tuning.displayFrequency, " 14.074000");  // from the panel's own poll
}

TEST_F(RelayTest, ModeQueryIsAnsweredAndARefusedModeLeavesThePanelsMode) {
    Write("MD0;");
    RelayTick();
    EXPECT_EQ(Answers(), (Lines{"MD01;"}));
    const int before = p.tuning.modeNumber;
    Write("MD0Z;");
    RelayTick();
    EXPECT_EQ(Answers(), (Lines{"MD01;", "?;"}));
    EXPECT_EQ(p.tuning.modeNumber, before);
}

// A query without an answer (here a lone ";") reaches the program as a refusal, not silence.
TEST_F(RelayTest, AnswerOfASemicolonAloneIsHandedBackAsARefusal) {
    ports.Attach(kRadioPort, [this](const std::string& bytes) { return bytes == "ZZ;" ? ";" : radio->Receive(bytes); });
    Write("ZZ;");
    for (int i = 0; i < 40 && Answers().empty(); ++i) Tick();
    EXPECT_EQ(RelayedToRadio().at(0), "ZZ;");
    EXPECT_EQ(Answers(), (Lines{"?;"}));
}

TEST_F(RelayTest, PollAnswerThatCameTooLateIsNotHandedToTheProgram) {
    bool holdPolls = true;
    std::string late;
    ports.Attach(kRadioPort, [&](const std::string& bytes) {
        if (!holdPolls || (bytes != "FA;" && bytes != "SM0;")) return radio->Receive(bytes);
        late += radio->Receive(bytes);
        return std::string();
    });
    for (int i = 0; i < 4 && late.empty(); ++i) Tick();  // a poll goes out; its answer is slow
    Tick(3);                                              // and misses its deadline
    ASSERT_FALSE(late.empty());
    ports.Deliver(kRadioPort, late);
    holdPolls = false;
    Write("ID;");
    RelayTick();
    EXPECT_EQ(Answers(), (Lines{"ID0670;"}));
}

// A radio slow to answer: each answer arrives `ms` after the command that asked for it.
TEST_F(RelayTest, ARelayedAnswerComingLateIsTheRelaysAndNoPollAnswerReachesIt) {
    for (int ms : {150, 900}) {
        ports.At(kRadioPort).answerDelayMs = ms;
        for (int i = 0; i < 4 && !p.link.exchangeInFlight; ++i) Tick();  // a poll is in flight
        ASSERT_TRUE(p.link.exchangeInFlight) << ms;
        ports.At(kRelay).writes.clear();
        Write("IF;");
        for (int i = 0; i < 60 && Answers().empty(); ++i) Tick();  // polls and their late answers meanwhile
        ASSERT_EQ(Answers().size(), 1u) << ms;
        EXPECT_EQ(Answers()[0].substr(0, 2), "IF") << ms;  // never the panel's "SM0060;" or "FA...;"
        for (int i = 0; i < 40; ++i) Tick();
        EXPECT_EQ(Answers().size(), 1u) << ms;  // and nothing more
        ports.At(kRadioPort).answerDelayMs = 0;
        Tick(40);
    }
}

TEST_F(RelayTest, RelayIsServedWhenItsBytesArriveAfterTheExchangeInFlight) {
    ports.At(kRadioPort).answerDelayMs = 30;
    for (int i = 0; i < 4 && !p.link.exchangeInFlight; ++i) Tick();
    ASSERT_TRUE(p.link.exchangeInFlight);
    ClearRecords();
    Write("ID;");
    OnWindowEvent(p, {EventKind::Input, 0});
    EXPECT_TRUE(Sent().empty());  // the poll in flight ends first
    clock.Advance(30);
    OnWindowEvent(p, {EventKind::Input, 0});
    EXPECT_EQ(Sent(), (Lines{"ID;"}));
    clock.Advance(30);
    OnWindowEvent(p, {EventKind::Input, 0});
    EXPECT_EQ(Answers(), (Lines{"ID0670;"}));
}

TEST_F(RelayTest, TransmitterKeyedByTheProgramIsUnkeyedWhenThePanelStops) {
    struct Case {
        const char* written;
        long unkeysAtStop;
    };
    for (Case c : {Case{"TX1;", 1}, Case{"TX2;", 1}, Case{"TX1;TX0;", 0}, Case{"AG0;", 0}}) {
        Restart();
        StartWithRadio(670);
        Write(c.written);
        RelayTick();
        const Lines before = Sent();
        StopPanel(p);
        const Lines after = Sent();
        EXPECT_EQ(std::count(after.begin(), after.end(), "TX0;") - std::count(before.begin(), before.end(), "TX0;"),
                  c.unkeysAtStop)
            << c.written;
        EXPECT_FALSE(radio->transmitting()) << c.written;
    }
}

// A "TX1" still waiting its turn when the panel stops is never written after the
// way out's "TX0".
TEST_F(RelayTest, TransmitCommandWaitingWhenThePanelStopsDoesNotKeyAfterTheUnkeying) {
    ports.At(kRadioPort).answerDelayMs = 100;  // the frequency query is still waiting for its answer
    Write("FA;TX1;");
    OnWindowEvent(p, {EventKind::Input, 0});
    ASSERT_TRUE(HasExchangesOf(p, Asker::Relay));
    StopPanel(p);
    EXPECT_FALSE(radio->transmitting());
    const Lines sent = Sent();
    auto keyed = std::find(sent.rbegin(), sent.rend(), "TX1;");
    auto unkeyed = std::find(sent.rbegin(), sent.rend(), "TX0;");
    EXPECT_TRUE(keyed == sent.rend() || unkeyed < keyed) << ::testing::PrintToString(sent);
}

// The other program's queries still waiting at the stop are dropped with it: a
// radio that went silent holds the way out for no more than one answer's wait.
TEST_F(RelayTest, QueriesWaitingAtTheStopDoNotHoldItForARadioThatWentSilent) {
    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });
    Write("IF;IF;IF;IF;IF;IF;IF;IF;IF;IF;");
    OnWindowEvent(p, {EventKind::Input, 0});
    const long long stopped = clock.steadyMs;
    StopPanel(p);
    EXPECT_LE(clock.steadyMs - stopped, kAnswerDeadlineMs + 200);
    const Lines sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "IF;"), 1);
}

// The relay port is opened at identification.
class RelayPortTest : public RadioFixture {
protected:
    void StartWithRelay(const std::string& line) {
        WithRadio(670);
        config.lines[12] = line;
        Start();
        Connect();
    }
};

TEST_F(RelayPortTest, FolderEntryIsOpenedAsASerialDeviceAtTheRadiosSpeed) {
    ports.AddFolderEntry(5);
    StartWithRelay("relay=5");
    EXPECT_EQ(ports.At(5).opens, 1);
    EXPECT_EQ(ports.At(5).speed, 38400);
    EXPECT_EQ(ports.At(5).stopBits, 2);
    EXPECT_EQ(ports.At(5).readTimeout, -1);
    EXPECT_FALSE(ports.At(5).pseudoTerminal);
}

TEST_F(RelayPortTest, WithoutAFolderEntryAPseudoTerminalIsMadeAndKept) {
    StartWithRelay("relay=5");
    EXPECT_EQ(ports.At(5).opens, 0);  // the port table's own device is not the relay
    EXPECT_TRUE(ports.At(5).pseudoTerminal);
    EXPECT_EQ(ports.At(5).readTimeout, -1);
    EXPECT_EQ(OpenRelayPort(p), 1);  // a second identification keeps the other program connected
    EXPECT_EQ(ports.At(5).pseudoTerminalOpens, 1);
}

TEST_F(RelayPortTest, RadioLostAndFoundKeepsTheRelaysPseudoTerminalAndAnswersTheProgram) {
    StartWithRelay("relay=5");
    ports.HangUp(kRadioPort);
    for (int i = 0; i < 60 && p.link.linkPhase == LinkPhase::Connected; ++i) Tick();
    for (int i = 0; i < 60 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_EQ(ports.At(5).pseudoTerminalOpens, 1);
    EXPECT_EQ(ports.At(5).opens, 0);  // never the port table's /dev/ttyS4
    EXPECT_TRUE(ports.At(5).pseudoTerminal);
    ports.At(5).writes.clear();
    ports.Deliver(5, "FA;");
    Tick(2);
    EXPECT_EQ(ports.At(5).writes, (std::vector<std::string>{"FA007100000;"}));
}

TEST_F(RelayPortTest, ProgramThatKeyedAndClosedItsPortIsUnkeyedAndTheOperatorHearsIt) {
    StartWithRelay("relay=5");
    ClearRecords();
    ports.Deliver(5, "TX1;");
    Tick(2);
    ASSERT_TRUE(radio->transmitting());
    ports.At(5).peerGone = true;
    Tick(2);
    EXPECT_FALSE(radio->transmitting());
    std::vector<std::string> words = Words();
    EXPECT_EQ(words, (std::vector<std::string>{"tx", "on", "tx", "off"}));
}

// The operator heard "tx on" when the program keyed: Space unkeys it, and the
// program's port closing later leaves nothing to unkey.
TEST_F(RelayPortTest, SpaceUnkeysWhatTheProgramKeyed) {
    StartWithRelay("relay=5");
    Tick(4);  // the first frequency answers after identification
    ASSERT_NE(p.tuning.frequencyHz, 0);
    ports.Deliver(5, "TX1;");
    Tick(2);
    ASSERT_TRUE(radio->transmitting());
    ClearRecords();
    Press(vk::Space);
    Tick();
    EXPECT_FALSE(radio->transmitting());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"TX0;"}));
    ports.At(5).peerGone = true;
    Tick(2);
    EXPECT_EQ(Words(), (std::vector<std::string>{"tx", "off"}));
}

// The program's "TX0" unkeys the radio the operator keyed with Space: the operator
// hears it, and the next Space keys again.
TEST_F(RelayPortTest, TheProgramUnkeyingWhatTheOperatorKeyedIsHeardAndSpaceKeysAgain) {
    StartWithRelay("relay=5");
    Tick(4);  // the first frequency answers after identification
    ClearRecords();
    Press(vk::Space);
    ASSERT_TRUE(radio->transmitting());
    ports.Deliver(5, "TX0;");
    Tick(2);
    EXPECT_FALSE(radio->transmitting());
    EXPECT_EQ(Words(), (std::vector<std::string>{"tx", "on", "tx", "off"}));
    EXPECT_FALSE(p.meters.transmitKeyed);
    Press(vk::Space);
    Tick(3);
    EXPECT_TRUE(radio->transmitting());
}

TEST_F(RelayPortTest, RelayThatCannotBeOpenedIsQuiet) {
    ports.pseudoTerminalsFail = true;
    StartWithRelay("relay=5");
    EXPECT_EQ(OpenRelayPort(p), 0);
    ClearRecords();
    ports.Deliver(5, "ID;");
    Tick(4);
    for (const std::string& c : Sent()) EXPECT_TRUE(c == "FA;" || c == "SM0;") << c;
}

TEST_F(RelayPortTest, TheRadiosOwnPortIsNeverTheRelay) {
    StartWithRelay("relay=3");
    EXPECT_EQ(ports.At(3).opens, 1);  // opened once, at start-up, as the radio's port
    EXPECT_EQ(OpenRelayPort(p), 0);
    // The radio's answers are not taken as commands and sent back to it.
    ClearRecords();
    Tick(4);
    for (const std::string& c : Sent()) EXPECT_TRUE(c == "FA;" || c == "SM0;") << c;
}

}  // namespace
