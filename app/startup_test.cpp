// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "link/exchange.h"

#include <algorithm>
#include <set>

#include "functions/mode_band.h"
#include "tests/support/keys_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class StartupTest : public KeysFixture {};

// No savmem.dat: the radio stays where the operator left it, and its band and mode
// become the panel's.
TEST_F(StartupTest, FirstStartTakesTheRadioAsItIsAndAnnouncesOnlyTheProgram) {
    WithRadio(670);
    // The knob is turned by a difference, not to a frequency: subtracting kLeftAtHz makes the
    // radio end at 14074000 wherever it was left.
    radio->TurnKnob(14074000 - kLeftAtHz);
    radio->Receive("MD02;");
    Start();
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(sound.Heard(), (Lines{"keldar", "3", "point", "5"}));
    Connect();
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(radio->modeA(), '2');
    EXPECT_EQ(p.tuning.bandIndex, 6);
    EXPECT_EQ(p.tuning.modeNumber, 2);
    EXPECT_EQ(SentStarting("FA0"), Lines{"FA014074000;"});  // the radio's own frequency, nothing else
    EXPECT_TRUE(WasSaid("connected"));
    EXPECT_EQ(screen.title, "Keldar, Yaesu panel, version 3.5d");
    EXPECT_EQ(screen.windowX, 250);
    EXPECT_EQ(screen.windowY, 100);
    EXPECT_EQ(screen.width, 950);
    EXPECT_EQ(screen.height, 500);
    EXPECT_EQ(screen.PrintedAt(280, 10), Lines{"*** Keldar V 3.5d ***"});
    EXPECT_EQ(ports.At(kRadioPort).stopBits, 2);
    EXPECT_EQ(ports.At(kRadioPort).readTimeout, -1);
    EXPECT_EQ(ports.At(kRadioPort).speed, 38400);
}

// With a savmem.dat, the start band saved is tuned, wherever the radio was left.
TEST_F(StartupTest, ALaterStartTunesTheSavedStartBand) {
    WithRadio(670);
    radio->TurnKnob(14074000 - kLeftAtHz);
    radio->Receive("MD02;");
    Start();
    Connect();
    Tick(4);
    StopPanel(p);
    Restart();
    // A turn of 7126000 Hz takes the radio off the saved 14074000, so the frequency checked below
    // is met only if the panel tunes it.
    radio->TurnKnob(21200000 - 14074000);
    Start();
    Connect();
    Tick(4);
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(p.tuning.bandIndex, 6);
}

// The hint lines name each key by what it does (the function keys as F1 to F7 do).
TEST_F(StartupTest, TheHintLinesNameWhatTheKeysDo) {
    WithRadio(670);
    Start();
    EXPECT_EQ(screen.PrintedAt(140, 380),
              Lines{"b=Band f=Freq e=Entry m=Mode w=Width p=Power a=AF gain r=RF gain s=S meter/SWR j=State h=Help q=Quit"});
    EXPECT_EQ(screen.PrintedAt(140, 405),
              Lines{"F1=Preamp F2=Attenuator F3=Noise blanker F4=Noise reduction F5=Notch F6=Contour F7=Processor"});
}

// StartPanel falls back to wave/ only when the folder is empty. The path checked also shows that a
// name already given with .wav, as Announce gives this one, does not get a second ending.
TEST_F(StartupTest, ARecordingsFolderChosenBeforeStartIsKept) {
    WithRadio(670);
    p.speech.recordingsFolder = sound.folder = "/usr/share/keldar/wave/";
    Start();
    EXPECT_EQ(sound.Heard(), (Lines{"keldar", "3", "point", "5"}));
    EXPECT_EQ(sound.plays[0].path, "/usr/share/keldar/wave/keldar.wav");
}

TEST_F(StartupTest, PowerControlSwitchesTheRadioOnFirstAndOffLast) {
    WithRadio(670);
    config.lines[6] = "powerct1";
    Start();
    // The radio is given six pauses to wake and eleven to switch on, by the clock.
    EXPECT_EQ(Sent(), Lines{"Power on;"});
    // 359 ms is one short of six pauses of 60 ms, so PS1 must still be waiting; the next
    // millisecond releases it. The pauses hold back the commands, not the caller: Start has
    // already returned.
    clock.Advance(6 * 60 - 1);
    ServiceExchanges(p);
    EXPECT_EQ(Sent(), Lines{"Power on;"});
    clock.Advance(1);
    ServiceExchanges(p);
    EXPECT_EQ(Sent(), (Lines{"Power on;", "PS1;"}));
    clock.Advance(11 * 60);
    ServiceExchanges(p);
    EXPECT_EQ(Sent(), (Lines{"Power on;", "PS1;"}));  // a first start tunes nothing
    for (const std::string& word : sound.Heard()) EXPECT_NE(word, "delay");
    // PS0 goes out after the window has closed, and FinishExchanges runs before PortClose, so the
    // command is written before the port shuts.
    StopPanel(p);
    EXPECT_EQ(Sent().back(), "PS0;");
    EXPECT_FALSE(ports.At(kRadioPort).open);
}

TEST_F(StartupTest, WithoutPowerControlNothingIsSentAtExit) {
    WithRadio(670);
    Start();
    ClearRecords();
    StopPanel(p);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(ports.At(kRadioPort).open);
    EXPECT_FALSE(screen.windowOpen);
    EXPECT_TRUE(files.ReadAll("savmem.dat").has_value());
}

TEST_F(StartupTest, QuitSaveThatFailsSaysSoAndGivesExitCodeOne) {
    struct Case {
        std::set<std::string> readOnly, failing;
        int exitCode;
    };
    // The first case is the control. In the others one file alone is enough to fail the whole
    // save, which StopPanel returns as false and RunPanel turns into 1.
    const Case cases[] = {
        {{}, {}, 0},
        {{"savmem.dat"}, {}, 1},
        {{"memory.txt"}, {}, 1},
        {{}, {"savmem.dat"}, 1},
    };
    for (const Case& c : cases) {
        Restart();
        files.files.clear();
        messages.lines.clear();
        WithRadio(670);
        // RunPanel reads the configuration itself, so it has to be in place by now; without it
        // each case would end with 1 before a save was tried.
        files.files["keldar.cfg"] = config.Text();
        files.readOnly = c.readOnly;
        files.failingWrites = c.failing;
        screen.events.push_back({EventKind::Close, 0});  // the files are made at start unless they cannot be
        EXPECT_EQ(RunPanel(p), c.exitCode);
        EXPECT_EQ(messages.lines.empty(), c.exitCode == 0);
        for (const std::string& line : messages.lines)
            EXPECT_TRUE(line.starts_with("could not save ") || line.starts_with("memory.txt is not written either"))
                << line;
    }
}

// A missing configuration is a failure: it is heard, written, and the exit code says so.
TEST_F(StartupTest, MissingConfigurationSaysSoAndEnds) {
    WithRadio(670);
    // No keldar.cfg was put in the folder. The title words come first because Announce runs before
    // ReadConfiguration; then StartPanel returns before InitPanel, and RunPanel skips StopPanel,
    // so no port is opened and no savmem.dat is written.
    EXPECT_EQ(RunPanel(p), 1);
    EXPECT_EQ(sound.Heard(), (Lines{"keldar", "3", "point", "5", "cfgnf"}));
    EXPECT_EQ(messages.lines, Lines{"keldar.cfg is missing or unreadable in this folder (rigseek writes one)"});
    EXPECT_TRUE(ports.At(kRadioPort).written.empty());
    EXPECT_FALSE(ports.At(kRadioPort).open);
    EXPECT_FALSE(files.ReadAll("savmem.dat").has_value());
}

TEST_F(StartupTest, StartBandComesFromTheSavedMemories) {
    WithRadio(670);
    files.files["keldar.cfg"] = config.Text();
    StartPanel(p);  // writes a first savmem.dat
    std::string saved = *files.ReadAll("savmem.dat");
    // The band is one character counted from '0': '<' is 60 in ASCII and '0' is 48. The text
    // searched for holds the 4 that SetStartingValues gave, and the replacement has the same
    // length, so nothing after it moves.
    saved.replace(saved.find(" 4"), 2, " <");  // band 12
    files.files["savmem.dat"] = saved;
    Restart();
    ClearRecords();
    Start();
    EXPECT_EQ(p.tuning.displayFrequency, "145.000000");
    EXPECT_EQ(p.tuning.modeNumber, 5);
    // Start-up sends the mode at once, mode number 5 as B; the frequency follows only when Connect
    // has the radio identified.
    EXPECT_EQ(Sent()[0], "MD0B;");
    Connect();
    EXPECT_EQ(radio->frequencyA(), 145000000);
}

// The point goes after the third of nine digits and then up to two zeros are dropped: 009670000
// becomes 9.670000, while 000500000 keeps one zero before the point.
TEST(MhzText, AtMostTwoLeadingZerosGo) {
    EXPECT_EQ(MhzText("145000000"), "145.000000");
    EXPECT_EQ(MhzText("009670000"), "9.670000");
    EXPECT_EQ(MhzText("000500000"), "0.500000");
    EXPECT_EQ(MhzText("014074000"), "14.074000");
}

TEST_F(StartupTest, TraceRecordsTheStartAndEveryExchange) {
    WithRadio(670);
    Start();
    Tick();
    Lines trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "KELDAR 3.5d  18-12-2026   20:15:00");
    EXPECT_EQ(trace[1], "Comport= 3  Speed= 38400 Baud");
    EXPECT_EQ(trace[2], "TX=FA;");
}

// InitPanel calls StartTrace only with tracing on, so the old file is neither emptied nor added
// to, even by the queries of four ticks.
TEST_F(StartupTest, TracingOffLeavesAnExistingTraceAlone) {
    WithRadio(670);
    files.files["debug.dat"] = "old run\r\n";
    config.lines[13] = "trace=0";
    Start();
    Tick(4);
    EXPECT_EQ(files.files["debug.dat"], "old run\r\n");
}

class PollingTest : public RadioFixture {};

TEST_F(PollingTest, TheLoopPollsFromItsOwnDeadlineAndSleepsUntilThen) {
    WithRadio(670);
    Start();
    for (int i = 0; i < 40; ++i) screen.events.push_back({EventKind::Timer, 0});  // each wait runs out
    const long long start = clock.steadyMs;
    RunEventLoop(p);  // ends with the close event after them
    for (int wait : screen.waits) {
        EXPECT_GE(wait, 0);
        EXPECT_LE(wait, 100);  // never past the next poll
    }
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);  // the ticks polled the radio and it answered
    EXPECT_GE(clock.steadyMs - start, 40 * 5);
}

TEST_F(PollingTest, WithoutRadioFrequencyAndSMeterQueriesAlternate) {
    Start();
    ClearRecords();
    // Eight ticks give four queries: one tick sends, the next looks for the answer, and a missing
    // one does not stop the turn from passing to the other query.
    Tick(8);
    EXPECT_EQ(Sent(), (Lines{"FA;", "SM0;", "FA;", "SM0;"}));
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(PollingTest, EachQueryIsReadOnTheNextTick) {
    WithRadio(670);
    Start();
    Connect();
    radio->SetSMeter(100);
    ClearRecords();
    Tick(4);
    // the connecting frequency answer was the last one read, so a meter query comes next
    EXPECT_EQ(Sent(), (Lines{"SM0;", "FA;"}));
    Lines trace = Trace();
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(Lines(trace.end() - 4, trace.end()), (Lines{"TX=SM0;", "RX=SM0100;", "TX=FA;", "RX=FA007100000;"}));
    EXPECT_EQ(p.meters.sMeterValue, 100);
    EXPECT_EQ(screen.PrintedAt(750, 45), Lines{"S7" + std::string(11, ' ')});
    EXPECT_TRUE(sound.plays.empty());  // the polled S-meter is shown, not spoken
}

TEST_F(PollingTest, EightDigitAnswersAreWidened) {
    // These models answer with eight digits, FA07100000 for 7.1 MHz; a zero is put in front so
    // that the stored answer has nine. The display text is padded with spaces to ten characters,
    // where MhzText would give 7.100000.
    for (int model : {462, 362, 241}) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        Tick(4);
        EXPECT_EQ(p.tuning.displayFrequency, "  7.100000") << model;
        EXPECT_EQ(p.tuning.frequencyHz, 7100000) << model;
        EXPECT_EQ(p.tuning.lastFrequencyAnswer, "FA007100000") << model;
    }
}

TEST_F(PollingTest, UnsupportedRadioSaysFtxAndEnds) {
    WithRadio(840);
    Start();
    Connect();
    EXPECT_EQ(p.link.radioId, 840);
    // Connect has only stored the id. The refusal is said on the ticks after it, and clearing
    // runFlag is what stops the event loop.
    sound.Clear();
    Tick(2);
    EXPECT_EQ(sound.Heard(), Lines{"ftx"});
    EXPECT_FALSE(p.runFlag);
}

}  // namespace
