// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/config.h"

#include <climits>
#include <fstream>
#include <functional>
#include <sstream>

#include "panel/panel.h"
#include "tests/support/panel_fixture.h"

namespace {

// Checks how the text of keldar.cfg becomes the values of a Panel. A test hands Read a file's
// text, which it stores in the fixture's file table before it runs ReadConfiguration on the
// fixture's panel p; the test then looks at p.config, p.settings, the line numbers in
// configLinesNotRead and the messages. Many tests change one text of kFullFile, so that one line
// differs and the others keep their numbers. Panel and messages stay as they are between two reads
// of a test, so loops clear messages.lines before a read whose messages they check.
class ConfigTest : public PanelFixture {
protected:
    // Replaces whatever was stored under the name before and passes on the result of
    // ReadConfiguration. Neither p nor the messages are reset, so a second Read in a test also
    // shows whether values of the first one linger.
    int Read(const std::string& content) {
        files.files["keldar.cfg"] = content;
        return ReadConfiguration(p);
    }
};

// Fourteen lines in the order in which they are read by number. Port, power control, the 6m sign,
// relay and trace differ from the example file's values, so for these a test can tell a value that
// was read from one that was filled in. Other tests search for these exact texts, blanks included;
// if one is changed here, find returns npos there and replace throws.
const char* kFullFile =
    "com=12\r\nspeed=38400\r\npower=100\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct1\r\ndcs=1\r\n"
    "10m=  -100\r\n6m=  +500\r\n2m=  -600\r\n70cm= +5000\r\nrelay= 15\r\ntrace=1\r\n";

// A line quoted in a message is shown whole: a NUL, an ESC or a byte outside ASCII
// becomes an escape that neither cuts the line nor reaches the terminal.
TEST_F(ConfigTest, UnprintableBytesOfALineAreEscapedInItsMessage) {
    std::string file = kFullFile;
    // The length 11 has to be given: without it the string would end at the NUL, after "pow". The
    // 9 is the length of "power=100", so the line end stays and the lines below keep their
    // numbers.
    file.replace(file.find("power=100"), 9, std::string("pow\0er\x1B[2J\xFF", 11));
    ASSERT_EQ(Read(file), 0);
    // The doubled backslashes look for the four visible characters \x00 in the message, not for
    // the byte itself.
    EXPECT_NE(Told().find("keldar.cfg line 3: \"pow\\x00er\\x1B[2J\\xFF\" is not the power in watts"), std::string::npos)
        << Told();
}

TEST_F(ConfigTest, ReadsEveryLineOfAFullFile) {
    ASSERT_EQ(Read(kFullFile), 0);
    EXPECT_EQ(p.config.comPort, 12);
    EXPECT_EQ(p.config.baudRate, 38400);
    // One line of the file fills two fields: the power in the settings and the configured power
    // beside it. Both have to hold the same value after a read.
    EXPECT_EQ(p.settings.txPower, 100);
    EXPECT_EQ(p.config.txPowerConfigured, 100);
    EXPECT_EQ(p.config.meterSelection, 1);
    EXPECT_EQ(p.config.tunerState, TunerState::Off);
    EXPECT_EQ(p.config.bandCoverage, "7");
    EXPECT_TRUE(p.config.powerControl);
    EXPECT_TRUE(p.config.dcsAllowed);
    // A shift is kept in two parts, the direction as a flag and the digits as text without their
    // sign: "-100" gives true and "100", "+500" gives false and "500".
    EXPECT_TRUE(p.config.shift10mMinus);
    EXPECT_EQ(p.config.shift10m, "100");
    EXPECT_FALSE(p.config.shift6mMinus);
    EXPECT_EQ(p.config.shift6m, "500");
    EXPECT_TRUE(p.config.shift2mMinus);
    EXPECT_EQ(p.config.shift2m, "600");
    EXPECT_FALSE(p.config.shift70cmMinus);
    EXPECT_EQ(p.config.shift70cm, "5000");
    EXPECT_EQ(p.config.relayPort, 15);
    EXPECT_TRUE(p.config.traceEnabled);
}

TEST_F(ConfigTest, PortAndRelayLinesTakeAllTheDigitsAtTheirEnd) {
    struct Case { const char* value; int port; };  // 0: not a port, and said so
    // The same endings are tried after "com" and after "relay". 256 is the highest port taken and
    // 257 is refused; a leading zero or blank does no harm ("=03" and "= 5" give 3 and 5), while
    // one character that is no digit spoils the whole value ("=3x" is not read as 3).
    for (Case c : {Case{"=7", 7}, Case{"=12", 12}, Case{"=100", 100}, Case{"=123", 123}, Case{"=256", 256},
                   Case{"=257", 0}, Case{"=03", 3}, Case{"=0", 0}, Case{" 3", 3}, Case{"=x", 0}, Case{"=3x", 0},
                   Case{"= 5", 5}, Case{"=-3", 0}, Case{"=3.5", 0}}) {
        messages.lines.clear();
        Read("com" + std::string(c.value) + "\r\nspeed=9600\r\n");
        EXPECT_EQ(p.config.comPort, c.port) << c.value;
        EXPECT_EQ(Told().find("keldar.cfg line 1: ") != std::string::npos, c.port == 0) << Told();
        messages.lines.clear();
        std::string file = kFullFile;
        file.replace(file.find("relay= 15"), 9, "relay" + std::string(c.value));
        Read(file);
        const bool relayNone = c.port == 0 && std::string(c.value) != "=0";
        EXPECT_EQ(p.config.relayPort, c.port) << "relay line " << c.value;
        // The whole output is compared, which also shows that none of the other thirteen lines
        // caused a message.
        EXPECT_EQ(Told(), relayNone ? "keldar.cfg line 13: \"relay" + std::string(c.value) +
                                           "\" is not the relay port, 0 to 256; \"relay=0\" is used instead\n"
                                     : "")
            << c.value;
    }
}

// Every power as written: a unit after the number is read, a value outside 5..200 W
// is the nearest one inside, and nothing the operator wrote ever gives less power.
TEST_F(ConfigTest, PowerIsReadAsWrittenAndBroughtIntoRange) {
    struct Case {
        const char* line;
        int watts;
        const char* told;  // "" when nothing is told
    };
    // Two kinds of wrong power are told apart. A number outside the range goes to the nearer
    // limit, so 0 gives 5 and 999 gives 200; a text that is no number gives the example's 100, as
    // "1OO" with two letters O does. The line "pwr=100" is read without a message although its
    // word is not "power".
    const Case cases[] = {
        {"power=7", 7, ""},
        {"power=50", 50, ""},
        {"power=100", 100, ""},
        {"power=200", 200, ""},
        {"power=100W", 100, ""},
        {"power=100 W", 100, ""},
        {"power = 100 watts", 100, ""},
        {"pwr=100", 100, ""},
        {"power=0", 5, "keldar.cfg line 3: power 0 W is outside 5 to 200 W; 5 W is used instead"},
        {"power=-10", 5, "keldar.cfg line 3: power -10 W is outside 5 to 200 W; 5 W is used instead"},
        {"power=999", 200, "keldar.cfg line 3: power 999 W is outside 5 to 200 W; 200 W is used instead"},
        {"power=1000", 200, "keldar.cfg line 3: power 1000 W is outside 5 to 200 W; 200 W is used instead"},
        {"power=abc", 100,
         "keldar.cfg line 3: \"power=abc\" is not the power in watts; \"power=100\" is used instead"},
        {"power=1OO", 100,
         "keldar.cfg line 3: \"power=1OO\" is not the power in watts; \"power=100\" is used instead"},
        {"", 100, "keldar.cfg line 3: the line is empty; \"power=100\" is used instead"},
    };
    for (const Case& c : cases) {
        messages.lines.clear();
        std::string file = kFullFile;
        file.replace(file.find("power=100"), 9, c.line);
        ASSERT_EQ(Read(file), 0);
        EXPECT_EQ(p.settings.txPower, c.watts) << c.line;
        EXPECT_EQ(p.config.txPowerConfigured, c.watts) << c.line;
        // Told ends a message with a line feed, so comparing the whole text also shows that there
        // was exactly one message.
        EXPECT_EQ(Told(), c.told[0] ? std::string(c.told) + "\n" : "") << c.line;
        EXPECT_EQ(p.config.configLinesNotRead, c.told[0] ? std::vector<int>{3} : std::vector<int>{}) << c.line;
    }
}

// Each line whose value has the wrong form or lies outside its range is named,
// with what was taken instead; the other lines are read as written.
TEST_F(ConfigTest, ValuesOfTheWrongFormOrRangeAreNamedWithWhatIsTaken) {
    // The text in `to` has to be the complete new line, since the message is expected to quote it
    // whole. `taken` is a piece of the same message, and `holds` looks at the panel after the
    // read.
    struct Case {
        const char* from;
        const char* to;
        int line;
        const char* taken;
        std::function<bool(const Panel&)> holds;
    };
    // What replaces a bad value is the example file's value, not the one kFullFile had: "powerct2"
    // ends as powerct0 although the full file says powerct1, and a wrong trace line switches the
    // trace off. A value has to fit as a whole, so "dcs=10" is not taken as 1 and "tune12" not as
    // 1.
    const Case cases[] = {
        {"bandcov=7", "bandcov=X", 6, "\"bandcov=7\"", [](const Panel& q) { return q.config.bandCoverage == "7"; }},
        {"bandcov=7", "bandcov=3", 6, "\"bandcov=7\"", [](const Panel& q) { return q.config.bandCoverage == "7"; }},
        {"metr1", "metr7", 4, "\"metr1\"", [](const Panel& q) { return q.config.meterSelection == 1; }},
        {"tune1", "tuneX", 5, "\"tune1\"", [](const Panel& q) { return q.config.tunerState == TunerState::Off; }},
        {"tune1", "tune12", 5, "\"tune1\"", [](const Panel& q) { return q.config.tunerState == TunerState::Off; }},
        {"dcs=1", "dcs=10", 8, "\"dcs=1\"", [](const Panel& q) { return q.config.dcsAllowed; }},
        {"powerct1", "powerct2", 7, "\"powerct0\"", [](const Panel& q) { return !q.config.powerControl; }},
        {"dcs=1", "dcs=maybe", 8, "\"dcs=1\"", [](const Panel& q) { return q.config.dcsAllowed; }},
        {"10m=  -100", "10m=  -1x0", 9, "\"10m=  -100\"", [](const Panel& q) { return q.config.shift10m == "100"; }},
        {"70cm= +5000", "70cm= ?5000", 12, "\"70cm= +5000\"",
         [](const Panel& q) { return q.config.shift70cm == "5000" && !q.config.shift70cmMinus; }},
        {"6m=  +500", "6m=  +1000", 10, "\"6m=  -500\"", [](const Panel& q) { return q.config.shift6m == "500"; }},
        {"70cm= +5000", "70cm= +50000", 12, "\"70cm= +5000\"", [](const Panel& q) { return q.config.shift70cm == "5000"; }},
        {"trace=1", "trace=2", 14, "\"trace=0\"", [](const Panel& q) { return !q.config.traceEnabled; }},
        {"speed=38400", "speed=fast", 2, "\"speed=38400\"", [](const Panel& q) { return q.config.baudRate == 38400; }},
        {"com=12", "com=", 1, "no radio port is opened", [](const Panel& q) { return q.config.comPort == 0; }},
    };
    for (const Case& c : cases) {
        messages.lines.clear();
        // A fresh copy for each case keeps the wrong lines of earlier cases out, which would
        // otherwise add messages and line numbers.
        std::string file = kFullFile;
        file.replace(file.find(c.from), std::string(c.from).size(), c.to);
        ASSERT_EQ(Read(file), 0);
        const std::string said = Told();
        EXPECT_NE(said.find("keldar.cfg line " + std::to_string(c.line) + ": \"" + c.to + "\" is not "),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(std::string(c.taken) + (c.line == 1 ? "" : " is used instead")), std::string::npos) << said;
        EXPECT_EQ(messages.lines.size(), 1u) << said;
        EXPECT_TRUE(c.holds(p)) << c.to;
        EXPECT_EQ(p.config.configLinesNotRead, std::vector<int>{c.line}) << c.to;
        EXPECT_EQ(p.config.relayPort, 15) << "the other lines are read as written";
    }
}

// Values that the words around them make plain are read whatever the column.
TEST_F(ConfigTest, ValuesAfterTheirWordAreReadWhereverTheyStand) {
    // Blanks around the sign, a colon or no sign at all between word and value, and words such as
    // yes, off and On are all accepted. The empty Told below shows that none of these forms is
    // even mentioned.
    ASSERT_EQ(Read("com=3\r\nspeed = 19200\r\npower=50\r\nmetr=2\r\ntune = 3\r\nbandcov 6\r\npowerct=yes\r\n"
                   "dcs off\r\n10m=-100\r\n6m=+500\r\n2m=-600\r\n70cm=-7600\r\nrelay=4\r\ntrace: On\r\n"),
              0);
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(p.config.baudRate, 19200);
    EXPECT_EQ(p.config.meterSelection, 2);
    EXPECT_EQ(p.config.tunerState, TunerState::None);
    EXPECT_EQ(p.config.bandCoverage, "6");
    EXPECT_TRUE(p.config.powerControl);
    EXPECT_FALSE(p.config.dcsAllowed);
    EXPECT_TRUE(p.config.shift10mMinus);
    EXPECT_EQ(p.config.shift10m, "100");
    EXPECT_FALSE(p.config.shift6mMinus);
    EXPECT_EQ(p.config.shift6m, "500");
    EXPECT_TRUE(p.config.shift70cmMinus);
    // Each band has its own range of shifts: 70cm takes four digits, 7600 here, while 1000 on the
    // 6m line is refused in the test above.
    EXPECT_EQ(p.config.shift70cm, "7600");
    EXPECT_TRUE(p.config.traceEnabled);
}

// A line lost or added in the middle does not move the values after it: their
// words show where they belong.
TEST_F(ConfigTest, ALineMissingInTheMiddleIsFoundByTheWordsAndNamed) {
    std::string lost = kFullFile;
    lost.erase(lost.find("metr1\r\n"), 7);
    ASSERT_EQ(Read(lost), 0);
    EXPECT_EQ(p.config.tunerState, TunerState::Off);
    EXPECT_EQ(p.config.bandCoverage, "7");
    EXPECT_TRUE(p.config.powerControl);
    EXPECT_EQ(p.config.relayPort, 15);
    EXPECT_TRUE(p.config.traceEnabled);
    EXPECT_EQ(p.config.meterSelection, 1);  // the example's
    // The move is told once, at the first line that shows it, and not again for each later line.
    // The second message names the value that no line holds, under the number where it was due.
    EXPECT_EQ(Told(),
              "keldar.cfg line 4 holds what belongs on line 5 (\"tune1\"): a line is missing above it, so it and the "
              "lines after it are read as line 5 on\n"
              "keldar.cfg line 4: no line holds the meter setting, 0 to 2; \"metr1\" is used instead\n");
    // Lines that moved but were read properly are not on the list; only the place of the lost
    // value is.
    EXPECT_EQ(p.config.configLinesNotRead, std::vector<int>{4});
    // A value that cannot be read after the lost line is said by the line it stands on.
    std::string alsoWrong = lost;
    alsoWrong.replace(alsoWrong.find("bandcov=7"), 9, "bandcov=X");
    messages.lines.clear();
    ASSERT_EQ(Read(alsoWrong), 0);
    EXPECT_NE(Told().find("keldar.cfg line 5: \"bandcov=X\" is not"), std::string::npos) << Told();
    EXPECT_EQ(p.config.configLinesNotRead, (std::vector<int>{4, 5}));

    messages.lines.clear();
    std::string added = kFullFile;
    added.replace(added.find("tune1"), 5, "my note\r\ntune3");
    ASSERT_EQ(Read(added), 0);
    EXPECT_EQ(p.config.tunerState, TunerState::None) << "the line with the word wins over the one without";
    EXPECT_TRUE(p.config.traceEnabled);
    EXPECT_EQ(p.config.relayPort, 15);
    EXPECT_NE(Told().find("keldar.cfg line 6 holds what belongs on line 5 (\"tune3\"): a line is added above it"),
              std::string::npos)
        << Told();
    EXPECT_NE(Told().find("keldar.cfg line 5 (\"my note\") is not read: line 6 holds that value with its word"),
              std::string::npos)
        << Told();
}

// Without words, a lost line cannot be found; the line that looks wrong is named.
TEST_F(ConfigTest, ALineMissingAmongLinesWithoutWordsNamesTheLineThatLooksWrong) {
    ASSERT_EQ(Read("com=3\r\nspeed=38400\r\npower=100\r\nm  =1\r\nb      =7\r\n"), 0);
    EXPECT_NE(Told().find("keldar.cfg line 5: \"b      =7\" is not the tuner setting"), std::string::npos) << Told();
}

// A fifteenth line for a later option is neither read as one of the fourteen nor
// taken for a line out of place.
TEST_F(ConfigTest, AFifteenthLineIsLeftForWhatReadsIt) {
    ASSERT_EQ(Read(std::string(kFullFile) + "rigctld=4532\r\n"), 0);
    EXPECT_EQ(Told(), "");
    EXPECT_TRUE(p.config.traceEnabled);
    std::string lost = kFullFile;
    lost.erase(lost.find("trace=1\r\n"), 9);
    ASSERT_EQ(Read(lost + "rigctld=4532\r\n"), 0);
    EXPECT_FALSE(p.config.traceEnabled);
    EXPECT_NE(Told().find("keldar.cfg line 14: no line holds the trace switch"), std::string::npos) << Told();
}

// The voice line is found by its word wherever it stands, and moves no other line.
TEST_F(ConfigTest, TheVoiceLineIsFoundByItsWordAndMovesNoOtherLine) {
    ASSERT_EQ(Read(std::string(kFullFile) + "voice=speech-dispatcher\r\nrigctld=4532\r\n"), 0);
    EXPECT_EQ(Told(), "");
    EXPECT_TRUE(p.config.traceEnabled);
    ASSERT_EQ(Read(std::string(kFullFile) + "rigctld=4532\r\nvoice=recordings\r\n"), 0);
    EXPECT_EQ(Told(), "");
    struct Case {
        std::vector<std::string> lines;
        VoiceChoice choice;
        bool problem;
    };
    // Upper and lower case are alike, blanks around the sign are allowed and a colon serves as
    // well. An empty value means the recordings without a problem, an unknown one means the
    // recordings with a problem text, and "voices" does not count as the word.
    const Case cases[] = {
        {{"com=3", "trace=0"}, VoiceChoice::Recordings, false},
        {{"com=3", "voice=speech-dispatcher"}, VoiceChoice::SpeechService, false},
        {{"VOICE = Speech-Dispatcher"}, VoiceChoice::SpeechService, false},
        {{"voice:recordings", "voice=speech-dispatcher"}, VoiceChoice::Recordings, false},  // the first counts
        {{"voice="}, VoiceChoice::Recordings, false},
        {{"voice=espeak"}, VoiceChoice::Recordings, true},
        {{"voices=speech-dispatcher"}, VoiceChoice::Recordings, false},  // another word
    };
    for (const Case& c : cases) {
        const VoiceSetting setting = ReadVoiceLine(c.lines);
        EXPECT_EQ(setting.choice, c.choice) << c.lines.back();
        EXPECT_EQ(!setting.problem.empty(), c.problem) << c.lines.back() << ": " << setting.problem;
    }
}

TEST_F(ConfigTest, ShiftDirectionsComeOnlyFromAMinusAtTheirPosition) {
    std::string head = "com=3\r\nspeed=9600\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    Read(head + "10m=  -600\r\n6m=  =100\r\n2m=   600\r\n70cm= +5000\r\n");
    EXPECT_TRUE(p.config.shift10mMinus);
    EXPECT_EQ(p.config.shift10m, "600");
    // The "=" in the sign's place, like the blank on the 2m line and the plus on the 70cm line,
    // gives no minus. Only the minus itself sets the flag.
    EXPECT_FALSE(p.config.shift6mMinus);
    EXPECT_FALSE(p.config.shift2mMinus);
    EXPECT_FALSE(p.config.shift70cmMinus);
    EXPECT_EQ(p.config.shift70cm, "5000");
    // A second file without those lines takes the example's shifts, not the first file's.
    Read("com=3\r\nspeed=9600\r\n");
    EXPECT_TRUE(p.config.shift6mMinus);
    EXPECT_EQ(p.config.shift6m, "500");
}

TEST_F(ConfigTest, TwoLineFileTakesTheExampleValuesAndSaysSoOnce) {
    // These two are set to something other than the example's values first, so the checks below
    // show that the missing lines write their values and do not merely leave the fields alone.
    p.config.relayPort = 4;
    p.config.traceEnabled = true;
    // Lone line feeds and a last line without any line end: the speed on that last line still
    // counts.
    ASSERT_EQ(Read("com=3\nspeed=4800"), 0);
    EXPECT_EQ(p.config.comPort, 3);
    EXPECT_EQ(p.config.baudRate, 4800);
    EXPECT_EQ(p.settings.txPower, 100);
    EXPECT_EQ(p.config.meterSelection, 1);
    EXPECT_EQ(p.config.tunerState, TunerState::Off);
    EXPECT_EQ(p.config.bandCoverage, "7");
    EXPECT_FALSE(p.config.powerControl);
    EXPECT_EQ(p.config.relayPort, 0);
    EXPECT_FALSE(p.config.traceEnabled);
    // The twelve missing lines share one message instead of getting one each.
    EXPECT_EQ(Told(), "keldar.cfg ends after line 2; lines 3 to 14 are taken as: power=100 metr1 tune1 bandcov=7 "
                      "powerct0 dcs=1 10m=  -100 6m=  -500 2m=  -600 70cm= +5000 relay=0 trace=0\n");
    // A file that ends early is listed by its first missing line alone, here 3, and not by all the
    // numbers up to 14.
    EXPECT_EQ(p.config.configLinesNotRead, std::vector<int>{3});
}

TEST_F(ConfigTest, TheInstalledExampleIsWhatRigseekWritesForPort3At38400) {
    // The file is opened in binary mode so that its CR LF reach the comparison unchanged; text
    // mode would turn them into LF on Windows.
    std::ifstream file(KELDAR_EXAMPLE_CONFIG, std::ios::binary);
    ASSERT_TRUE(file) << KELDAR_EXAMPLE_CONFIG;
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), ConfigurationWithDefaults(3, 38400));
    // The CR LF after the last line ends that line and does not start an empty fifteenth one.
    EXPECT_EQ(SplitLines(text.str()).size(), 14u);
}

TEST_F(ConfigTest, TheDefaultFileIsTheExampleAndReadsWithoutAWord) {
    const std::string text = ConfigurationWithDefaults(7, 4800);
    // Only the first two lines follow the arguments; the other twelve are fixed. Reading the text
    // back without a message shows that writer and reader agree on the form of each line.
    EXPECT_EQ(text, "com=7\r\nspeed=4800\r\npower=100\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct0\r\ndcs=1\r\n"
                    "10m=  -100\r\n6m=  -500\r\n2m=  -600\r\n70cm= +5000\r\nrelay=0\r\ntrace=0\r\n");
    ASSERT_EQ(Read(text), 0);
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(p.config.comPort, 7);
    EXPECT_EQ(p.config.shift70cm, "5000");
}

TEST_F(ConfigTest, LineEndsOfEveryKindGiveTheSameValues) {
    for (const char* eol : {"\r\n", "\r", "\n"}) {
        std::string text;
        // From the speed to the band coverage, these values differ from those of the example file,
        // so a line lost to a misread line end would show up as the example's value.
        for (const char* line : {"com=5", "speed=19200", "power=50", "metr2", "tune3", "bandcov=6"})
            text += std::string(line) + eol;
        ASSERT_EQ(Read(text), 0);
        EXPECT_EQ(p.config.comPort, 5);
        EXPECT_EQ(p.config.baudRate, 19200);
        EXPECT_EQ(p.settings.txPower, 50);
        EXPECT_EQ(p.config.meterSelection, 2);
        EXPECT_EQ(p.config.tunerState, TunerState::None);
        EXPECT_EQ(p.config.bandCoverage, "6");
    }
}

TEST_F(ConfigTest, MissingFileIsReportedAndChangesNothing) {
    p.config.comPort = 9;
    // ReadConfiguration is called directly because Read would create the file first. The port set
    // to 9 beforehand shows that a failed open leaves the panel as it was.
    EXPECT_EQ(ReadConfiguration(p), 1);
    EXPECT_EQ(p.config.comPort, 9);
}

TEST_F(ConfigTest, FoundUnderTheFindersUpperCaseName) {
    // Stored by hand, since Read would put the text under the lower-case name and the other
    // spelling would not be tried.
    files.files["KELDAR.cfg"] = "com=4\r\nspeed=38400\r\n";
    ASSERT_EQ(ReadConfiguration(p), 0);
    EXPECT_EQ(p.config.comPort, 4);
}

TEST_F(ConfigTest, BinaryJunkAndOverlongLinesNeverCrash) {
    std::string junk;
    // 37 is odd, so 256 steps in a row go through every byte value once and the 4096 bytes hold
    // each value 16 times, among them NUL, CR and LF.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    EXPECT_EQ(Read(junk), 0);
    std::string overlong = "com=" + std::string(1000, '9') + "\r\nspeed=" + std::string(400, '9') + "\r\n";
    ASSERT_EQ(Read(overlong), 0);
    EXPECT_EQ(p.config.comPort, 0);  // 251 digits name no port
    EXPECT_GT(p.config.baudRate, 0);  // a huge number is held at the largest integer, not wrapped
    Read("com=3\r\nspeed=" + std::string(300, '1') + "7\r\npower=100\r\n");
    EXPECT_EQ(p.settings.txPower, 100);  // the rest of the overlong line did not become line 3
}

// Files as Windows editors and line-end converters leave them read as the clean file does.
TEST_F(ConfigTest, EditorMadeFilesReadAsTheCleanFile) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Builds the fourteen lines of kFullFile again, with `bom` once at the very start and `tail`
    // before each line end, so that a case differs from the clean file only in these bytes.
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
    // After the move p has no contents to rely on, so each round calls Restart before it reads.
    const Panel clean = std::move(p);
    for (const Case& c : cases) {
        Restart();
        ASSERT_EQ(Read(c.text), 0) << c.what;
        EXPECT_EQ(p.config.comPort, clean.config.comPort) << c.what;
        EXPECT_EQ(p.config.baudRate, clean.config.baudRate) << c.what;
        EXPECT_EQ(p.settings.txPower, clean.settings.txPower) << c.what;
        EXPECT_EQ(p.config.meterSelection, clean.config.meterSelection) << c.what;
        EXPECT_EQ(p.config.tunerState, clean.config.tunerState) << c.what;
        EXPECT_EQ(p.config.bandCoverage, clean.config.bandCoverage) << c.what;
        EXPECT_EQ(p.config.powerControl, clean.config.powerControl) << c.what;
        EXPECT_EQ(p.config.dcsAllowed, clean.config.dcsAllowed) << c.what;
        EXPECT_EQ(p.config.shift10m, clean.config.shift10m) << c.what;
        EXPECT_EQ(p.config.shift70cm, clean.config.shift70cm) << c.what;
        EXPECT_EQ(p.config.shift2mMinus, clean.config.shift2mMinus) << c.what;
        EXPECT_EQ(p.config.relayPort, clean.config.relayPort) << c.what;
        EXPECT_EQ(p.config.traceEnabled, clean.config.traceEnabled) << c.what;
    }
    // Comparing two panels alone would also pass if both were wrong in the same way, so the clean
    // one is checked against the written values too.
    EXPECT_EQ(clean.config.comPort, 12);
    EXPECT_EQ(clean.settings.txPower, 100);
    EXPECT_EQ(clean.config.relayPort, 15);
}

TEST_F(ConfigTest, ByteOrderMarkCountsOnlyAtTheStart) {
    ASSERT_EQ(Read("com=4\r\n\xEF\xBB\xBFspeed=38400\r\n"), 0);
    EXPECT_EQ(p.config.comPort, 4);
    // The mark stands where the value's characters are; the value after "=" is read.
    EXPECT_EQ(p.config.baudRate, 38400);
}

TEST_F(ConfigTest, TrailingBlanksAreKeptWhereTheyArePartOfAValue) {
    // A short shift keeps the blanks that fill it up to three characters: "-10 " gives "10 " and
    // "+5  " gives "5  ". A blank behind three digits is dropped, as the trailing-blank case of
    // the editor test shows with "-100 ".
    ASSERT_EQ(Read("com=3\r\nspeed=38400\r\npower=50\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct0\r\n"
                   "dcs=1\r\n10m=  -10 \r\n6m=  +5  \r\n"),
              0);
    EXPECT_EQ(p.config.shift10m, "10 ");  // shift texts are used as they stand
    EXPECT_EQ(p.config.shift6m, "5  ");
}

TEST_F(ConfigTest, SpeedTheSerialPortDoesNotOfferIsNamedOnTheErrorOutput) {
    struct Case {
        const char* line;
        const char* error;  // "" for none
    };
    // A number that is no offered speed is replaced by an offered one close to it: 38401 becomes
    // 38400, and 14400, which lies 4800 from both 9600 and 19200, becomes the lower. A line
    // without a number takes the example's 38400 with another message, and a unit after the number
    // is accepted.
    const Case cases[] = {
        {"speed=38400", ""},
        {"speed=4800", ""},
        {"speed=115200", ""},
        {"speed=38400 baud", ""},
        {"speed=38401", "keldar.cfg line 2: speed 38401 is not a speed the serial port offers; 38400 is used instead"},
        {"speed=", "keldar.cfg line 2: \"speed=\" is not the serial speed; \"speed=38400\" is used instead"},
        {"speed=14400", "keldar.cfg line 2: speed 14400 is not a speed the serial port offers; 9600 is used instead"},
    };
    for (const Case& c : cases) {
        messages.lines.clear();
        std::string file = kFullFile;
        file.replace(file.find("speed=38400"), 11, c.line);
        ASSERT_EQ(Read(file), 0);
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
    EXPECT_EQ(p.config.comPort, 12);
    EXPECT_TRUE(p.config.traceEnabled);
}

TEST_F(ConfigTest, ANonFileUnderTheNameIsRefusedWithAMessage) {
    // The name is entered in both tables, so that it exists but does not count as a regular file.
    // The result is 1 with the panel unchanged, as for a missing file, and one message gives the
    // reason.
    files.files["keldar.cfg"] = "";
    files.notFiles = {"keldar.cfg"};
    p.config.comPort = 9;
    EXPECT_EQ(ReadConfiguration(p), 1);
    EXPECT_EQ(p.config.comPort, 9);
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
        EXPECT_EQ(p.config.rigctldAddress, c.address) << c.line;
        EXPECT_EQ(p.config.rigctldPort, c.port) << c.line;
        EXPECT_EQ(messages.lines.size(), c.told ? 1u : 0u) << c.line;
    }
    ASSERT_EQ(Read(kFullFile), 0);
    EXPECT_EQ(p.config.rigctldPort, 0);  // a file of fourteen lines: off
    ASSERT_EQ(Read(std::string(kFullFile) + "txlimit=300\r\nrigctld=on\r\n"), 0);
    EXPECT_NE(Told().find("keldar.cfg line 16: \"on\" is not a port"), std::string::npos) << Told();
}

// The splitter needs neither panel nor files, so this test does without the fixture.
TEST(SplitLines, HandlesEveryLineEndAndKeepsEmptyLines) {
    EXPECT_EQ(SplitLines("a\r\n\r\nb\rc\nd"), (std::vector<std::string>{"a", "", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    // CR CR LF counts as one line end, so "b" is followed by just one empty line. Without the LF,
    // as in the next check, two CRs are two line ends with an empty line between them.
    EXPECT_EQ(SplitLines("a\r\r\nb\r\r\n\r\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(SplitLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\nb\nc\nd", 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitLines(std::string(300, 'x') + "\ny")[0].size(), 255u);
}

}  // namespace
