// SPDX-License-Identifier: GPL-3.0-or-later
// The poll on radios that leave a query unanswered and on links of any speed.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/answer_learning.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class SlowLinkTest : public RadioFixture {
protected:
    void SetUp() override { WithRadio(670); }
    void StartAndConnect() {
        Start();
        for (int i = 0; i < 200 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();  // a slow radio takes a while
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
        ClearRecords();
        messages.lines.clear();
    }
    int SentCount(const std::string& command) {
        const Lines sent = Sent();
        return static_cast<int>(std::count(sent.begin(), sent.end(), command));
    }
    int ToldContaining(const std::string& words) {
        return static_cast<int>(std::count_if(messages.lines.begin(), messages.lines.end(),
                                              [&](const std::string& l) { return l.find(words) != std::string::npos; }));
    }
};

TEST_F(SlowLinkTest, AMeterNeverAnsweredIsDroppedToldOnceAndAskedAgainAfterReconnection) {
    radio->IgnoreQuery("SM0");
    StartAndConnect();
    Tick(20);  // the first second
    const int firstSecond = SentCount("SM0;");
    EXPECT_LE(firstSecond, 4);  // the first may go before any other poll was answered
    ClearRecords();
    Tick(100);  // five seconds more
    EXPECT_EQ(SentCount("SM0;"), 0);
    EXPECT_GE(SentCount("FA;"), 40);  // its turns go to the frequency
    EXPECT_EQ(ToldContaining("\"SM0;\" unanswered 3 times"), 1);
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);

    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });  // switched off
    Tick(200);
    ports.Attach(kRadioPort, [this](const std::string& bytes) { return radio->Receive(bytes); });
    for (int i = 0; i < 200 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    ClearRecords();
    Tick(10);
    EXPECT_GE(SentCount("SM0;"), 1);  // a radio connected again is asked again
}

// On a quick radio every exchange keeps its own deadline: the polls, whose answers
// wait for the next tick, do not pass that wait off as the radio's.
TEST_F(SlowLinkTest, AQuickRadioLeavesEveryDeadlineAtItsOwn) {
    StartAndConnect();
    Tick(40);
    EXPECT_EQ(LearnedDeadlineMs(p.link.linkLearning, 60), 60);
    EXPECT_EQ(LearnedDeadlineMs(p.link.linkLearning, 100), 100);
}

// Links of 20 to 400 ms: every poll gets its answer, one poll at a time, and the
// poll slows to what the link carries; nothing is dropped.
TEST_F(SlowLinkTest, OnLinksOfAnySpeedEveryPollIsAnsweredOneAtATime) {
    for (int ms : {20, 120, 250, 400}) {
        Restart();
        WithRadio(670);
        ports.At(kRadioPort).answerDelayMs = ms;
        StartAndConnect();
        Tick(20);
        ClearRecords();
        const int ticks = 80;  // four seconds
        Tick(ticks);
        const int polls = SentCount("FA;") + SentCount("SM0;");
        EXPECT_GE(polls, std::min(40, ticks * 50 / (ms + 50)) - 2) << ms;
        EXPECT_LE(polls, ticks * 50 / ms + 1) << ms;  // never more than the link answers
        EXPECT_EQ(ToldContaining("unanswered"), 0) << ms;
        EXPECT_GE(LearnedDeadlineMs(p.link.linkLearning, 100), std::max(100, 2 * ms)) << ms;
        EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected) << ms;
    }
}

}  // namespace
