// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/trace.h"

#include <set>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "tests/support/panel_fixture.h"

namespace {

class TraceTest : public PanelFixture {};

TEST_F(TraceTest, HeaderLinesCharacterForCharacter) {
    p.programVersion = "3.5d";
    p.config.comPort = 3;
    p.config.baudRate = 38400;
    clock.time = {2026, 12, 18, 20, 15, 0};
    StartTrace(p);
    EXPECT_EQ(files.Lines("debug.dat"),
              (std::vector<std::string>{"KELDAR 3.5d  18-12-2026   20:15:00", "Comport= 3  Speed= 38400 Baud"}));
    clock.time = {2027, 1, 2, 3, 4, 5};
    StartTrace(p);  // a second start begins a new file and keeps the first
    EXPECT_EQ(files.Lines("debug.dat")[0], "KELDAR 3.5d  02-01-2027   03:04:05");
    EXPECT_EQ(files.Lines("debug.dat").size(), 2u);
    EXPECT_EQ(files.Lines("debug.dat.1")[0], "KELDAR 3.5d  18-12-2026   20:15:00");
    CloseTrace(p);
    WriteTraceLine(p, "TX=FA;");  // after closing nothing is written
    EXPECT_EQ(files.Lines("debug.dat").size(), 2u);
}

TEST_F(TraceTest, AtItsLimitTheTraceMovesToDebugDat1AndANewOneBegins) {
    files.files["debug.dat.1"] = "a run before\r\n";
    p.trace.traceLimitBytes = 40;
    StartTrace(p);
    files.files["debug.dat"].clear();  // the header aside: only the lines below count
    p.trace.traceBytes = 0;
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
    EXPECT_NE(Told().find("debug.dat is a symbolic link, so it is left as it is and no trace is written"),
              std::string::npos)
        << Told();
    files.links.clear();
    messages.lines.clear();
    StartTrace(p);
    files.failingLineWrites.insert("debug.dat");
    for (int i = 0; i < 3; ++i) WriteTraceLine(p, "TX=FA;");
    EXPECT_EQ(messages.lines.size(), 1u) << Told();
    EXPECT_NE(Told().find("debug.dat could not be written"), std::string::npos) << Told();
}

// The trace of the run before is the evidence of what went out: a start moves it
// to debug.dat.1, and one the operator made read-only or a link is never touched.
TEST_F(TraceTest, AStartKeepsTheTraceBeforeOrLeavesItAlone) {
    struct Case {
        const char* what;
        std::set<std::string> FakeFiles::*kind;  // nullptr: a plain file
        const char* name;                        // which of the two is so
        bool traced;
    };
    const Case cases[] = {
        {"plain files", nullptr, "", true},
        {"a read-only debug.dat", &FakeFiles::readOnly, "debug.dat", false},
        {"a linked debug.dat", &FakeFiles::links, "debug.dat", false},
        {"a read-only debug.dat.1", &FakeFiles::readOnly, "debug.dat.1", false},
        {"debug.dat.1 a link", &FakeFiles::links, "debug.dat.1", false},
    };
    for (const Case& c : cases) {
        files = FakeFiles{};
        messages.lines.clear();
        files.files["debug.dat"] = "the run that was killed\r\n";
        files.files["debug.dat.1"] = "the run before it\r\n";
        if (c.kind) (files.*c.kind).insert(c.name);
        StartTrace(p);
        if (c.traced) {
            EXPECT_EQ(files.Lines("debug.dat.1"), std::vector<std::string>{"the run that was killed"}) << c.what;
            EXPECT_EQ(files.Lines("debug.dat").size(), 2u) << c.what;
            EXPECT_EQ(Told(), "") << c.what;
        } else {
            EXPECT_EQ(files.files["debug.dat"], "the run that was killed\r\n") << c.what;
            EXPECT_EQ(files.files["debug.dat.1"], "the run before it\r\n") << c.what;
            EXPECT_NE(Told().find(std::string(c.name) + " is "), std::string::npos) << Told();
            EXPECT_NE(Told().find("so it is left as it is and no trace is written"), std::string::npos) << Told();
        }
        CloseTrace(p);
    }
}

// What the radio and other programs send is shown byte for byte and cannot make
// a line of its own, nor reach a reader's terminal as a control.
TEST_F(TraceTest, ControlBytesAreWrittenAsEscapes) {
    StartTrace(p);
    WriteTraceLine(p, std::string("***NRX1=f\rTX=TX1;\n\x1B[2J\a\0\xC3\xA9\\x0D", 30));
    EXPECT_EQ(files.Lines("debug.dat").back(), "***NRX1=f\\x0DTX=TX1;\\x0A\\x1B[2J\\x07\\x00\\xC3\\xA9\\\\x0D");
    EXPECT_EQ(files.Lines("debug.dat").size(), 3u);
}

TEST_F(TraceTest, KeyLines) {
    // Codes 96 to 105 also show the digit 48 places lower: 101 is "e", and 101 - 48 = 53 is "5".
    // 110 is caught earlier as "*.", and 112 lies past the range.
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
