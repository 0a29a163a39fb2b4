// SPDX-License-Identifier: GPL-3.0-or-later
// The radio finder driven against fake ports, console, sound and files.
#include "finder/finder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panel/config.h"
#include "sim/radio.h"
#include "tests/support/fake_console.h"
#include "tests/support/fake_rigctld.h"
#include "tests/support/fakes.h"

namespace {

using Names = std::vector<std::string>;

// The first five words come from StartFinder and "fcps" from ScanPorts. They are said before the
// first look at the keyboard, so even a scan stopped at once has them in what was heard.
const Names kStartWords = {"fmrv", "3", "point", "5", "fmrs", "fcps"};
// Each speed tried is said ("speed"), then the two pauses of its probe.
const Names kProbeWords = {"speed", "delay", "delay"};

Names Joined(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Names Repeated(const Names& words, int times) {
    Names all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), words.begin(), words.end());
    return all;
}

// Ends the last line with CR LF too, just as RewrittenConfiguration does, so an expected file can
// be compared whole with the one written.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

const std::vector<std::string> kOptionLines = {
    "power=100", "metr1",      "tune1",       "bandcov=7", "powerct0", "dcs=1",
    "10m=  -100", "6m=  +500", "2m=  -600",   "70cm= +5000", "relay=0", "trace=1",
};

// Wires one Finder to fakes and runs the whole program through RunFinder. A test sets up ports and
// files, runs, then compares what was heard, printed and written. The Finder keeps references to
// the fakes, so they are declared above it and must stay there.
class FinderTest : public ::testing::Test {
protected:
    FakeSerialPorts ports;
    FakeSound sound;
    FakeFiles files;
    FakeConsole console;
    FakeClock clock;
    Finder f{ports, sound, files, clock, console};

    // The fakes get the same clock that the finder reads. Bytes delivered later and the finder's
    // own deadlines are then measured on one time line, without real waiting.
    void SetUp() override {
        ports.clock = &clock;
        sound.clock = &clock;
    }

    std::unique_ptr<sim::Radio> radio;
    // Filled just by the handler that RadioOn attaches, and before the speeds are compared, so
    // probes at a wrong speed are listed as well. Ports set up by AnswerOn leave it empty.
    std::vector<int> probeSpeeds;  // the line speed at each "FA;" the radio's port received

    // A radio on `port` that understands only `speed`; other speeds get line noise.
    void RadioOn(int port, int speed) {
        radio = std::make_unique<sim::Radio>(670);
        radio->SetDrift(false);
        // The handler captures the fixture, not the radio, and looks up the port's speed at each
        // write. It therefore follows the speed of the latest open, and a second RadioOn call can
        // replace the radio.
        ports.Attach(port, [this, port, speed](const std::string& bytes) -> std::string {
            int lineSpeed = ports.At(port).speed;
            if (bytes == "FA;") probeSpeeds.push_back(lineSpeed);
            // The length is given because the last byte is NUL, which would end a plain literal
            // after two bytes. The noise holds no "FA", so a probe at a wrong speed fails.
            return lineSpeed == speed ? radio->Receive(bytes) : std::string("\xfe\x80\x00", 3);
        });
    }
    // A port whose device answers each write with a fixed text.
    void AnswerOn(int port, std::string toEndings, std::string toQuery) {
        // Captures by value, since the handler runs long after the parameters are gone. Whatever
        // is written other than ";;;" gets the answer to the query, at every speed.
        ports.Attach(port, [=](const std::string& bytes) { return bytes == ";;;" ? toEndings : toQuery; });
    }
    void WithKeldarConfig(std::vector<std::string> options = kOptionLines, std::string name = "keldar.cfg") {
        // Port 1 and 4800 bit/s differ from what the tests with a radio find, so a file that was
        // not rewritten cannot pass for one that was.
        std::vector<std::string> lines = {"com=1", "speed=4800"};
        lines.insert(lines.end(), options.begin(), options.end());
        files.files[name] = CrLf(lines);
    }
    int Run() { return RunFinder(f); }
};

TEST_F(FinderTest, FindsTheRadioOnPort3At38400AfterTheFasterProbes) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    WithKeldarConfig();

    EXPECT_EQ(Run(), 0);

    // kProbeSpeeds runs from fast to slow and the scan returns at the first answer, so 19200 and
    // below are not tried.
    EXPECT_EQ(probeSpeeds, (std::vector<int>{115200, 57600, 38400}));
    EXPECT_EQ(ports.At(3).opens, 4) << "one open to see the port exists, one per speed tried";
    EXPECT_FALSE(ports.At(3).open) << "the port is closed after the probe";
    EXPECT_EQ(ports.At(3).writes, Repeated({";;;", "FA;"}, 3));
    EXPECT_EQ(console.printed, "*** Rigseek V3.5d ***\nCom: 3 \nradio found on port 3 at 38400 bit/s\n"
                               "keldar.cfg updated: com=3, speed=38400, every other line as it was\n");
    // Of the two "delay" words near the end, the first is said before the file is written and the
    // second after it, ahead of the word for the outcome.
    EXPECT_EQ(sound.Heard(), Joined({kStartWords, {"port", "3"}, Repeated(kProbeWords, 3),
                                     {"radiofound", "3", "speed", "3", "8", "4", "0", "0", "baud", "delay"},
                                     {"delay", "cfuep"}}));
    std::vector<std::string> expected = {"com=3", "speed=38400"};
    expected.insert(expected.end(), kOptionLines.begin(), kOptionLines.end());
    EXPECT_EQ(files.files.at("keldar.cfg"), CrLf(expected));
    EXPECT_EQ(f.foundPort, 3);
    EXPECT_EQ(f.foundSpeed, 38400);
    EXPECT_TRUE(console.complaints.empty());
}

TEST_F(FinderTest, TriesEveryPortThatExistsAtEverySpeedAndSaysNothingFound) {
    ports.OnlyThesePortsExist({1, 256});
    WithKeldarConfig();
    const std::string before = files.files.at("keldar.cfg");

    EXPECT_EQ(Run(), 1);

    EXPECT_EQ(console.printed,
              "*** Rigseek V3.5d ***\nCom: 1 \nCom: 256 \nno radio answered on any port at any speed\n");
    // One open in PortExists and one for each of the eight speeds.
    EXPECT_EQ(ports.At(1).opens, 9);
    EXPECT_EQ(ports.At(256).opens, 9);
    EXPECT_EQ(sound.Heard(), Joined({kStartWords, {"port", "1"}, Repeated(kProbeWords, 8), {"port", "2", "5", "6"},
                                     Repeated(kProbeWords, 8), {"rnf"}}));
    // With scanResult still 0, AnnounceScanResult returns before it reaches UpdateConfiguration,
    // so the file is neither read nor written.
    EXPECT_EQ(files.files.at("keldar.cfg"), before);
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(f.scanResult, 0);
    // The look comes before the check that a port exists, so the 254 missing ports count too: 256
    // looks for the ports, then 2 x 8 for the speeds of the two that exist.
    EXPECT_EQ(console.keyChecks, 256 + 16) << "the keyboard is looked at before every port and every speed";
}

TEST_F(FinderTest, NoPortAtAllSaysNothingFound) {
    ports.OnlyThesePortsExist({0});  // 0 is no port number, so none exists
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(sound.Heard(), Joined({kStartWords, {"rnf"}}));
    EXPECT_EQ(console.printed, "*** Rigseek V3.5d ***\nno radio answered on any port at any speed\n");
}

// The sibling programs' files share the layout; the last present of
// morvin.cfg, keldar.cfg, tasrel.cfg is the one rewritten.
struct SiblingCase {
    std::set<std::string> present;
    std::string rewritten;
};

class SiblingFileTest : public FinderTest, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingFileTest, RewritesOnlyTheLastOfTheFilesPresent) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    for (const std::string& name : GetParam().present) WithKeldarConfig(kOptionLines, name);
    // The files were all written with the same text, so the first one can stand for the old
    // content of each.
    const std::string old = files.files.begin()->second;

    Run();

    for (const std::string& name : GetParam().present) {
        const std::string& now = files.files.at(name);
        // The two new lines take exactly 20 characters: 7 for "com=3" and 13 for "speed=38400",
        // each with its CR LF.
        if (name == GetParam().rewritten) EXPECT_EQ(now.substr(0, 20), "com=3\r\nspeed=38400\r\n") << name;
        else EXPECT_EQ(now, old) << name << " must stay as it was";
    }
    EXPECT_EQ(files.files.size(), GetParam().present.size()) << "no file is created";
    EXPECT_EQ(sound.Heard().back(), "cfuep");
}

// ReadConfigurationLines looks at all three names and lets a later one overwrite an earlier one.
// The pair without keldar.cfg shows that a gap in the list does not end the search.
INSTANTIATE_TEST_SUITE_P(Siblings, SiblingFileTest,
                         ::testing::Values(SiblingCase{{"keldar.cfg", "tasrel.cfg"}, "tasrel.cfg"},
                                           SiblingCase{{"morvin.cfg", "keldar.cfg"}, "keldar.cfg"},
                                           SiblingCase{{"morvin.cfg"}, "morvin.cfg"},
                                           SiblingCase{{"morvin.cfg", "keldar.cfg", "tasrel.cfg"}, "tasrel.cfg"},
                                           SiblingCase{{"morvin.cfg", "tasrel.cfg"}, "tasrel.cfg"}));

TEST_F(FinderTest, KeepsTheNameTheFileWasFoundUnder) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    WithKeldarConfig(kOptionLines, "Keldar.CFG");
    Run();
    // The finder asks for "keldar.cfg" in lower case. One file afterwards means that both the read
    // and the write reached the existing name, instead of a second file being made beside it.
    ASSERT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files.begin()->first, "Keldar.CFG");
    EXPECT_EQ(files.Lines("Keldar.CFG").at(1), "speed=38400");
}

// "q" typed at the n-th look at the keyboard (1: before port 1).
struct StopCase {
    // With port 3 as the sole port, looks 1 to 3 come before ports 1 to 3, and look 4 before
    // 115200, 5 before 57600, 6 before 38400. A stop at look 6 therefore follows two probes.
    int atCheck;
    int key;
    std::vector<int> speedsProbed;
};

class StopTest : public FinderTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, QEndsTheScanSilentlyAndLeavesTheFilesAlone) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    WithKeldarConfig();
    const auto before = files.files;
    // The key is put in during the look that is to find it, so it cannot stop the scan at an
    // earlier one.
    console.onTakeKey = [&](FakeConsole& c) {
        if (c.keyChecks == GetParam().atCheck) c.keys.push_back(GetParam().key);
    };

    EXPECT_EQ(Run(), 1) << "nothing was written";

    EXPECT_EQ(f.scanResult, -1);
    EXPECT_EQ(probeSpeeds, GetParam().speedsProbed);
    int probes = static_cast<int>(GetParam().speedsProbed.size());
    // The cases stop either at look 1, before a port has been named, or at look 4 and later, when
    // "port" and "3" have been said.
    const Names portWords = GetParam().atCheck > 1 ? Names{"port", "3"} : Names{};
    EXPECT_EQ(sound.Heard(), Joined({kStartWords, portWords, Repeated(kProbeWords, probes)})) << "nothing said after q";
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(console.keyChecks, GetParam().atCheck) << "the scan ends at the key";
}

INSTANTIATE_TEST_SUITE_P(Keys, StopTest,
                         ::testing::Values(StopCase{1, 'q', {}},                  // before port 1
                                           StopCase{4, 'q', {}},                  // before port 3's first speed
                                           StopCase{6, 'q', {115200, 57600}},     // before the 38400 probe
                                           StopCase{6, 'Q', {115200, 57600}}));   // Caps Lock on

// There is no configuration file here, so the run goes on to create one. What matters is that a
// scan with other keys typed still reaches the radio.
TEST_F(FinderTest, OtherKeysDoNotStopTheScan) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    console.keys = {'x', ' ', 27, 'w'};
    Run();
    EXPECT_EQ(f.scanResult, 1);
}

TEST_F(FinderTest, AThreeDigitPortIsWrittenWholeAndReadBackByKeldar) {
    ports.OnlyThesePortsExist({100});
    RadioOn(100, 9600);
    WithKeldarConfig();

    Run();

    EXPECT_EQ(files.Lines("keldar.cfg").at(0), "com=100");
    Names heard = sound.Heard();
    // The result takes 13 words here, because SayCharacters says the port and the speed digit by
    // digit.
    Names said(heard.end() - 13, heard.end());
    EXPECT_EQ(said, (Names{"radiofound", "1", "0", "0", "speed", "9", "6", "0", "0", "baud", "delay", "delay",
                           "cfuep"}));
    FakeSerialPorts unusedPorts;
    Panel keldar(Services{&unusedPorts, &sound, nullptr, &files, nullptr});
    ASSERT_EQ(ReadConfiguration(keldar), 0);
    EXPECT_EQ(keldar.config.comPort, 100);
    EXPECT_EQ(keldar.config.baudRate, 9600);
    EXPECT_EQ(keldar.settings.txPower, 100);
    EXPECT_TRUE(keldar.config.traceEnabled);
}

// What a port sends back to ";;;" and to "FA;", and whether that counts as a radio.
struct AnswerCase {
    std::string toEndings;
    std::string toQuery;
    bool found;
};

class AnswerTest : public FinderTest, public ::testing::WithParamInterface<AnswerCase> {};

// AnswerOn ignores the line speed, so a reply that counts is accepted at the first speed tried,
// 115200. One that does not count is asked for at all eight, and replyText then holds the last of
// them.
TEST_P(AnswerTest, AnAnswerHoldingFaAnywhereIsARadio) {
    ports.OnlyThesePortsExist({5});
    AnswerOn(5, GetParam().toEndings, GetParam().toQuery);
    Run();
    EXPECT_EQ(f.scanResult, GetParam().found ? 1 : 0) << "reply: " << f.replyText;
    if (GetParam().found) {
        EXPECT_EQ(f.foundSpeed, 115200);
        EXPECT_EQ(f.foundPort, 5);
    }
}

// The answers to ";;;" and "FA;" are read together, so the first case yields "?;FA014250000;". A
// ";" before the letters does not end the read. Noise with a NUL in it, given with its length,
// must not hide the answer behind it. For a bare "FA" the read runs into its timeout, yet the
// probe still succeeds, as it looks for the letters alone.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
                         ::testing::Values(AnswerCase{"?;", "FA014250000;", true},
                                           AnswerCase{"", std::string("\xff\x80\x00", 3) + "FA014250000;", true},
                                           AnswerCase{"", "FA007074000;", true},
                                           AnswerCase{"", "FA", true},          // no ";" yet: still an "FA"
                                           AnswerCase{"", "fa014250000;", false},  // letter case counts
                                           AnswerCase{"?;", "?;", false},
                                           AnswerCase{"", "", false}));

// How long one probe of a port takes, by what the port sends after "FA;": the
// read ends at the complete answer, 1000 ms after the latest byte, at 1275 ms
// in all, or at 255 bytes. Each write is followed by the 60 ms pause.
struct ProbeTimingCase {
    // The read itself starts 60 ms after "FA;", once the pause is over. Pieces due earlier are
    // already waiting by then.
    std::vector<std::pair<int, std::string>> sent;  // (ms after "FA;", bytes)
    std::string reply;
    // Measured from the look before the first speed to the look after it, so the pause after ";;;"
    // is included as well as the one after "FA;".
    long long probeMs;
};

class ProbeTimingTest : public FinderTest, public ::testing::WithParamInterface<ProbeTimingCase> {};

TEST_P(ProbeTimingTest, TheReadEndsAsSoonAsItCan) {
    ports.OnlyThesePortsExist({3});
    ports.Attach(3, [this](const std::string& bytes) {
        if (bytes == "FA;")
            for (const auto& [ms, piece] : GetParam().sent) ports.DeliverLater(3, ms, piece);
        return std::string();
    });
    long long probeStart = 0;
    // Looks 1 to 3 belong to ports 1 to 3. The "q" at look 5 ends the scan after a single probe,
    // so the clock after Run still shows the moment that probe ended.
    console.onTakeKey = [&](FakeConsole& c) {
        if (c.keyChecks == 4) probeStart = clock.steadyMs;  // before port 3's first speed
        if (c.keyChecks == 5) c.keys.push_back('q');        // after it
    };

    Run();

    EXPECT_EQ(f.replyText, GetParam().reply);
    EXPECT_EQ(clock.steadyMs - probeStart, GetParam().probeMs);
}

// Longer than the 255 bytes a probe may read, and free of "FA" and ";", so the byte limit alone
// can end the read.
const std::string kNoise(300, '\x80');

// In the last case "FA" arrives at 500 ms. A further 1000 ms would reach to 1500, but the read
// began at 60 and may last 1275, so it ends at 1335, before "0;" comes at 1400. With the first
// pause that makes 60 + 60 + 1275 = 1395 ms. For the lone noise byte at 100 ms the nearer limit is
// 1100, which gives 1160 in all.
INSTANTIATE_TEST_SUITE_P(
    Timings, ProbeTimingTest,
    ::testing::Values(
        // the answer in pieces, then more: the read stops at the ";" and leaves the rest
        ProbeTimingCase{{{100, "?;F"}, {200, "A0142"}, {300, "50000;"}, {400, "ID0670;"}},
                        "?;FA014250000;", 60 + 300},
        ProbeTimingCase{{}, "", 60 + 60 + 1275},                         // silence: the whole allowance
        ProbeTimingCase{{{100, "\xfe"}}, "\xfe", 60 + 100 + 1000},     // noise: 1000 ms after the byte
        ProbeTimingCase{{{60, kNoise}}, kNoise.substr(0, 255), 60 + 60}, // 255 bytes at most
        ProbeTimingCase{{{500, "FA"}, {1400, "0;"}}, "FA", 60 + 60 + 1275}));  // "FA" alone still counts

// The first run of a new operator: no configuration here yet.
TEST_F(FinderTest, WithoutAConfigurationFileKeldarCfgIsCreatedSaidAndPrinted) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);

    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(files.files.size(), 1u);
    // No radio line is added, because hamlibModel is 0 and WithRadioLine returns the text
    // unchanged for an empty line.
    EXPECT_EQ(files.files.at("keldar.cfg"), ConfigurationWithDefaults(3, 38400));
    Names heard = sound.Heard();
    EXPECT_EQ(Names(heard.end() - 5, heard.end()), (Names{"baud", "delay", "delay", "cfgfile", "created"}));
    EXPECT_TRUE(console.complaints.empty());
    const std::string printed = console.printed;
    EXPECT_NE(printed.find("radio found on port 3 at 38400 bit/s\nkeldar.cfg created:\n    com=3\n    speed=38400\n"
                           "    power=100\n"),
              std::string::npos)
        << printed;
    // The printed text names the file that was made, not the siblings that were looked for and not
    // found.
    EXPECT_EQ(printed.find("morvin"), std::string::npos);
    EXPECT_EQ(printed.find("tasrel"), std::string::npos);

    FakeSerialPorts unusedPorts;
    // Collects what keldar's reader has to say about the file, so that its silence can be checked
    // below.
    FakeMessages messages;
    Panel keldar(Services{&unusedPorts, &sound, nullptr, &files, nullptr, &messages});
    ASSERT_EQ(ReadConfiguration(keldar), 0);
    EXPECT_EQ(keldar.config.comPort, 3);
    EXPECT_EQ(keldar.config.baudRate, 38400);
    EXPECT_TRUE(messages.lines.empty()) << "every line of the new file reads as written";
}

TEST_F(FinderTest, AFailedWriteLeavesTheFileSaysNotWrittenAndExits1) {
    struct Case {
        bool present;
        const char* complaint;
    };
    // Both passes use the same Finder. ReadConfigurationLines resets configKind each time, so the
    // second pass takes the create path although the first one had found a file.
    for (Case c : {Case{true, "rigseek: cannot rewrite keldar.cfg ("}, Case{false, "rigseek: cannot create keldar.cfg ("}}) {
        files.files.clear();
        sound.Clear();
        console.complaints.clear();
        ports.OnlyThesePortsExist({3});
        RadioOn(3, 38400);
        if (c.present) WithKeldarConfig();
        const auto before = files.files;
        files.failingWrites = {"keldar.cfg"};

        // The radio is found in both passes. The exit code is still 1, because it tells whether a
        // file was written.
        EXPECT_EQ(RunFinder(f), 1);

        EXPECT_EQ(files.files, before);
        Names heard = sound.Heard();
        EXPECT_EQ(Names(heard.end() - 5, heard.end()), (Names{"baud", "delay", "delay", "cfgfile", "notwritten"}));
        ASSERT_EQ(console.complaints.size(), 1u);
        // Compares the beginning alone, since the reason from LastWriteError follows the bracket.
        EXPECT_EQ(console.complaints[0].rfind(c.complaint, 0), 0u) << console.complaints[0];
    }
}

// A keldar.cfg that is here but cannot be read holds settings rigseek cannot
// see: it is never replaced by a new file.
TEST_F(FinderTest, AKeldarCfgThatCannotBeReadIsLeftAsItIs) {
    struct Case {
        bool notAFile;
        const char* complaint;
    };
    // ReadAll gives nothing in either case, so configKind stays 0 and the finder turns to
    // CreateConfiguration. The status from ReadHead then stops it, because it is not Missing, and
    // also picks the wording of the complaint.
    for (Case c : {Case{false, "rigseek: keldar.cfg is here but cannot be read (check its owner and permissions); "
                               "it is left as it is"},
                   Case{true, "rigseek: keldar.cfg is here but is not a plain file; it is left as it is"}}) {
        // Assigns into the same object, because the Finder holds a reference to it. This also
        // clears the unreadable mark left by the first pass.
        files = FakeFiles();
        sound.Clear();
        console.complaints.clear();
        ports.OnlyThesePortsExist({3});
        RadioOn(3, 38400);
        WithKeldarConfig();
        (c.notAFile ? files.notFiles : files.unreadable).insert("keldar.cfg");
        const auto before = files.files;

        EXPECT_EQ(RunFinder(f), 1);

        EXPECT_EQ(files.files, before);
        Names heard = sound.Heard();
        EXPECT_EQ(Names(heard.end() - 3, heard.end()), (Names{"delay", "cfgfile", "notwritten"}));
        EXPECT_EQ(console.complaints, (std::vector<std::string>{c.complaint}));
    }
}

TEST_F(FinderTest, EveryOptionLineStaysOnItsLineEmptyOnesIncluded) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    std::vector<std::string> options = kOptionLines;
    options[2] = "";  // line 5, the tuner state
    options[5] = "";  // line 8
    options.push_back("");  // line 15 empty
    options.push_back("morvin's line 16, longer than keldar reads");
    WithKeldarConfig(options);
    // Two characters go, the CR and the LF. The rewrite puts them back, so the expected text has a
    // line end after the last line as well.
    files.files["keldar.cfg"].pop_back();  // the last line without its line end
    files.files["keldar.cfg"].pop_back();

    Run();

    std::vector<std::string> expected = {"com=3", "speed=38400"};
    expected.insert(expected.end(), options.begin(), options.end());
    EXPECT_EQ(files.files.at("keldar.cfg"), CrLf(expected));
    FakeSerialPorts unusedPorts;
    Panel keldar(Services{&unusedPorts, &sound, nullptr, &files, nullptr});
    ASSERT_EQ(ReadConfiguration(keldar), 0);
    EXPECT_EQ(keldar.config.tunerState, TunerState::Off);  // the empty line takes the example's value
    EXPECT_EQ(keldar.config.configLinesNotRead, (std::vector<int>{5, 8}));
    EXPECT_EQ(keldar.config.relayPort, 0);
    EXPECT_TRUE(keldar.config.traceEnabled) << "line 14 is still line 14";
    EXPECT_EQ(keldar.config.shift70cm, "5000");
}

// keldar reads only the head of a long line; rigseek must not cut the rest off.
TEST_F(FinderTest, ALongLineComesBackWhole) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    std::vector<std::string> options = kOptionLines;
    options.push_back("notes: " + std::string(400, 'n'));
    WithKeldarConfig(options);

    Run();

    EXPECT_EQ(files.Lines("keldar.cfg").at(14), options.back());
}

TEST_F(FinderTest, TheNetworkEndpointLineIsKeptAndReadBack) {
    ports.OnlyThesePortsExist({3});
    RadioOn(3, 38400);
    std::vector<std::string> options = kOptionLines;
    options.push_back("rigctld=0.0.0.0:4532");
    WithKeldarConfig(options);

    Run();

    // The finder copies each line from the third on without interpreting it, so an option it knows
    // nothing about survives the rewrite.
    std::vector<std::string> expected = {"com=3", "speed=38400"};
    expected.insert(expected.end(), options.begin(), options.end());
    EXPECT_EQ(files.files.at("keldar.cfg"), CrLf(expected));
    FakeSerialPorts unusedPorts;
    Panel keldar(Services{&unusedPorts, &sound, nullptr, &files, nullptr});
    ASSERT_EQ(ReadConfiguration(keldar), 0);
    EXPECT_EQ(keldar.config.rigctldAddress, "0.0.0.0");
    EXPECT_EQ(keldar.config.rigctldPort, 4532);
}

TEST_F(FinderTest, LoneCrAndLfLineEndsComeBackAsCrLf) {
    // A lone CR and a lone LF each end a line, and the two LFs in a row leave an empty line that
    // must be kept. Port and speed replace the first two lines by position, whatever those hold.
    EXPECT_EQ(RewrittenConfiguration(SplitLines("com=7\nspeed=9600\rpower=50\n\ntrace=1"), 12, 4800),
              "com=12\r\nspeed=4800\r\npower=50\r\n\r\ntrace=1\r\n");
    // With fewer than two old lines there is nothing to copy, and a single line is dropped as the
    // place of "com=".
    EXPECT_EQ(RewrittenConfiguration({}, 1, 1200), "com=1\r\nspeed=1200\r\n");
    EXPECT_EQ(RewrittenConfiguration({"only line"}, 2, 2400), "com=2\r\nspeed=2400\r\n");
}

}  // namespace

namespace {

// Runs the same scan with each speed tried through a rigctld. Both the model and the service must
// be set, or TrySpeed falls back to the plain CAT probe. Whether port 3 exists is still asked of
// the ordinary ports.
class HamlibFinderTest : public FinderTest {
protected:
    FakeRigctld rigctld;
    void SetUp() override {
        // This override replaces the base one, so it must call it, or the ports and the sound
        // would be left without the clock.
        FinderTest::SetUp();
        rigctld.clock = &clock;
        // Fourth in kProbeSpeeds, so three trials fail before the one that succeeds.
        rigctld.radioSpeed = 19200;
        f.hamlibModel = 1035;
        f.rigctld = &rigctld;
        ports.OnlyThesePortsExist({3});
    }
};

TEST_F(HamlibFinderTest, FindsThePortAndSpeedThroughRigctldAndWritesTheRadioLine) {
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(files.files.at("keldar.cfg"),
              WithRadioLine(ConfigurationWithDefaults(3, 19200), "radio=hamlib:1035"));
    // A file without a radio line gets it at the end, right after the last default line.
    EXPECT_NE(files.files.at("keldar.cfg").find("trace=0\r\nradio=hamlib:1035\r\n"), std::string::npos);
    const std::vector<std::string> tried(rigctld.log.begin(), rigctld.log.end());
    // The first speed and the one that answers are each started exactly once, so neither a failed
    // nor a successful trial is repeated.
    EXPECT_EQ(std::count(tried.begin(), tried.end(), "start 1035 3 115200"), 1);
    EXPECT_EQ(std::count(tried.begin(), tried.end(), "start 1035 3 19200"), 1);
    EXPECT_FALSE(rigctld.DaemonRunning());  // each trial ends its daemon
}

TEST_F(HamlibFinderTest, AnExistingRadioLineIsReplacedAndTheOthersKept) {
    files.files["keldar.cfg"] = CrLf({"com=1", "speed=4800", "RADIO=cat", "relay=5"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(files.files.at("keldar.cfg"), CrLf({"com=3", "speed=19200", "radio=hamlib:1035", "relay=5"}));
}

TEST(RadioLineTextTest, IsAddedOnceOrReplacesTheOldOne) {
    EXPECT_EQ(WithRadioLine("a\r\n", ""), "a\r\n");
    EXPECT_EQ(WithRadioLine("a\r\n", "radio=hamlib:1"), "a\r\nradio=hamlib:1\r\n");
    // A blank before the word does not hide a radio line. The first one is replaced where it
    // stands and the later one dropped, so the result holds exactly one.
    EXPECT_EQ(WithRadioLine("a\r\n radio=x\r\nb\r\nradio=y\r\n", "radio=hamlib:1"), "a\r\nradio=hamlib:1\r\nb\r\n");
}

}  // namespace
