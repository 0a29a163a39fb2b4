// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's own loop on the fake clock: when it wakes, and what each wake does.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/keys_fixture.h"

namespace {

class LoopTest : public KeysFixture {
protected:
    struct Write {
        long long atMs;
        std::string bytes;
    };
    std::vector<Write> writes;

    // The simulated radio, with every write to it kept with its time.
    void StartConnectedThroughTheLoop() {
        WithRadio(670);
        ports.Attach(kRadioPort, [this](const std::string& bytes) {
            writes.push_back({clock.steadyMs, bytes});
            return radio->Receive(bytes);
        });
        Start();
        RunFor(1000);
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
        writes.clear();
        ClearRecords();
    }
    // Runs the loop for `ms` of the fake clock, every wait running out; how many
    // times it slept.
    int RunFor(int ms) {
        const long long end = clock.steadyMs + ms;
        const std::size_t before = screen.waits.size();
        screen.events.assign(static_cast<std::size_t>(ms) + 10, WindowEvent{EventKind::Timer, 0});
        RunEventLoopWhile(p, [&] { return clock.steadyMs < end; });
        screen.events.clear();
        EXPECT_TRUE(p.runFlag) << "the loop ran out of waits: it woke without sleeping";
        return static_cast<int>(screen.waits.size() - before);
    }
    std::vector<Write> Polls() const {
        std::vector<Write> polls;
        for (const Write& w : writes)
            if (w.bytes == "FA;" || w.bytes == "SM0;") polls.push_back(w);
        return polls;
    }
};

TEST_F(LoopTest, OneWakeAPollAndTheQueriesStayOneEveryHundredMillisecondsFrequencyAndSMeterAlternating) {
    StartConnectedThroughTheLoop();
    const int wakes = RunFor(2000);
    const std::vector<Write> polls = Polls();
    ASSERT_GE(polls.size(), 19u);
    ASSERT_LE(polls.size(), 21u);
    for (std::size_t i = 1; i < polls.size(); ++i) {
        EXPECT_EQ(polls[i].atMs - polls[i - 1].atMs, 100) << i;
        EXPECT_NE(polls[i].bytes, polls[i - 1].bytes) << i;
    }
    EXPECT_EQ(writes.size(), polls.size());  // nothing else goes to an idle radio
    EXPECT_LE(wakes, 21);  // the answer is read in the wake that writes the next query
    for (int wait : screen.waits) EXPECT_LE(wait, 100);
}

TEST_F(LoopTest, TheSMeterIsShownFromEachOfItsAnswers) {
    StartConnectedThroughTheLoop();
    radio->SetSMeter(100);
    RunFor(1000);
    const std::vector<std::string> shown = screen.PrintedAt(750, 45);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "S7" + std::string(11, ' '));
    EXPECT_EQ(p.meters.sMeterValue, 100);
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(LoopTest, TheReadOutWaitsAHundredMillisecondsAfterAnEntryWhicheverWakesComeBetween) {
    StartConnectedThroughTheLoop();
    Type("e7.05\n");
    const long long enteredAt = clock.steadyMs;
    ClearRecords();
    long long saidAt = 0;
    for (int wake = 0; wake < 10 && saidAt == 0; ++wake) {
        Type("f");  // held back, F says only that it did nothing
        const Lines words = Words();
        if (std::find(words.begin(), words.end(), "mhz") != words.end()) saidAt = clock.steadyMs;
        RunFor(1);  // to the loop's next wake
    }
    EXPECT_GE(saidAt - enteredAt, 100);
    EXPECT_LE(saidAt - enteredAt, 200);
}

TEST_F(LoopTest, ALostPortIsSaidAtTheNextPollAndTriedOnceASecondWithTheLoopAsleepBetween) {
    StartConnectedThroughTheLoop();
    ports.Unplug(kRadioPort);
    ports.HangUp(kRadioPort);
    RunFor(150);
    EXPECT_EQ(sound.Heard(), Lines{"nc"});
    const int attemptsBefore = ports.At(kRadioPort).openAttempts;
    const int wakes = RunFor(3000);
    EXPECT_EQ(ports.At(kRadioPort).openAttempts - attemptsBefore, 3);
    EXPECT_LE(wakes, 8);  // the closed port sleeps to its next reopening (and the speech's end)
    ports.Replug(kRadioPort);
    RunFor(1100);
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(WasSaid("connected"));
    writes.clear();
    RunFor(1000);
    EXPECT_GE(Polls().size(), 9u);  // the polls go on at their rhythm
}

TEST_F(LoopTest, AQuitWaitingForASilentRadioEndsAfterAboutASecond) {
    StartConnectedThroughTheLoop();
    Type("q");
    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });
    const long long quitAt = clock.steadyMs;
    screen.events.assign(2000, WindowEvent{EventKind::Timer, 0});
    RunEventLoopWhile(p, [&] { return clock.steadyMs < quitAt + 3000; });
    EXPECT_FALSE(p.runFlag);
    EXPECT_GE(clock.steadyMs - quitAt, 1000);
    EXPECT_LE(clock.steadyMs - quitAt, 1150);
    EXPECT_TRUE(files.ReadAll("savmem.dat").has_value());
}

TEST_F(LoopTest, TheFirstPollGoesAsSoonAsStartUpHasSentItsCommands) {
    WithRadio(670);
    ports.Attach(kRadioPort, [this](const std::string& bytes) {
        writes.push_back({clock.steadyMs, bytes});
        return radio->Receive(bytes);
    });
    Start();
    const long long started = clock.steadyMs;
    RunFor(200);
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    const auto poll = std::find_if(writes.begin(), writes.end(), [](const Write& w) { return w.bytes == "FA;"; });
    ASSERT_NE(poll, writes.end());
    EXPECT_EQ(poll->atMs, started);
    const auto id = std::find_if(writes.begin(), writes.end(), [](const Write& w) { return w.bytes == "ID;"; });
    ASSERT_NE(id, writes.end());
    EXPECT_EQ(id->atMs, started);  // the answer that connects is taken as it comes
}

}  // namespace
