// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning keys, squelch, the tune carrier and the frequency read-out.
#include "keys/tuning.h"

#include <functional>

#include "link/exchange.h"
#include "tests/support/keys_fixture.h"

namespace {

// Drives the panel through key presses against a simulated radio and compares three records: the
// commands sent, the words spoken and what the radio itself then answers. A test first connects,
// brings the panel to its starting state and usually clears the records, so that the checks see
// only what the key under test caused. Configuration lines are set before StartConnected, and
// loops over cases call Restart so that no case inherits state from the one before. Time moves
// only by hand, through Tick and the clock, which makes the retry and beep timings exact.
class TuningTest : public KeysFixture {
protected:
    // Leaves the panel on 145.000 MHz in FM. The four ticks outlast the two during which F is held
    // back after a band change, and the cleared records hide the commands of the change itself.
    void OnTwoMetres() {
        Type("bt");
        Tick(4);
        ClearRecords();
    }
};

TEST_F(TuningTest, StepsOfTheTuningKeys) {
    struct Case { const char* band; int key; const char* command; };
    // 2 m in FM moves by FM channels both ways; elsewhere by 10 kHz.
    for (Case c : {Case{"bt", vk::PageUp, "FA145012500;"}, Case{"bt", vk::PageDown, "FA144987500;"},
                   Case{"bt", vk::Plus, "FA146000000;"}, Case{"bt", vk::Minus, "FA144000000;"},
                   Case{"b6", vk::PageUp, "FA014210000;"}, Case{"b6", vk::PageDown, "FA014190000;"},
                   Case{"b6", vk::Right, "FA014200100;"}, Case{"b6", vk::Left, "FA014199900;"}}) {
        // A fresh start for each row, because the expected frequency is one step from where the
        // band key lands: 145 MHz plus 12.5 kHz is 145012500, and 14.2 MHz plus 100 Hz is
        // 14200100.
        StartConnected();
        Type(c.band);
        Tick(4);
        ClearRecords();
        Press(c.key);
        EXPECT_EQ(Sent(), Lines{c.command}) << c.band << " " << c.key;
        Restart();
    }
}

// 9.67 MHz plus 10 kHz gives 9680000, and the way down must land on the entered frequency again.
TEST_F(TuningTest, GeneralCoverageMovesBy10KhzEvenInAm) {
    StartConnected();
    Type("e9.67\n");
    Tick(4);
    ClearRecords();
    Press(vk::PageUp);
    Press(vk::PageDown);
    EXPECT_EQ(Sent(), (Lines{"FA009680000;", "FA009670000;"}));
}

// Starts at 9999900 Hz, so one 100 Hz step lands exactly on 10 MHz. From there, in mode 3, the
// same key moves only 10 Hz.
TEST_F(TuningTest, FineStepsInCwAndUpTo10Mhz) {
    StartConnected();
    Type("e9.9999\n");
    Tick(4);
    ClearRecords();
    Press(vk::Right);
    EXPECT_EQ(Sent(), Lines{"FA010000000;"});
    // The mode key is pressed until mode 3 comes up. Five tries at most, so a cycle that never
    // gets there fails at the assertion instead of hanging.
    for (int i = 0; i < 5 && p.tuning.modeNumber != 3; ++i) Type("m");
    ASSERT_EQ(p.tuning.modeNumber, 3);
    ClearRecords();
    Press(vk::Right);
    EXPECT_EQ(Sent(), Lines{"FA010000010;"});
}

// The 1 MHz step down from 500 kHz would give a negative frequency; it must stop at 0, both in the
// command and in the panel's own copy.
TEST_F(TuningTest, TheFrequencyNeverGoesBelowZero) {
    StartConnected();
    radio->Receive("FA000500000;");
    // Lets the panel take over the frequency set at the radio. Without these ticks the step would
    // start from the panel's older value.
    Tick(4);
    ClearRecords();
    Press(vk::Minus);
    EXPECT_EQ(Sent(), Lines{"FA000000000;"});
    EXPECT_EQ(p.tuning.frequencyHz, 0);
}

// With this radio 7.1 MHz plus 10 kHz goes out as 07110000, one leading zero fewer than in the
// nine-digit form.
TEST_F(TuningTest, EightDigitRadiosGetTheirEightDigits) {
    StartConnected(462);
    Press(vk::PageUp);
    EXPECT_EQ(Sent(), Lines{"FA07110000;"});
}

// On 2 m in FM the arrows move the squelch. The levels run 1 to 20 by ones, 30 to 250 by tens,
// then 255, and the way down must visit the same levels.
TEST_F(TuningTest, SquelchStepsUpAndDownMirrorEachOther) {
    StartConnected();
    OnTwoMetres();
    p.settings.squelchLevel = 0;
    std::vector<int> up;
    // The full climb takes 20 + 23 + 1 = 44 presses; the limit of 45 ends the loop even if the
    // level never reaches 255.
    for (int i = 0; i < 45 && (up.empty() || up.back() < 255); ++i) {
        Press(vk::Right);
        up.push_back(p.settings.squelchLevel);
    }
    std::vector<int> down;
    for (int i = 0; i < 45 && (down.empty() || down.back() > 0); ++i) {
        Press(vk::Left);
        down.push_back(p.settings.squelchLevel);
    }
    std::vector<int> expectedUp;
    for (int v = 1; v <= 20; ++v) expectedUp.push_back(v);
    for (int v = 30; v <= 250; v += 10) expectedUp.push_back(v);
    expectedUp.push_back(255);
    EXPECT_EQ(up, expectedUp);
    // The climb read backwards without its first element: the descent starts at 255, so the first
    // level it records is 250. The 0 it ends on was the start of the climb and is not in that
    // list.
    std::vector<int> expectedDown(expectedUp.rbegin() + 1, expectedUp.rend());
    expectedDown.push_back(0);
    EXPECT_EQ(down, expectedDown);
    EXPECT_EQ(SentStarting("FA"), Lines{});  // the squelch keys send no frequency
    EXPECT_EQ(RadioAnswer("SQ0;"), "SQ0000;");
}

// At either end the key still sends the level and speaks it, with "max" added at 255. A level
// between two steps falls to the next lower one: 25 goes to 20, not to 15.
TEST_F(TuningTest, SquelchEnds) {
    struct Case { int from; int key; const char* sent; Lines words; };
    for (const Case& c : {Case{255, vk::Right, "SQ0255;", {"2", "5", "5", "max"}},
                          Case{250, vk::Right, "SQ0255;", {"2", "5", "5", "max"}},
                          Case{3, vk::Left, "SQ0002;", {"2"}}, Case{1, vk::Left, "SQ0000;", {"0"}},
                          Case{0, vk::Left, "SQ0000;", {"0"}}, Case{25, vk::Left, "SQ0020;", {"2", "0"}}}) {
        StartConnected();
        OnTwoMetres();
        // Set directly, since a level such as 25 cannot be reached with the arrow keys from 0.
        p.settings.squelchLevel = c.from;
        Press(c.key);
        EXPECT_EQ(Sent(), Lines{c.sent}) << c.from;
        EXPECT_EQ(Words(), c.words) << c.from;
        Restart();
    }
}

// A key with no meaning falls through to the end of the key chain, which sends the frequency in
// the idle state. In the power state the same key must send nothing.
TEST_F(TuningTest, AnUnassignedKeyResendsTheFrequencyOnlyInStatesZeroAndTwo) {
    StartConnected();
    Press('Y');
    EXPECT_EQ(Sent(), Lines{"FA007100000;"});
    Type("p");  // power state
    ClearRecords();
    Press('Y');
    EXPECT_TRUE(Sent().empty());
}

// A whole number of MHz is spoken without "point", and the tone number 12 is spoken as three
// single digits.
TEST_F(TuningTest, ReadOutSpeaksFrequencyModeAndTone) {
    StartConnected();
    Type("f");
    EXPECT_EQ(Words(), (Lines{"7", "point", "1", "mhz", "lsb"}));
    Restart();
    StartConnected();
    OnTwoMetres();
    Type("i12\n");
    Tick(4);
    ClearRecords();
    Type("f");
    EXPECT_EQ(Words(), (Lines{"1", "4", "5", "mhz", "fm", "nar", "ctcss", "0", "1", "2"}));
}

// An entry holds F back for two ticks, and F then says "nothing". The hold must not be mistaken
// for active when the tick counter comes round to 0 by itself.
TEST_F(TuningTest, ReadOutWaitsTwoTicksAfterAnEntryButNotAfterTheCounterWraps) {
    StartConnected();
    Type("e7.05\n");
    ClearRecords();
    Type("f");
    EXPECT_EQ(Words(), Lines{"nothing"});
    Tick(2);
    Type("f");
    EXPECT_FALSE(Words().empty());
    // The counter's own wrap to 0 holds nothing back.
    while (p.meters.tickCounter != 0) Tick();
    ClearRecords();
    Type("f");
    // The mode ends the read-out here, so "lsb" as the last word shows that F was not held back.
    EXPECT_EQ(Words().back(), "lsb");
}

// 145.5 MHz less the 600 kHz shift is read as 144.9. Reading it is only a look: no command goes
// out, the extended state ends and the display keeps the receive frequency.
TEST_F(TuningTest, ReadOutOfTheRepeaterInputFrequency) {
    StartConnected();
    OnTwoMetres();
    Type("e145.5\n");
    Tick(4);
    Type("v");  // 2 m FM: the repeater shift, -600 kHz configured
    Tick(4);
    ClearRecords();
    Type("xf");
    EXPECT_EQ(Words(), (Lines{"extcm", "on", "repeater", "tx", "1", "4", "4", "point", "9", "mhz", "fm", "nar"}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
    EXPECT_EQ(p.tuning.displayFrequency, "145.500000");
}

TEST_F(TuningTest, TheRepeaterShiftFollowsTheConfiguredSign) {
    struct Case { const char* configured; const char* sent; const char* heard; };
    for (Case c : {Case{"2m=  -600", "OS02;", "4"}, Case{"2m=  +600", "OS01;", "5"}}) {
        // Set before StartConnected, so that the panel starts with this shift.
        config.lines[10] = c.configured;
        StartConnected();
        OnTwoMetres();
        Type("v");
        EXPECT_EQ(SentStarting("OS"), Lines{c.sent}) << c.configured;
        Tick(4);
        ClearRecords();
        Type("xf");
        // The words before it are "extcm", "on", "repeater", "tx", "1" and "4", so index 6 is the
        // MHz digit that tells the two shifts apart.
        EXPECT_EQ(Words()[6], c.heard) << c.configured;  // 144.4 or 145.6
        Restart();
    }
}

// On 7.1 MHz the same V key gives split instead of a repeater shift, so the extended F reads VFO
// A.
TEST_F(TuningTest, ReadOutOfVfoAWhileSplit) {
    StartConnected();
    Type("v");
    Tick(4);
    ClearRecords();
    Type("xf");
    EXPECT_EQ(Words(), (Lines{"extcm", "on", "vfoa", "7", "point", "1", "mhz", "lsb"}));
}

TEST_F(TuningTest, TuneAboveTheInternalTunersRangeKeysTheCarrier) {
    config.lines[4] = "tune0";
    StartConnected();
    OnTwoMetres();
    Type("t");
    EXPECT_EQ(Words(), (Lines{"tune", "on", "atu", "na"}));
    // The order matters: power and mode are set before "TX1", so the transmitter does not come on
    // at the earlier power.
    EXPECT_EQ(Sent(), (Lines{"PC005;", "MD05;", "FA145000000;", "TX1;"}));
    EXPECT_EQ(RadioAnswer("TX;"), "TX1;");
    ClearRecords();
    Type("f");
    EXPECT_EQ(Words(), Lines{"ton"});
    ClearRecords();
    Type("t");
    EXPECT_EQ(Words(), (Lines{"tune", "off"}));
    // "TX0" leads, so the transmitter is off before power and mode are put back.
    EXPECT_EQ(Sent().front(), "TX0;");
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    EXPECT_EQ(p.config.tunerState, TunerState::On);
    EXPECT_FALSE(p.meters.tuneMetering);
}

// Q goes through the same ending as a second T before it says "quit". The quit is then pending,
// which leaves the panel running while the commands go out.
TEST_F(TuningTest, QuitDuringTheTuneCarrierEndsItFirst) {
    config.lines[4] = "tune1";
    StartConnected();
    Type("t");
    ASSERT_EQ(RadioAnswer("TX;"), "TX1;");
    ClearRecords();
    Type("q");
    EXPECT_EQ(Words(), (Lines{"tune", "off", "quit"}));
    EXPECT_EQ(Sent().front(), "TX0;");
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    EXPECT_FALSE(p.meters.tuneMetering);
    EXPECT_EQ(p.keys.quitPending, 1);
}

// However the carrier ends, the radio is left at the power and in the mode it had;
// while it is on, a program that dies owes the radio the same.
TEST_F(TuningTest, EveryWayOutOfTheCarrierPutsPowerAndModeBack) {
    struct Case {
        const char* way;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"T again", [this] { Type("t"); }},
        {"Q", [this] { Type("q"); }},
        {"the close box or an exit signal",
         [this] {
             OnWindowEvent(p, {EventKind::Close, 0});
             StopPanel(p);
         }},
        {"a stop signal", [this] { OnWindowEvent(p, {EventKind::Suspend, 0}); }},
    };
    config.lines[4] = "tune1";
    for (const Case& c : cases) {
        StartConnected();
        // Read from the radio before T changes it. The answer has the form of the command that
        // sets the mode, so it serves below as part of the expected last words as well.
        const std::string mode = RadioAnswer("MD0;");
        Type("t");
        ASSERT_EQ(RadioAnswer("TX;"), "TX1;") << c.way;
        ASSERT_EQ(RadioAnswer("PC;"), "PC005;") << c.way;
        // The port holds these commands ready for a program that dies with the carrier on: the
        // earlier power, then the earlier mode.
        EXPECT_EQ(ports.At(kRadioPort).lastWords, "PC100;" + mode) << c.way;
        c.end();
        Tick(20);
        EXPECT_EQ(RadioAnswer("TX;"), "TX0;") << c.way;
        EXPECT_EQ(RadioAnswer("PC;"), "PC100;") << c.way;
        EXPECT_EQ(RadioAnswer("MD0;"), mode) << c.way;
        // Once power and mode are back nothing is owed. Last words left behind could later undo a
        // setting the operator has changed since.
        EXPECT_EQ(ports.At(kRadioPort).lastWords, "") << c.way;
        Restart();
    }
}

// The carrier on when the line went: however the program then ends, its "TX0" is
// owed and goes out on the port once it is back, not lost with the closed line.
TEST_F(TuningTest, ACarrierEndedWhileTheLineIsLostIsStillUnkeyed) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Q", [this] { Type("q"); }},
        {"a stop signal", [this] { OnWindowEvent(p, {EventKind::Suspend, 0}); }},
    };
    for (const auto& [way, end] : ways) {
        StartConnected();
        Type("t");
        ASSERT_EQ(RadioAnswer("TX;"), "TX1;") << way;
        ports.Unplug(kRadioPort);
        Tick();
        // Makes sure the panel has noticed the loss, so that the ending below starts with a closed
        // line and must reopen the port to deliver "TX0".
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Closed) << way;
        ports.Replug(kRadioPort);  // back before the panel's next reopening
        end();
        // Only a way that has ended the run gets the final stop; after a stop signal the panel
        // goes on running.
        if (!p.runFlag) StopPanel(p);
        EXPECT_EQ(RadioAnswer("TX;"), "TX0;") << way;
        EXPECT_FALSE(p.meters.transmitOffOwed) << way;
        Restart();
    }
}

// Keys whose own row acts and lets the chain go on send no frequency after it: the
// panel's copy may be older than the dial.
TEST_F(TuningTest, HandledKeysSendNoFrequency) {
    const int keys[] = {'S', 'E', 'R', vk::F1, vk::F1 + 1, vk::F1 + 2, vk::F1 + 3, vk::F1 + 4, vk::F1 + 5,
                        vk::F1 + 7, vk::F1 + 8};
    for (int key : keys) {
        StartConnected();
        radio->Receive("FA007105000;");  // the dial turned meanwhile
        Press(key);
        // Sending the panel's copy, 7.1 MHz, would pull the operator's dial back by 5 kHz.
        EXPECT_EQ(SentStarting("FA"), Lines{}) << key;
        EXPECT_EQ(RadioAnswer("FA;"), "FA007105000;") << key;
        Restart();
    }
}

// One press does it all here: the radio's tuner is started, ten beeps and "ok" follow, and "tune
// off" comes without a second T. No "TX1" is sent.
TEST_F(TuningTest, TuneWithTheInternalTunerOnly) {
    config.lines[4] = "tune0";
    StartConnected(800);
    Type("t");
    Lines expected = {"tune", "on"};
    expected.insert(expected.end(), 10, "beep");
    expected.insert(expected.end(), {"ok", "tune", "off"});
    EXPECT_EQ(Words(), expected);
    EXPECT_EQ(Sent(), (Lines{"AC001;", "AC003;"}));
    EXPECT_FALSE(p.meters.tuneMetering);
}

TEST_F(TuningTest, TheCarrierIsKeyedWhenTheBeepsHaveBeenSaidByTheClock) {
    StartConnected();
    p.config.tunerState = TunerState::Both;  // the automatic tuner, then the carrier
    sound.lengthMs = {{"beep", 300}, {"ok", 200}};
    const long long pressed = clock.steadyMs;
    Type("t");
    EXPECT_EQ(clock.steadyMs, pressed);  // nothing waited for the beeps
    ASSERT_TRUE(p.meters.tuneMetering);
    EXPECT_FALSE(WasSent("TX1;"));
    // Ten beeps of 300 ms and an "ok" of 200 ms make 3200 ms. One millisecond before that the
    // carrier must still be off, though tune metering has been on since the key press.
    clock.Advance(10 * 300 + 200 - 1);
    ServiceExchanges(p);
    EXPECT_FALSE(WasSent("TX1;"));
    clock.Advance(1);
    ServiceExchanges(p);
    EXPECT_EQ(Sent().back(), "TX1;");
    Type("t");
    EXPECT_EQ(Sent().back(), "TX0;");
}

// The carrier still waiting for the beeps is never keyed once the tune is stopped
// or the panel left: transmit off overtakes it, and the keying is dropped.
TEST_F(TuningTest, ATuneStoppedDuringItsBeepsNeverKeysTheCarrier) {
    for (const char* key : {"t", "q"}) {
        StartConnected();
        p.config.tunerState = TunerState::Both;
        sound.lengthMs = {{"beep", 300}, {"ok", 200}};
        Type("t");
        // One second in, the beeps are still running, so the keying is waiting when the second key
        // comes.
        clock.Advance(1000);
        ServiceExchanges(p);
        Type(key);
        // Another 3200 ms, well past the moment the carrier was due, so a keying that was not
        // dropped would show up here.
        clock.Advance(10 * 300 + 200);
        ServiceExchanges(p);
        EXPECT_FALSE(WasSent("TX1;")) << key;
        EXPECT_EQ(RadioAnswer("TX;"), "TX0;") << key;
        Restart();
    }
}

// Keying remembers the meter in use, and unkeying must bring that selection back.
TEST_F(TuningTest, SpaceKeysAndUnkeys) {
    StartConnected();
    Type(" ");
    EXPECT_EQ(Sent(), Lines{"TX1;"});
    EXPECT_EQ(Words(), (Lines{"tx", "on"}));
    EXPECT_TRUE(p.meters.transmitKeyed);
    EXPECT_EQ(p.meters.meterBeforeTransmit, 1);
    ClearRecords();
    Type(" ");
    EXPECT_EQ(Sent(), Lines{"TX0;"});
    EXPECT_EQ(Words(), (Lines{"tx", "off"}));
    EXPECT_EQ(p.config.meterSelection, 1);
}

// The way out keeps trying "TX0" for a few seconds; a radio that never takes it is
// said and told, and the exit fails.
TEST_F(TuningTest, TransmitOffThatNeverReachesTheRadioIsToldAtTheWayOut) {
    StartConnected();
    Type(" ");
    // Refused only after Space has keyed the radio, so "TX1" got through and each later "TX0"
    // fails.
    ports.At(kRadioPort).acceptsWrites = false;
    ClearRecords();
    Type("q");
    // The panel keeps running while tries remain; 40 ticks bound the wait should it never give up.
    for (int i = 0; i < 40 && p.runFlag; ++i) Tick();
    ASSERT_FALSE(p.runFlag);
    EXPECT_FALSE(StopPanel(p));
    EXPECT_TRUE(WasSaid("txmaybe"));
    EXPECT_NE(Told().find("the radio may still be transmitting"), std::string::npos) << Told();
    EXPECT_EQ(RadioAnswer("TX;"), "TX1;");
}

// The line hangs up before Q, so "TX0" is owed and the radio still transmits. StopPanel opens the
// port again, delivers it and returns true, with no warning spoken.
TEST_F(TuningTest, TransmitOffLostWithTheLineIsDeliveredWhenThePortOpensAgain) {
    StartConnected();
    Type(" ");
    ports.HangUp(kRadioPort);
    Type("q");
    EXPECT_TRUE(p.meters.transmitOffOwed);
    EXPECT_EQ(RadioAnswer("TX;"), "TX1;");
    EXPECT_TRUE(StopPanel(p));
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    EXPECT_FALSE(WasSaid("txmaybe"));
}

// The line went while the operator transmitted: the operator last heard "tx on"
// and "not connected", and hears "tx off" once the owed "TX0" is at the radio.
TEST_F(TuningTest, TransmitOffOwedAcrossAnOutageIsSaidWhenItReachesTheRadio) {
    StartConnected();
    Type(" ");
    ASSERT_EQ(RadioAnswer("TX;"), "TX1;");
    ports.HangUp(kRadioPort);
    Tick();
    ClearRecords();
    // Waits first for the link and then for the port, each for at most 100 ticks, so a link that
    // never returns fails the checks below instead of hanging.
    for (int i = 0; i < 100 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
    for (int i = 0; i < 100 && !ports.At(kRadioPort).open; ++i) Tick();
    Tick(40);
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    const Lines words = Words();
    ASSERT_GE(words.size(), 2u);
    // Only the first two words are compared, as the panel may say more once it is connected again.
    EXPECT_EQ(Lines(words.begin(), words.begin() + 2), (Lines{"tx", "off"}));
}

// Ctrl-Z: the radio is unkeyed before the program stops, and told when it continues.
TEST_F(TuningTest, AStopUnkeysFirstAndTheContinueSaysSo) {
    StartConnected();
    Type(" ");
    ASSERT_EQ(RadioAnswer("TX;"), "TX1;");
    ClearRecords();
    OnWindowEvent(p, {EventKind::Suspend, 0});
    EXPECT_EQ(Sent(), Lines{"TX0;"});
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    EXPECT_FALSE(p.meters.transmitKeyed);
    EXPECT_NE(Told().find("the transmitter was unkeyed first"), std::string::npos) << Told();
    OnWindowEvent(p, {EventKind::Resume, 0});
    // The records were last cleared before the suspend, so this also shows that "tx off" is spoken
    // once and not at both events.
    EXPECT_EQ(Words(), (Lines{"tx", "off"}));
    EXPECT_NE(Told().find("continues"), std::string::npos) << Told();
    ClearRecords();
    OnWindowEvent(p, {EventKind::Suspend, 0});  // not keyed: nothing is sent
    OnWindowEvent(p, {EventKind::Resume, 0});
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Words().empty());
}

}  // namespace
