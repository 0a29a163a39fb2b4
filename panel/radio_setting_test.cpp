// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/radio_setting.h"

#include <gtest/gtest.h>

#include "panel/config.h"
#include "tests/support/panel_fixture.h"

namespace {

// Runs ReadRadioSetting alone, without a panel or a file, over accepted lines and then refused
// ones. Each refused line must come back as the CAT link with no model, host or port left in it,
// so a half-read value cannot slip through.
TEST(RadioSettingTest, ReadsTheThreeFormsAndRefusesTheRest) {
    using enum RadioTransport;
    struct Case {
        const char* line;
        RadioTransport transport;
        int model;
        const char* host;
        int port;
        bool problem;
    };
    // The rows sit on the edges of the checks: ports 1 and 65535 pass while 0 and 65536 fail, and
    // a model of seven digits is one more than kLongestModel allows.
    const std::vector<Case> cases = {
        {"", Cat, 0, "", 0, false},
        {"radio=cat", Cat, 0, "", 0, false},
        {"RADIO = CAT", Cat, 0, "", 0, false},
        {"radio=hamlib:1035", Hamlib, 1035, "", 0, false},
        {"radio=Hamlib:1", Hamlib, 1, "", 0, false},
        {"radio=rigctld:127.0.0.1:4532", Rigctld, 0, "127.0.0.1", 4532, false},
        {"radio=rigctld:shack-pc.example.org:65535", Rigctld, 0, "shack-pc.example.org", 65535, false},
        {"radio=rigctld:localhost:1", Rigctld, 0, "localhost", 1, false},
        // Nothing but digits reaches the daemon's model argument, nothing but a
        // host name its address.
        {"radio=hamlib:", Cat, 0, "", 0, true},
        {"radio=hamlib:0", Cat, 0, "", 0, true},
        {"radio=hamlib:1035 -r /dev/sda", Cat, 0, "", 0, true},
        {"radio=hamlib:1035;rm", Cat, 0, "", 0, true},
        {"radio=hamlib:-1", Cat, 0, "", 0, true},
        {"radio=hamlib:1234567", Cat, 0, "", 0, true},
        {"radio=rigctld:127.0.0.1", Cat, 0, "", 0, true},
        {"radio=rigctld:127.0.0.1:0", Cat, 0, "", 0, true},
        {"radio=rigctld:127.0.0.1:65536", Cat, 0, "", 0, true},
        {"radio=rigctld:-oProxy:4532", Cat, 0, "", 0, true},
        {"radio=rigctld:a b:4532", Cat, 0, "", 0, true},
        {"radio=rigctld::4532", Cat, 0, "", 0, true},
        {"radio=icom", Cat, 0, "", 0, true},
        {"radio=cat:1", Cat, 0, "", 0, true},
    };
    for (const Case& c : cases) {
        const RadioSetting s = ReadRadioSetting(c.line);
        EXPECT_EQ(s.transport, c.transport) << c.line;
        EXPECT_EQ(s.hamlibModel, c.model) << c.line;
        EXPECT_EQ(s.host, c.host) << c.line;
        EXPECT_EQ(s.port, c.port) << c.line;
        // Only the presence of a problem is compared here; part of its wording is checked in the
        // last test of RadioLineTest.
        EXPECT_EQ(!s.problem.empty(), c.problem) << c.line;
    }
}

class RadioLineTest : public PanelFixture {
protected:
    std::string fourteen =
        "com=3\r\nspeed=38400\r\npower=100\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct0\r\ndcs=1\r\n"
        "10m=  -100\r\n6m=  +500\r\n2m=  -600\r\n70cm= +5000\r\nrelay=0\r\ntrace=0\r\n";
    // ASSERT_EQ leaves only this helper when it fails; the calling test goes on to its own checks.
    void Read(const std::string& text) {
        files.files["keldar.cfg"] = text;
        ASSERT_EQ(ReadConfiguration(p), 0);
    }
};

// The radio line is tried alone, after a rigctld line and before one; its place must not change
// the result.
TEST_F(RadioLineTest, IsFoundByItsWordWhereverItStandsAndMovesNoOtherLine) {
    for (const std::string& text : {fourteen + "radio=hamlib:1035\r\n",
                                    fourteen + "rigctld=4532\r\nradio=hamlib:1035\r\n",
                                    fourteen + "radio=hamlib:1035\r\nrigctld=4532\r\n"}) {
        Restart();
        Read(text);
        EXPECT_EQ(p.radio.transport, RadioTransport::Hamlib) << text;
        EXPECT_EQ(p.radio.hamlibModel, 1035);
        // An empty list shows that neither the added lines nor the fourteen before them were taken
        // for unreadable ones.
        EXPECT_TRUE(p.config.configLinesNotRead.empty()) << text;
        EXPECT_EQ(Told(), "") << text;
        // The fourteenth line says "trace=0", so this would catch an added line being read in its
        // place.
        EXPECT_FALSE(p.config.traceEnabled);
    }
}

TEST_F(RadioLineTest, MissingMeansTheCatLinkAndAnUnreadableOneIsToldWithItsLine) {
    Read(fourteen);
    EXPECT_EQ(p.radio.transport, RadioTransport::Cat);
    Restart();
    Read(fourteen + "radio=hamlib:abc\r\n");
    EXPECT_EQ(p.radio.transport, RadioTransport::Cat);
    // The quoted text lacks "radio=" because ReadRadioSetting strips the word and the sign before
    // it refuses the value.
    EXPECT_NE(Told().find("keldar.cfg line 15: \"hamlib:abc\" does not name a Hamlib model"), std::string::npos)
        << Told();
}

}  // namespace
