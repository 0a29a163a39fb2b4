// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure the operator would otherwise only read on stderr is also said,
// once, with the stderr line kept.
#include <algorithm>

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Tests here compare both channels, the words spoken and the lines on stderr, since a failure must
// reach each of them and must not be repeated while it lasts.
class FailuresHeardTest : public RadioFixture {
protected:
    // Counts whole words, so expecting 1 catches a failure that is never said as well as one said
    // again and again.
    int Heard(const std::string& word) {
        const Lines heard = sound.Heard();
        return static_cast<int>(std::count(heard.begin(), heard.end(), word));
    }
    // The words after the start-up announcement, without the pauses of the exchanges.
    Lines WordsAfterTheAnnouncement() {
        Lines words = Words();
        auto five = std::find(words.begin(), words.end(), "5");
        // Everything up to the first "5" is taken as the announcement. If there is no "5" the full
        // list comes back, so a changed announcement shows up in the failed comparison.
        return five == words.end() ? words : Lines(five + 1, words.end());
    }
};

TEST_F(FailuresHeardTest, APortThatCannotBeOpenedIsSaidByItsReasonOnce) {
    struct Case {
        PortFault fault;
        const char* word;
    };
    for (Case c : {Case{PortFault::Missing, "portnf"}, Case{PortFault::NoPermission, "portperm"},
                   Case{PortFault::InUse, "portbusy"}, Case{PortFault::Other, "portfail"}}) {
        Restart();
        messages.lines.clear();
        WithRadio(670);
        ports.FailOpening(kRadioPort, "cannot open /dev/ttyUSB0: the reason", c.fault);
        Start();
        Tick(60);  // three seconds of retries, once a second
        // The attempts go on while the word and the line below stay single: retrying must not
        // announce the same failure again.
        EXPECT_GE(ports.At(kRadioPort).openAttempts, 3);
        EXPECT_EQ(WordsAfterTheAnnouncement(), Lines{c.word}) << c.word;
        EXPECT_EQ(messages.lines, Lines{"radio port 3: cannot open /dev/ttyUSB0: the reason"}) << c.word;
    }
}

TEST_F(FailuresHeardTest, ARelayPortThatCannotBeOpenedIsSaid) {
    WithRadio(670);
    config.lines[12] = "relay=5";
    ports.AddFolderEntry(5);
    ports.FailOpening(5, "cannot open com5: busy", PortFault::InUse);
    Start();
    // The relay port is opened in the last step of identification, so the radio has to connect
    // before this failure can happen.
    Connect();
    Tick(40);
    EXPECT_EQ(Heard("relayfail"), 1);
}

// A radio that answers nothing readable is told 5 s after the port opened: line
// noise at another speed, "?;" to everything, or nothing at all.
TEST_F(FailuresHeardTest, AnswersNeverReadableForFiveSecondsAreSaidOnce) {
    struct Case {
        std::string answer;
        const char* word;
        const char* told;
    };
    const Case cases[] = {
        {"\x8f\x13\xf0", "unreadable",
         "nothing readable from the radio on port 3 at 38400 bit/s in 5 seconds: check that line 2 of keldar.cfg is the "
         "radio's CAT speed"},
        {"?;", "unreadable",
         "the radio on port 3 at 38400 bit/s answers only \"?;\" (commands it does not take) in 5 seconds: is it a "
         "Yaesu CAT radio?"},
        {"", "noanswer",
         "no answer from the radio on port 3 at 38400 bit/s in 5 seconds: is the radio on, and is this its port?"},
    };
    for (const Case& c : cases) {
        Restart();
        messages.lines.clear();
        ports.At(kRadioPort) = FakeSerialPorts::Port{};  // no bytes left from the case before
        ports.Attach(kRadioPort, [&c](const std::string&) { return c.answer; });
        Start();
        // At 50 ms a tick this is 4750 ms, still short of the 5 seconds; the next 10 ticks bring
        // it to 5250. The two checks hold the announcement to that half second.
        Tick(95);
        EXPECT_EQ(Heard(c.word), 0) << c.word;
        Tick(10);
        EXPECT_EQ(Heard(c.word), 1) << c.word;
        // Ten more seconds, room for two further waits of 5 seconds, in which nothing may be
        // repeated.
        Tick(200);
        EXPECT_EQ(WordsAfterTheAnnouncement(), Lines{c.word}) << "said once: " << c.word;
        EXPECT_EQ(messages.lines, Lines{c.told});
        EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    }
}

TEST_F(FailuresHeardTest, ARadioThatAnswersSaysNoneOfThem) {
    WithRadio(670);
    Start();
    Connect();
    Tick(200);
    for (const char* word : {"portnf", "portperm", "portbusy", "portfail", "noanswer", "unreadable", "cfgline"})
        EXPECT_EQ(Heard(word), 0) << word;
    EXPECT_EQ(messages.lines, Lines{});
}

TEST_F(FailuresHeardTest, ConfigurationLinesThatCannotBeReadAreSaidByNumberAtStart) {
    WithRadio(670);
    config.lines[2] = "power=lots";
    config.lines[12] = "relay=x";
    Start();
    const Lines words = WordsAfterTheAnnouncement();
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(Lines(words.begin(), words.begin() + 5), (Lines{"cfgline", "3", "cfgline", "1", "3"}));
    EXPECT_EQ(messages.lines.size(), 2u);
}

TEST_F(FailuresHeardTest, ASaveThatFailsAtQuitIsSaid) {
    WithRadio(670);
    Start();
    Connect();
    // Set only now, so that start and connection run with working files and the failure belongs to
    // the save at quit.
    files.failingWrites = {"savmem.dat"};
    sound.Clear();
    EXPECT_FALSE(StopPanel(p));
    EXPECT_EQ(Heard("notsaved"), 1);
    EXPECT_FALSE(messages.lines.empty());
}

}  // namespace
