// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answer_learning.h"

#include <gtest/gtest.h>

namespace {

// Checks the learning functions on a bare LinkLearning, with no panel or radio: how measured
// answer times become deadlines, and which poll queries are dropped. State builds up from call to
// call, so the order of answers and misses within a round is part of each test.
TEST(AnswerLearning, DeadlinesFollowTheMeasuredAnswerTimeWithinTheirBounds) {
    struct Case {
        std::vector<int> answers;  // measured, in order
        int floorMs;
        int deadlineMs;
    };
    const Case cases[] = {
        {{}, 100, 100},              // nothing measured: the exchange's own
        {{5, 6, 4}, 100, 100},       // a quick radio: the own deadline is the floor
        {{20}, 100, 100},
        {{120}, 100, 290},           // 2 x 120 + 50
        {{250}, 100, 550},
        {{400}, 1275, 1275},
        {{400}, 100, 850},
        {{5000}, 100, 3000},         // bounded
        {{250, 10}, 100, 490},       // a quicker answer moves the estimate an eighth of the way
        {{10, 250}, 100, 550},       // a slower one is taken at once
    };
    for (const Case& c : cases) {
        LinkLearning learning;
        // Fed in order, since order decides the result: 250 then 10 leaves 220 and a deadline of
        // 490, while 10 then 250 leaves 250 and 550.
        for (int ms : c.answers) NoteAnswerTime(learning, ms);
        EXPECT_EQ(LearnedDeadlineMs(learning, c.floorMs), c.deadlineMs) << c.answers.size() << " " << c.floorMs;
    }
}

TEST(AnswerLearning, AQueryMissedThreeTimesInARowWhileOthersAreAnsweredIsDropped) {
    LinkLearning learning;
    bool dropped = false;
    for (int round = 0; round < 3; ++round) {
        // The answered "FA" makes the following miss count: it shows that the radio is there and
        // only "SM0" is silent.
        EXPECT_FALSE(NotePollOutcome(learning, "FA", true));
        EXPECT_FALSE(PollQueryDropped(learning, "SM0")) << round;
        dropped = NotePollOutcome(learning, "SM0", false);
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(PollQueryDropped(learning, "SM0"));
    EXPECT_FALSE(NotePollOutcome(learning, "SM0", false));  // told once
    ForgetLearning(learning);
    EXPECT_FALSE(PollQueryDropped(learning, "SM0"));
}

// Two misses, an answer and two more misses: four in total, but never three in a row.
TEST(AnswerLearning, AnAnswerBetweenMissesStartsTheCountAgain) {
    LinkLearning learning;
    for (bool answered : {false, false, true, false, false}) {
        NotePollOutcome(learning, "FA", true);
        NotePollOutcome(learning, "SM0", answered);
    }
    EXPECT_FALSE(PollQueryDropped(learning, "SM0"));
}

// With no answers at all the misses do not add up. In the second half each "FA" miss follows an
// answer and would count, but a frequency query is exempt.
TEST(AnswerLearning, ASilentRadioDropsNothingAndTheFrequencyIsNeverDropped) {
    LinkLearning silent;
    for (int round = 0; round < 10; ++round) {
        NotePollOutcome(silent, "FA", false);
        NotePollOutcome(silent, "SM0", false);
    }
    EXPECT_FALSE(PollQueryDropped(silent, "SM0"));
    LinkLearning meterOnly;
    for (int round = 0; round < 10; ++round) {
        NotePollOutcome(meterOnly, "SM0", true);
        NotePollOutcome(meterOnly, "FA", false);
    }
    EXPECT_FALSE(PollQueryDropped(meterOnly, "FA"));
}

}  // namespace
