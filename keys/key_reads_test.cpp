// SPDX-License-Identifier: GPL-3.0-or-later
// A key that needs the radio's answer asks and returns; the rest of its answer
// comes with the radio's, unless a later key has taken over. Before a stop, the
// tries of a transmit off that failed are deadlines, not waits.
#include <functional>

#include "keys/tuning.h"
#include "link/cat.h"
#include "tests/support/keys_fixture.h"

namespace {

class KeyReadsTest : public KeysFixture {
protected:
    // Pressed and let go, without waiting for an answer the key asked for.
    void PressOnly(int key) {
        Handle({EventKind::KeyDown, key});
        Handle({EventKind::KeyUp, key});
    }
    // The loop meanwhile: nothing but the radio's port and its deadlines.
    void ServeFor(int ms) {
        const long long until = clock.steadyMs + ms;
        while (clock.steadyMs < until) {
            clock.Advance(10);
            Handle({EventKind::Other, 0});
        }
    }
};

TEST_F(KeyReadsTest, KSaysTheKeyerSpeedWhenTheRadioHasToldIt) {
    StartConnected();
    radio->Receive("KS025;");
    ports.At(kRadioPort).answerDelayMs = 150;
    PressOnly('K');
    EXPECT_EQ(longestEventMs, 0);
    EXPECT_FALSE(WasSaid("wpm"));  // not yet: the radio has not answered
    EXPECT_FALSE(WasSaid("nothing"));
    ServeFor(300);
    const Lines words = Words();
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(Lines(words.end() - 4, words.end()), (Lines{"on", "2", "5", "wpm"}));
    EXPECT_EQ(p.settings.keyerSpeed, 25);
    // The break-in goes out behind the read, as when the key waited for it.
    const Lines sent = Sent();
    const auto ks = std::find(sent.begin(), sent.end(), "KS;");
    ASSERT_NE(ks, sent.end());
    EXPECT_EQ(std::find(ks, sent.end(), "BI0;") - ks, 1);
}

// A later key takes over: what K still had to say is not said, and the speed the
// radio told late does not overwrite what the later key did.
TEST_F(KeyReadsTest, AKeyBeforeTheKeyerSpeedCameSupersedesK) {
    struct Case {
        const char* what;
        int key;
        int speedAfter;  // 20: the sim radio's own, before the read
    };
    for (const Case& c : {Case{"Escape", vk::Escape, 20}, Case{"the frequency key", 'F', 20},
                          Case{"the speed up", vk::Up, 21}}) {
        StartConnected();
        p.settings.keyerSpeed = 20;
        radio->Receive("KS025;");
        ports.At(kRadioPort).answerDelayMs = 150;
        PressOnly('K');
        PressOnly(c.key);
        const Lines heardByThen = Words();
        ServeFor(1500);
        EXPECT_EQ(Words(), heardByThen) << c.what;
        EXPECT_EQ(p.settings.keyerSpeed, c.speedAfter) << c.what;
        Restart();
    }
}

// The radio port does not wait for the answer of a read nobody will use: what the
// later key sends goes out at once.
TEST_F(KeyReadsTest, ALaterKeyDoesNotWaitForTheReadItSuperseded) {
    StartConnected();
    radio->IgnoreQuery("KS");
    PressOnly('K');
    ASSERT_TRUE(WasSent("KS;"));
    ClearRecords();
    PressOnly(vk::Space);
    EXPECT_TRUE(WasSent("TX1;"));
    EXPECT_EQ(RadioAnswer("TX;"), "TX1;");
    EXPECT_EQ(longestEventMs, 0);
    ServeFor(1500);
    EXPECT_FALSE(WasSaid("wpm"));
}

TEST_F(KeyReadsTest, TheRepeatKeySaysAllOfKsAnswer) {
    for (int delayMs : {0, 150}) {
        StartConnected();
        radio->Receive("KS025;");
        ports.At(kRadioPort).answerDelayMs = delayMs;
        Press('K');
        const Lines said = Words();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), "wpm") << delayMs;
        ClearRecords();
        Press(vk::F10);
        EXPECT_EQ(Words(), said) << delayMs;
        Restart();
    }
}

// The menu read-back says nothing until the value comes; the value is then its
// whole answer, and the repeat key says it. A value that never comes: "nothing".
TEST_F(KeyReadsTest, AMenuValueReadBackIsTheKeysAnswerWhenItComes) {
    StartConnected();
    radio->Receive("EX0310600;");
    ports.At(kRadioPort).answerDelayMs = 150;
    Type("n031\n");
    ClearRecords();
    PressOnly(vk::Enter);
    EXPECT_TRUE(Words().empty());
    ServeFor(300);
    EXPECT_EQ(Words(), (Lines{"0", "6", "0", "0"}));
    ClearRecords();
    Press(vk::F10);
    EXPECT_EQ(Words(), (Lines{"0", "6", "0", "0"}));

    radio->IgnoreQuery("EX031");
    Type("n031\n");
    ClearRecords();
    PressOnly(vk::Enter);
    ServeFor(3000);
    EXPECT_EQ(Words(), Lines{"nothing"});
    ClearRecords();
    Press(vk::F10);
    EXPECT_EQ(Words(), Lines{"mp"});  // "nothing" is no answer worth repeating: the answer before it
}

// A function key's level read-back sets the level when the answer comes; the words
// were said at once and nothing waits for the answer.
TEST_F(KeyReadsTest, ALevelReadBackIsTakenWhenItsAnswerComes) {
    StartConnected();
    radio->Receive("RL011;");
    ports.At(kRadioPort).answerDelayMs = 150;
    p.settings.noiseReductionState = 0;
    PressOnly(vk::F1 + 3);
    EXPECT_EQ(Words(), (Lines{"nr", "on"}));
    EXPECT_NE(p.settings.noiseReductionLevel, 11);
    ServeFor(300);
    EXPECT_EQ(p.settings.noiseReductionLevel, 11);
    EXPECT_EQ(longestEventMs, 0);
}

// Ctrl-Z with a port that takes no "TX0": the tries are half a second apart on the
// loop, the stop is held back until the last, and then the operator hears that the
// radio may still be transmitting.
TEST_F(KeyReadsTest, TransmitOffTriesBeforeAStopAreDeadlinesOnTheLoop) {
    StartConnected();
    Type(" ");
    ASSERT_EQ(RadioAnswer("TX;"), "TX1;");
    ports.Unplug(kRadioPort);
    const int opensBefore = ports.At(kRadioPort).openAttempts;
    auto tries = [&] { return ports.At(kRadioPort).openAttempts - opensBefore; };
    ClearRecords();
    longestEventMs = 0;
    Handle({EventKind::Suspend, 0});
    EXPECT_EQ(longestEventMs, 0);
    EXPECT_EQ(tries(), 1);
    EXPECT_TRUE(screen.stopHeld);
    EXPECT_TRUE(p.meters.transmitOffOwed);
    for (int next = 2; next <= 4; ++next) {
        clock.Advance(499);
        Handle({EventKind::Other, 0});
        EXPECT_EQ(tries(), next - 1);
        EXPECT_EQ(NextTransmitOffDeadline(p), clock.steadyMs + 1);
        clock.Advance(1);
        Handle({EventKind::Other, 0});
        EXPECT_EQ(tries(), next);
    }
    EXPECT_EQ(longestEventMs, 0);
    EXPECT_FALSE(screen.stopHeld);
    EXPECT_EQ(NextTransmitOffDeadline(p), -1);
    EXPECT_TRUE(WasSaid("txmaybe"));
    EXPECT_NE(Told().find("the radio may still be transmitting"), std::string::npos) << Told();
    EXPECT_NE(Told().find("stopped (Ctrl-Z)"), std::string::npos) << Told();
    EXPECT_TRUE(p.meters.transmitOffOwed);
}

// The port back before the last try: the "TX0" reaches the radio, and only then
// may the program stop.
TEST_F(KeyReadsTest, ATransmitOffThatGoesOutOnALaterTryLetsTheStopGoOn) {
    StartConnected();
    Type(" ");
    ports.Unplug(kRadioPort);
    Handle({EventKind::Suspend, 0});
    ASSERT_TRUE(screen.stopHeld);
    EXPECT_EQ(Told().find("stopped (Ctrl-Z)"), std::string::npos) << Told();
    ports.Replug(kRadioPort);
    clock.Advance(500);
    Handle({EventKind::Other, 0});
    EXPECT_FALSE(screen.stopHeld);
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    EXPECT_FALSE(p.meters.transmitOffOwed);
    EXPECT_FALSE(WasSaid("txmaybe"));
    EXPECT_NE(Told().find("the transmitter was unkeyed first"), std::string::npos) << Told();
}

// Keyed again while the stop waits for the carrier's power and mode to reach the
// radio (here behind a read that goes unanswered): the radio is unkeyed again
// before the program stops.
TEST_F(KeyReadsTest, AKeyingWhileTheStopWaitsIsUndoneBeforeTheStop) {
    for (int key : {int{vk::Space}, int{'T'}}) {
        StartConnected();
        radio->IgnoreQuery("KS");
        Type("T");
        ASSERT_TRUE(p.meters.tuneMetering);
        ASSERT_EQ(RadioAnswer("TX;"), "TX1;");
        AskRadio(p, "KS", nullptr);
        Handle({EventKind::Suspend, 0});
        ASSERT_TRUE(screen.stopHeld);
        PressOnly(key);
        ServeFor(2000);
        EXPECT_FALSE(screen.stopHeld) << key;
        EXPECT_EQ(RadioAnswer("TX;"), "TX0;") << key;
        EXPECT_FALSE(p.meters.transmitKeyed || p.meters.tuneMetering) << key;
        EXPECT_NE(Told().find("the transmitter was unkeyed first"), std::string::npos) << Told();
        Handle({EventKind::Resume, 0});
    }
}

// The microphone gain's ALC metering across a lost line: the reopened port is
// asked its frequency, so that the radio is identified and taken up again.
TEST_F(KeyReadsTest, ARadioLostWhileMeteringTheMicGainIsTakenUpAgain) {
    StartConnected();
    Press(vk::F1 + 10);
    ASSERT_TRUE(p.meters.alcMetering);
    ports.Unplug(kRadioPort);
    Tick(3);
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Closed);
    ports.Replug(kRadioPort);
    for (int i = 0; i < 400 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(WasSent("ID;"));
}

}  // namespace
