// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/timer.h"

#include "link/exchange.h"
#include "speech/say.h"

#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class TimerTest : public PanelFixture {
protected:
    void SetUp() override {
        OpenRadioPort();
        p.meters.swrPeakText = "000";
        p.config.tunerState = TunerState::Off;
    }
    // One query tick and the answer tick that reads `answer`.
    void Cycle(const std::string& answer) {
        OnTimer(p);
        ports.Deliver(3, answer);
        OnTimer(p);
        ServiceExchanges(p);
    }
};

TEST_F(TimerTest, MeterQueryFollowsTransmitTuneAndAlcMetering) {
    struct Case { bool transmit, tune, alc; const char* meter; };
    p.link.linkPhase = LinkPhase::Connected;  // the ALC is metered on a connected radio only
    for (Case c : {Case{false, false, false, "SM0;"}, Case{true, false, false, "RM6;"}, Case{false, true, false, "RM6;"}, Case{true, false, true, "RM4;"}}) {
        p.meters.transmitKeyed = c.transmit;
        p.meters.tuneMetering = c.tune;
        p.meters.alcMetering = c.alc;
        p.meters.pollToggle = false;
        p.meters.awaitingAnswer = false;
        ports.At(3).written.clear();
        OnTimer(p);
        p.meters.awaitingAnswer = false;
        clock.Advance(100);  // the first poll went unanswered
        OnTimer(p);
        EXPECT_EQ(ports.Commands(3), (Lines{c.alc ? "RM4;" : "FA;", c.meter})) << c.meter;
        clock.Advance(100);
        ServiceExchanges(p);
    }
}

TEST_F(TimerTest, SwrPeakIgnoresTheFirstReadingsOfATransmission) {
    p.meters.transmitKeyed = true;
    p.meters.meterBeforeTransmit = 2;
    p.config.meterSelection = 0;
    p.meters.swrHoldTicks = 2;
    p.meters.pollToggle = true;
    Cycle("RM6150;");  // held readings are taken as they come
    EXPECT_EQ(p.meters.swrPeakText, "150");
    EXPECT_EQ(p.meters.swrHoldTicks, 1);
    p.meters.pollToggle = true;
    Cycle("RM6040;");
    EXPECT_EQ(p.meters.swrPeakText, "040");
    EXPECT_EQ(p.meters.swrHoldTicks, 0);
    p.meters.pollToggle = true;
    Cycle("RM6090;");
    p.meters.pollToggle = true;
    Cycle("RM6060;");  // from now on only a higher reading counts
    EXPECT_EQ(p.meters.swrPeakText, "090");
    EXPECT_TRUE(sound.plays.empty());  // meter setting 0 keeps the transmission quiet
}

// An SWR answer still on its way when the operator unkeyed is no reading to speak.
TEST_F(TimerTest, NoSwrReadingAfterTransmitOff) {
    p.config.tunerState = TunerState::Off;
    p.meters.transmitKeyed = false;
    p.config.meterSelection = 2;
    p.meters.pollToggle = true;
    Cycle("RM6057;");
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(TimerTest, SwrIsAnnouncedWithMeterSettingWhileKeyed) {
    p.meters.transmitKeyed = true;
    p.config.meterSelection = 2;
    p.meters.pollToggle = true;
    Cycle("RM6057;");
    EXPECT_EQ(sound.Heard(), (Lines{"SWR", "1", "point", "1", "21"}));
}

TEST_F(TimerTest, OnlyTheMeterAskedForIsTaken) {
    p.meters.transmitKeyed = true;
    p.meters.meterBeforeTransmit = 1;
    p.config.meterSelection = 1;
    p.meters.alcMetering = true;
    p.link.linkPhase = LinkPhase::Connected;
    p.meters.tickCounter = 3;
    p.meters.pollToggle = true;
    Cycle("RM6080;RM4120;");  // the ALC was asked for; the SWR answer is nobody's
    EXPECT_EQ(p.meters.swrPeakText, "000");
    EXPECT_EQ(p.meters.alcPeak, 120);
    EXPECT_TRUE(sound.Heard().empty());  // ALC waits for tick 11
    p.meters.tickCounter = 10;
    Cycle("RM4100;");
    EXPECT_EQ(p.meters.alcPeak, 120);
    EXPECT_EQ(sound.Heard().back(), "0");
    EXPECT_EQ(p.meters.tickCounter, 0);
}

TEST_F(TimerTest, TickCounterWrapsAfterTwenty) {
    p.meters.tickCounter = 19;
    OnTimer(p);
    EXPECT_EQ(p.meters.tickCounter, 20);
    OnTimer(p);
    EXPECT_EQ(p.meters.tickCounter, 0);
}

TEST_F(TimerTest, AMissedAnswerIsForgotten) {
    OnTimer(p);
    clock.Advance(50);
    OnTimer(p);  // nothing came back
    EXPECT_FALSE(p.meters.awaitingAnswer);
    clock.Advance(50);
    OnTimer(p);
    EXPECT_EQ(ports.Commands(3), (Lines{"FA;", "SM0;"}));
}

// Ten times a second the S-meter text is refreshed: it must not cost a file lookup.
TEST_F(TimerTest, TheMutedSMeterAsksNothingOfSoundOrFiles) {
    struct Case { const char* answer; std::vector<std::string> texts; };
    for (const Case& c : {Case{"SM0000;", {"S0" + std::string(12, ' ')}}, Case{"SM0120;", {"S8" + std::string(11, ' ')}},
                          Case{"SM0250;", {"S9", "+60db"}}}) {
        p.meters.pollToggle = true;  // the next query is the S-meter's
        screen.Clear();
        sound.Clear();
        files.requested.clear();
        Cycle(c.answer);
        std::vector<std::string> printed;
        for (const auto& print : screen.prints) printed.push_back(print.text);
        EXPECT_EQ(printed, c.texts) << c.answer;
        EXPECT_TRUE(sound.requested.empty()) << c.answer;
        EXPECT_TRUE(files.requested.empty()) << c.answer;
    }
    Say(p, "on");
    EXPECT_EQ(sound.Heard(), (Lines{"on"}));
}

}  // namespace
