// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/control.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

// Drives ApplyControlLine with text lines and checks the outcome through the radio's accessors and
// its answers to Receive. Drift is off wherever S-meter values are compared, so that the level
// stays put.
Radio QuietRadio() {
    Radio radio(670);
    radio.SetDrift(false);
    return radio;
}

TEST(Control, KnobAndFreqMoveTheSelectedVfo) {
    Radio radio(800);  // a model with VFO select
    radio.SetDrift(false);
    EXPECT_EQ(ApplyControlLine(radio, "knob 100"), "ok");
    EXPECT_EQ(radio.frequencyA(), 7074100);
    // The trailing carriage return must count as a space, as it would otherwise spoil the number.
    EXPECT_EQ(ApplyControlLine(radio, "knob -200\r"), "ok");
    EXPECT_EQ(radio.frequencyA(), 7073900);
    EXPECT_EQ(ApplyControlLine(radio, "  knob   +50 "), "ok");
    EXPECT_EQ(radio.frequencyA(), 7073950);
    // VS1 selects VFO B, so the next freq must move B and leave A where the knob left it.
    radio.Receive("VS1;");
    EXPECT_EQ(ApplyControlLine(radio, "freq 14074000"), "ok");
    EXPECT_EQ(radio.frequencyB(), 14074000);
    EXPECT_EQ(radio.frequencyA(), 7073950);
}

TEST(Control, MetersShowInTheAnswers) {
    Radio radio = QuietRadio();
    ApplyControlLine(radio, "smeter 150");
    ApplyControlLine(radio, "swr 40");
    ApplyControlLine(radio, "alc 99");
    // SM0 is asked while still receiving; TX1 then starts transmitting, for the SWR and ALC
    // readings, and adds nothing to the answer.
    EXPECT_EQ(radio.Receive("SM0;TX1;RM6;RM4;"), "SM0150;RM6040;RM4099;");
}

TEST(Control, PowerAndDriftSwitches) {
    Radio radio(670);
    EXPECT_EQ(ApplyControlLine(radio, "power off"), "ok");
    EXPECT_EQ(radio.Receive("FA;"), "");
    EXPECT_EQ(ApplyControlLine(radio, "power on"), "ok");
    EXPECT_EQ(radio.Receive("ID;"), "ID0670;");
    ApplyControlLine(radio, "smeter 80");
    EXPECT_EQ(ApplyControlLine(radio, "drift off"), "ok");
    EXPECT_EQ(radio.Receive("SM0;SM0;SM0;"), "SM0080;SM0080;SM0080;");
}

TEST(Control, StatusDescribesTheRadio) {
    Radio radio = QuietRadio();
    radio.Receive("FA014074000;MD02;");
    EXPECT_EQ(ApplyControlLine(radio, "status"),
              "model 670 power on A 14074000 B 7074000 vfo A mode 2 tx off smeter 60");
}

class BadControl : public testing::TestWithParam<const char*> {};

TEST_P(BadControl, IsReportedAndChangesNothing) {
    Radio radio = QuietRadio();
    std::string reply = ApplyControlLine(radio, GetParam());
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(reply.rfind("error: ", 0), 0u) << reply;
    EXPECT_EQ(radio.frequencyA(), 7074000);
    EXPECT_TRUE(radio.poweredOn());
    EXPECT_EQ(radio.sMeter(), 60);
}

// The lines fail at different stages: "knob 10 20" on the word count, "knob 1.5" in Number, "knob
// 99999999999" on the range, "drift 1" in OnOff.
INSTANTIATE_TEST_SUITE_P(Lines, BadControl,
                         testing::Values("", "   ", "knob", "knob ten", "knob 10 20", "knob 1.5",
                                         "knob 99999999999", "power maybe", "power", "spin 10",
                                         "smeter high", "drift 1", "status now"));

TEST(Control, HelpNamesEveryCommand) {
    std::string help = ControlHelp();
    for (const char* name : {"knob", "freq", "smeter", "swr", "alc", "drift", "seed", "power", "status"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace sim
