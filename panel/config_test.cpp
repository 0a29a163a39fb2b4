#include "panel/config.h"

#include <climits>

#include "panel/panel.h"
#include "tests/support/panel_fixture.h"

namespace {

class ConfigTest : public PanelFixture {
protected:
    int Read(const std::string& content) {
        files.files["keldar.cfg"] = content;
        return ReadConfiguration(p);
    }
};

const char* kFullFile =
    "com=12\r\nspeed=38400\r\npower=100\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct1\r\ndcs=1\r\n"
    "10m=  -100\r\n6m=  +500\r\n2m=  -600\r\n70cm= +5000\r\nrelay= 15\r\ntrace=1\r\n";

TEST_F(ConfigTest, ReadsEveryLineOfAFullFile) {
    ASSERT_EQ(Read(kFullFile), 0);
    EXPECT_EQ(p.comPort, 12);
    EXPECT_EQ(p.baudRate, 38400);
    EXPECT_EQ(p.txPower, 100);
    EXPECT_EQ(p.txPowerConfigured, 100);
    EXPECT_EQ(p.meterSelection, 1);
    EXPECT_EQ(p.tunerState, 1);
    EXPECT_EQ(p.bandCoverage, "7");
    EXPECT_EQ(p.powerControl, 1);
    EXPECT_EQ(p.dcsAllowed, 1);
    EXPECT_EQ(p.shift10mMinus, 1);
    EXPECT_EQ(p.shift10m, "100");
    EXPECT_EQ(p.shift6mMinus, 0);
    EXPECT_EQ(p.shift6m, "500");
    EXPECT_EQ(p.shift2mMinus, 1);
    EXPECT_EQ(p.shift2m, "600");
    EXPECT_EQ(p.shift70cmMinus, 0);
    EXPECT_EQ(p.shift70cm, "5000");
    EXPECT_EQ(p.relayPort, 15);
    EXPECT_EQ(p.traceEnabled, 1);
}

TEST_F(ConfigTest, PortAndRelayLinesTakeAllTheDigitsAtTheirEnd) {
    struct Case { const char* line; int port; };
    for (Case c : {Case{"com=7", 7}, Case{"com=12", 12}, Case{"com=100", 100}, Case{"com=123", 123},
                   Case{"com=256", 256}, Case{"com=03", 3}, Case{"", 0}, Case{"port 3", 3}, Case{"xcom=x", 0},
                   Case{"com=3x", 0}, Case{"com= 5", 5}, Case{"7", 7}}) {
        Read(std::string(c.line) + "\r\nspeed=9600\r\n");
        EXPECT_EQ(p.comPort, c.port) << c.line;
        Read("com=1\r\nspeed=9600\r\n" + std::string(10, '\n') + c.line + "\r\n");
        EXPECT_EQ(p.relayPort, c.port) << "relay line " << c.line;
    }
}

TEST_F(ConfigTest, PowerLineByLengthWithFiveWattsAtLeast) {
    struct Case { const char* line; int watts; };
    for (Case c : {Case{"power=0", 5}, Case{"power=7", 7}, Case{"power=50", 50}, Case{"power=100", 100},
                   Case{"power=1000", 5}, Case{"pwr=100", 5}, Case{"", 5}, Case{"power=-10", 5}}) {
        Read(std::string("com=3\r\nspeed=9600\r\n") + c.line + "\r\n");
        EXPECT_EQ(p.txPower, c.watts) << c.line;
        EXPECT_EQ(p.txPowerConfigured, c.watts) << c.line;
    }
}

TEST_F(ConfigTest, ShiftDirectionsComeOnlyFromAMinusAtTheirPosition) {
    std::string head = "com=3\r\nspeed=9600\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    Read(head + "10m=  -600\r\n6m=  =100\r\n2m=   600\r\n70cm= +5000\r\n");
    EXPECT_EQ(p.shift10mMinus, 1);
    EXPECT_EQ(p.shift10m, "600");
    EXPECT_EQ(p.shift6mMinus, 0);
    EXPECT_EQ(p.shift2mMinus, 0);
    EXPECT_EQ(p.shift70cmMinus, 0);
    EXPECT_EQ(p.shift70cm, "5000");
    // A second file without those lines clears the flags that the first one set.
    Read("com=3\r\nspeed=9600\r\n");
    EXPECT_EQ(p.shift10mMinus, 0);
    EXPECT_EQ(p.shift10m, "");
}

TEST_F(ConfigTest, TwoLineFileLeavesEveryOptionOff) {
    p.relayPort = 4;
    p.traceEnabled = 1;
    ASSERT_EQ(Read("com=3\nspeed=4800"), 0);
    EXPECT_EQ(p.comPort, 3);
    EXPECT_EQ(p.baudRate, 4800);
    EXPECT_EQ(p.txPower, 5);
    EXPECT_EQ(p.meterSelection, 0);
    EXPECT_EQ(p.tunerState, 0);
    EXPECT_EQ(p.bandCoverage, "");
    EXPECT_EQ(p.powerControl, 0);
    EXPECT_EQ(p.relayPort, 0);
    EXPECT_EQ(p.traceEnabled, 0);
}

TEST_F(ConfigTest, LineEndsOfEveryKindGiveTheSameValues) {
    for (const char* eol : {"\r\n", "\r", "\n"}) {
        std::string text;
        for (const char* line : {"com=5", "speed=19200", "power=50", "metr2", "tune3", "bandcov=6"})
            text += std::string(line) + eol;
        ASSERT_EQ(Read(text), 0);
        EXPECT_EQ(p.comPort, 5);
        EXPECT_EQ(p.baudRate, 19200);
        EXPECT_EQ(p.txPower, 50);
        EXPECT_EQ(p.meterSelection, 2);
        EXPECT_EQ(p.tunerState, 3);
        EXPECT_EQ(p.bandCoverage, "6");
    }
}

TEST_F(ConfigTest, MissingFileIsReportedAndChangesNothing) {
    p.comPort = 9;
    EXPECT_EQ(ReadConfiguration(p), 1);
    EXPECT_EQ(p.comPort, 9);
}

TEST_F(ConfigTest, FoundUnderTheFindersUpperCaseName) {
    files.files["KELDAR.cfg"] = "com=4\r\nspeed=38400\r\n";
    ASSERT_EQ(ReadConfiguration(p), 0);
    EXPECT_EQ(p.comPort, 4);
}

TEST_F(ConfigTest, BinaryJunkAndOverlongLinesNeverCrash) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    EXPECT_EQ(Read(junk), 0);
    std::string overlong = "com=" + std::string(1000, '9') + "\r\nspeed=" + std::string(400, '9') + "\r\n";
    ASSERT_EQ(Read(overlong), 0);
    EXPECT_EQ(p.comPort, INT_MAX);  // 251 digits are held at the largest integer, which names no port
    EXPECT_GT(p.baudRate, 0);  // a huge number is held at the largest integer, not wrapped
    Read("com=3\r\nspeed=" + std::string(300, '1') + "7\r\npower=100\r\n");
    EXPECT_EQ(p.txPower, 100);  // the rest of the overlong line did not become line 3
}

// Files as Windows editors and line-end converters leave them read as the clean file does.
TEST_F(ConfigTest, EditorMadeFilesReadAsTheCleanFile) {
    struct Case {
        const char* what;
        std::string text;
    };
    auto edited = [](const std::string& bom, const std::string& tail, const std::string& eol) {
        std::string text = bom;
        for (const char* line : {"com=12", "speed=38400", "power=100", "metr1", "tune1", "bandcov=7", "powerct1",
                                 "dcs=1", "10m=  -100", "6m=  +500", "2m=  -600", "70cm= +5000", "relay= 15",
                                 "trace=1"})
            text += line + tail + eol;
        return text;
    };
    const Case cases[] = {
        {"byte-order mark", edited("\xEF\xBB\xBF", "", "\r\n")},
        {"trailing blank", edited("", " ", "\r\n")},
        {"trailing tab", edited("", "\t", "\r\n")},
        {"trailing blanks and tabs", edited("", " \t  \t", "\n")},
        {"CR CR LF", edited("", "", "\r\r\n")},
        {"all at once", edited("\xEF\xBB\xBF", " \t", "\r\r\n")},
    };
    ASSERT_EQ(Read(kFullFile), 0);
    const Panel clean = std::move(p);
    for (const Case& c : cases) {
        Restart();
        ASSERT_EQ(Read(c.text), 0) << c.what;
        EXPECT_EQ(p.comPort, clean.comPort) << c.what;
        EXPECT_EQ(p.baudRate, clean.baudRate) << c.what;
        EXPECT_EQ(p.txPower, clean.txPower) << c.what;
        EXPECT_EQ(p.meterSelection, clean.meterSelection) << c.what;
        EXPECT_EQ(p.tunerState, clean.tunerState) << c.what;
        EXPECT_EQ(p.bandCoverage, clean.bandCoverage) << c.what;
        EXPECT_EQ(p.powerControl, clean.powerControl) << c.what;
        EXPECT_EQ(p.dcsAllowed, clean.dcsAllowed) << c.what;
        EXPECT_EQ(p.shift10m, clean.shift10m) << c.what;
        EXPECT_EQ(p.shift70cm, clean.shift70cm) << c.what;
        EXPECT_EQ(p.shift2mMinus, clean.shift2mMinus) << c.what;
        EXPECT_EQ(p.relayPort, clean.relayPort) << c.what;
        EXPECT_EQ(p.traceEnabled, clean.traceEnabled) << c.what;
    }
    EXPECT_EQ(clean.comPort, 12);
    EXPECT_EQ(clean.txPower, 100);
    EXPECT_EQ(clean.relayPort, 15);
}

TEST_F(ConfigTest, ByteOrderMarkCountsOnlyAtTheStart) {
    ASSERT_EQ(Read("com=4\r\n\xEF\xBB\xBFspeed=38400\r\n"), 0);
    EXPECT_EQ(p.comPort, 4);
    EXPECT_EQ(p.baudRate, 0);  // the mark stands where the value's characters are
}

TEST_F(ConfigTest, TrailingBlanksAreKeptWhereTheyArePartOfAValue) {
    ASSERT_EQ(Read("com=3\r\nspeed=38400\r\npower=50\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct0\r\n"
                   "dcs=1\r\n10m=  -10 \r\n6m=  +5  \r\n"),
              0);
    EXPECT_EQ(p.shift10m, "10 ");  // shift texts are used as they stand
    EXPECT_EQ(p.shift6m, "5  ");
}

TEST_F(ConfigTest, SpeedTheSerialPortDoesNotOfferIsNamedOnTheErrorOutput) {
    struct Case {
        const char* line;
        const char* error;  // "" for none
    };
    const Case cases[] = {
        {"speed=38400", ""},
        {"speed=4800", ""},
        {"speed=115200", ""},
        {"speed=38401", "keldar.cfg line 2: speed 38401 is not a speed the serial port offers"},
        {"speed=", "keldar.cfg line 2: speed 0 is not a speed the serial port offers"},
        {"speed=14400", "keldar.cfg line 2: speed 14400 is not a speed the serial port offers"},
    };
    for (const Case& c : cases) {
        messages.lines.clear();
        ASSERT_EQ(Read(std::string("com=3\r\n") + c.line + "\r\n"), 0);
        EXPECT_EQ(messages.lines, (c.error[0] ? std::vector<std::string>{c.error} : std::vector<std::string>{}))
            << c.line;
    }
}

TEST_F(ConfigTest, OnlyTheHeadOfTheFileIsReadAndOnlyFifteenLinesCount) {
    std::string text = kFullFile;
    text += "rigctld=0\r\ncom=9\r\n" + std::string(1 << 20, '\n');
    ASSERT_EQ(Read(text), 0);
    ASSERT_EQ(files.headReads.size(), 1u);
    EXPECT_LE(files.headReads[0].second, 64u * 1024);
    EXPECT_EQ(p.comPort, 12);
    EXPECT_EQ(p.traceEnabled, 1);
}

TEST_F(ConfigTest, ANonFileUnderTheNameIsRefusedWithAMessage) {
    files.files["keldar.cfg"] = "";
    files.notFiles = {"keldar.cfg"};
    p.comPort = 9;
    EXPECT_EQ(ReadConfiguration(p), 1);
    EXPECT_EQ(p.comPort, 9);
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_NE(messages.lines[0].find("keldar.cfg is not a regular file"), std::string::npos);
}

TEST_F(ConfigTest, LineFifteenPlacesTheNetworkEndpoint) {
    struct Case {
        std::string line;
        std::string address;
        int port;
        bool told;
    };
    const Case cases[] = {
        {"rigctld=4532", "127.0.0.1", 4532, false},
        {"rigctld= 4534 ", "127.0.0.1", 4534, false},
        {"rigctld=0", "127.0.0.1", 0, false},
        {"rigctld=", "127.0.0.1", 0, false},
        {"", "127.0.0.1", 0, false},
        {"rigctld=0.0.0.0:4532", "0.0.0.0", 4532, false},
        {"rigctld=192.168.1.20:65535", "192.168.1.20", 65535, false},
        {"rigctld=localhost:4532", "127.0.0.1", 4532, false},
        {"rigctld=65536", "127.0.0.1", 0, true},
        {"rigctld=on", "127.0.0.1", 0, true},
        {"rigctld=256.1.1.1:4532", "127.0.0.1", 0, true},
        {"rigctld=radio.example:4532", "127.0.0.1", 0, true},
        {"rigctld=::1:4532", "127.0.0.1", 0, true},
    };
    for (const Case& c : cases) {
        messages.lines.clear();
        ASSERT_EQ(Read(std::string(kFullFile) + c.line + "\r\n"), 0);
        EXPECT_EQ(p.rigctldAddress, c.address) << c.line;
        EXPECT_EQ(p.rigctldPort, c.port) << c.line;
        EXPECT_EQ(messages.lines.size(), c.told ? 1u : 0u) << c.line;
    }
    ASSERT_EQ(Read(kFullFile), 0);
    EXPECT_EQ(p.rigctldPort, 0);  // a file of fourteen lines: off
}

TEST(SplitLines, HandlesEveryLineEndAndKeepsEmptyLines) {
    EXPECT_EQ(SplitLines("a\r\n\r\nb\rc\nd"), (std::vector<std::string>{"a", "", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("a\r\r\nb\r\r\n\r\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(SplitLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\nb\nc\nd", 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitLines(std::string(300, 'x') + "\ny")[0].size(), 255u);
}

}  // namespace
