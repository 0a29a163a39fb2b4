// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/trace.h"

#include "panel/panel.h"
#include "tests/support/panel_fixture.h"

namespace {

class TraceTest : public PanelFixture {};

TEST_F(TraceTest, HeaderLinesCharacterForCharacter) {
    p.programVersion = "3.5d";
    p.comPort = 3;
    p.baudRate = 38400;
    clock.time = {2026, 12, 18, 20, 15, 0};
    StartTrace(p);
    EXPECT_EQ(files.Lines("debug.dat"),
              (std::vector<std::string>{"KELDAR 3.5d  18-12-2026   20:15:00", "Comport= 3  Speed= 38400 Baud"}));
    clock.time = {2027, 1, 2, 3, 4, 5};
    StartTrace(p);  // a second start empties the file
    EXPECT_EQ(files.Lines("debug.dat")[0], "KELDAR 3.5d  02-01-2027   03:04:05");
    EXPECT_EQ(files.Lines("debug.dat").size(), 2u);
    CloseTrace(p);
    WriteTraceLine(p, "TX=FA;");  // after closing nothing is written
    EXPECT_EQ(files.Lines("debug.dat").size(), 2u);
}

TEST_F(TraceTest, AtItsLimitTheTraceMovesToDebugDat1AndANewOneBegins) {
    files.files["debug.dat.1"] = "a run before\r\n";
    p.traceLimitBytes = 40;
    StartTrace(p);
    files.files["debug.dat"].clear();  // the header aside: only the lines below count
    p.traceBytes = 0;
    WriteTraceLine(p, "TX=FA007100000;");    // 17 bytes with CR LF
    WriteTraceLine(p, "RX=FA007100000;");    // 34
    WriteTraceLine(p, "TX=SM0;");            // 43: over, so it begins the new file
    EXPECT_EQ(files.Lines("debug.dat.1"), (std::vector<std::string>{"TX=FA007100000;", "RX=FA007100000;"}));
    EXPECT_EQ(files.Lines("debug.dat"), (std::vector<std::string>{"continued from debug.dat.1", "TX=SM0;"}));
}

TEST_F(TraceTest, ATraceThatCannotBeMadeOrWrittenIsOneLine) {
    files.links.insert("debug.dat");
    StartTrace(p);
    StartTrace(p);
    EXPECT_EQ(messages.lines.size(), 1u) << Told();
    EXPECT_NE(Told().find("no trace is written: debug.dat is a symbolic link"), std::string::npos) << Told();
    files.links.clear();
    messages.lines.clear();
    StartTrace(p);
    files.failingLineWrites.insert("debug.dat");
    for (int i = 0; i < 3; ++i) WriteTraceLine(p, "TX=FA;");
    EXPECT_EQ(messages.lines.size(), 1u) << Told();
    EXPECT_NE(Told().find("debug.dat could not be written"), std::string::npos) << Told();
}

TEST_F(TraceTest, KeyLines) {
    struct Case { int key; const char* line; };
    for (Case c : {Case{13, "*C/R"}, Case{190, "*."}, Case{110, "*."}, Case{101, "*e (5)"}, Case{96, "*` (0)"},
                   Case{105, "*i (9)"}, Case{112, "*p"}, Case{70, "*F"}, Case{81, "*Q"}, Case{49, "*1"}}) {
        EXPECT_EQ(KeyTraceLine(c.key), c.line) << c.key;
    }
    EXPECT_EQ(KeyTraceLine(101).size(), 6u);
}

TEST(NumberWithSign, LeadingBlankUnlessNegative) {
    EXPECT_EQ(NumberWithSign(3), " 3");
    EXPECT_EQ(NumberWithSign(0), " 0");
    EXPECT_EQ(NumberWithSign(-2), "-2");
}

}  // namespace
