// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/cat.h"

#include "panel/panel.h"
#include "link/exchange.h"
#include "link/trace.h"
#include "tests/support/panel_fixture.h"

namespace {

class CatTest : public PanelFixture {
protected:
    void SetUp() override { OpenRadioPort(); }
    void EnableTrace() {
        p.config.traceEnabled = true;
        p.trace.traceFile = files.CreateLineFile("debug.dat");
    }
    std::vector<std::string> Trace() { return files.Lines("debug.dat"); }
    // Asks the radio and runs the port until the answer (or its deadline) has come:
    // what the continuation was given.
    std::string Ask(const std::string& command) {
        // The marker tells a continuation that was never called from one called with an empty
        // answer, which is how a lost or unanswered query ends.
        std::string given = "<never told>";
        AskRadio(p, command, [&given](Panel&, const std::string& answer) { given = answer; });
        // Runs until nothing is in flight, waiting or ended but untold, so the lambda's reference
        // to the local string is no longer used when Ask returns.
        FinishExchanges(p);
        return given;
    }
};

TEST_F(CatTest, FrequencySettingsByModelAndVfo) {
    struct Case { int radio; int vfoB; std::string command; std::string sent; };
    // Ids 462 and 241 take eight digits, so one leading zero goes: 014074000 becomes 14074000.
    // With VFO B active, FA becomes FB as well, while a command that already says FB keeps its
    // letters.
    const Case cases[] = {
        {570, 0, "FA014074000", "FA014074000;"},
        {462, 0, "FA014074000", "FA14074000;"},
        {462, 0, "FB014074000", "FB14074000;"},
        // Eight digits cannot hold 145 MHz: cut, it would tune 45 MHz; whole, the radio refuses it.
        {362, 0, "FA145000000", "FA145000000;"},
        {241, 1, "FA007100000", "FB07100000;"},
        {670, 1, "FA007100000", "FB007100000;"},
        {0, 1, "FB007100000", "FB007100000;"},
    };
    for (const Case& c : cases) {
        p.link.radioId = c.radio;
        p.tuning.vfoBActive = c.vfoB;
        ports.At(3).written.clear();
        SendRadio(p, c.command);
        EXPECT_EQ(ports.At(3).written, c.sent) << c.radio << " " << c.command;
    }
}

// The count the radio's own answers showed wins over the table's.
TEST_F(CatTest, FrequencySettingsInTheDigitsTheRadioAnswersWith) {
    struct Case { int radio; int learned; std::string sent; };
    // A learned count of 0 means none yet, and the model's own count is used: eight for 462, nine
    // for 570.
    for (Case c : {Case{462, 9, "FA014074000;"}, Case{570, 8, "FA14074000;"}, Case{1234, 8, "FA14074000;"},
                   Case{462, 0, "FA14074000;"}, Case{570, 0, "FA014074000;"}}) {
        p.link.radioId = c.radio;
        p.link.frequencyDigits = c.learned;
        ports.At(3).written.clear();
        SendRadio(p, "FA014074000");
        EXPECT_EQ(ports.At(3).written, c.sent) << c.radio << " " << c.learned;
    }
}

TEST_F(CatTest, OtherCommandsAreNeverRewritten) {
    for (int radio : {0, 241, 362, 462, 570}) {
        p.link.radioId = radio;
        p.tuning.vfoBActive = true;
        ports.At(3).written.clear();
        for (const char* command : {"ID", "FA", "FAB", "VS0", "MD01"}) SendRadio(p, command);
        // With VFO B active the letters FA still turn into FB, even in "FAB", but no digits are
        // dropped, because what follows is not a nine-digit frequency.
        EXPECT_EQ(ports.At(3).written, "ID;FB;FBB;VS0;MD01;");
    }
}

TEST_F(CatTest, QueriesAreTracedAsSentAndAsReceived) {
    EnableTrace();
    p.link.radioId = 462;
    // The attached radio answers this one query and stays silent to the rest, so the later setting
    // can leave only a TX line.
    ports.Attach(3, [](const std::string& bytes) { return bytes == "FA;" ? std::string("FA14074000;") : ""; });
    EXPECT_EQ(Ask("FA"), "FA14074000;");
    SendRadio(p, "FA014074000");  // a setting: no answer, no RX line
    // The trace holds the bytes as written to the port, so the setting shows with the eight digits
    // of this model and not as the caller gave it.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"TX=FA;", "RX=FA14074000;", "TX=FA14074000;"}));
    EXPECT_TRUE(sound.Heard().empty());  // the link's waits are the clock's, not recordings
}

TEST_F(CatTest, ClosedPortLosesCommandsSilently) {
    p.config.comPort = 0;
    SendRadio(p, "FA007100000");
    // The exchange ends as lost at once, but its continuation is still told, with an empty answer.
    EXPECT_EQ(Ask("FA"), "");
    EXPECT_EQ(ports.At(3).written, "");
}

TEST_F(CatTest, SendFrequencyPadsToNineDigits) {
    struct Case { int hz; const char* sent; };
    for (Case c : {Case{7074000, "FA007074000;"}, Case{14074000, "FA014074000;"}, Case{145500000, "FA145500000;"},
                   Case{1000000, "FA001000000;"}, Case{500000, "FA000500000;"}}) {
        ports.At(3).written.clear();
        p.tuning.frequencyHz = c.hz;
        SendFrequency(p);
        EXPECT_EQ(ports.At(3).written, c.sent);
    }
}

TEST_F(CatTest, StepToWholeKhzMovesUpInUsbAndDownOtherwise) {
    struct Case { int mode; int from; int to; };
    // Mode 2 goes up and modes 1 and 3 go down. A frequency already on a whole kHz moves a full
    // one, 14074000 to 14075000, while one between goes just to the next edge, 7030999 to 7030000.
    for (Case c : {Case{2, 14074000, 14075000}, Case{2, 14074300, 14075000}, Case{1, 7074500, 7074000},
                   Case{1, 7074000, 7073000}, Case{3, 7030999, 7030000}}) {
        ports.At(3).written.clear();
        p.tuning.modeNumber = c.mode;
        p.tuning.frequencyHz = c.from;
        StepToWholeKhz(p);
        EXPECT_EQ(p.tuning.frequencyHz, c.to);
        EXPECT_EQ(ports.At(3).written, FrequencyCommand(c.to) + ";");
    }
}

TEST_F(CatTest, PauseKeepsThePortQuietWhileThePanelGoesOn) {
    sound.lengthMs["delay"] = 500;  // a recording no longer times anything
    const long long start = clock.steadyMs;
    SendRadio(p, "PS1");
    Pause(p);
    // This waits in the queue behind the pause, which is an exchange without bytes that holds the
    // port until its time is up.
    SendRadio(p, "FA007100000");
    EXPECT_EQ(clock.steadyMs, start);  // nothing waited
    EXPECT_EQ(ports.At(3).written, "PS1;");
    // The pause lasts 60 ms: at 59 the command is still held, and one more millisecond lets the
    // next service end the pause and write it.
    clock.Advance(59);
    ServiceExchanges(p);
    EXPECT_EQ(ports.At(3).written, "PS1;");
    clock.Advance(1);
    ServiceExchanges(p);
    EXPECT_EQ(ports.At(3).written, "PS1;FA007100000;");
    EXPECT_TRUE(sound.Heard().empty());
}

TEST_F(CatTest, QueryWaitsForItsOwnAnswerWholeAndLeavesWhatFollows) {
    ports.Attach(3, [](const std::string&) { return std::string(); });
    // What is in the port is read before the query is written, when no exchange is in flight to
    // match it, so it is dropped.
    ports.Deliver(3, "SM0100;");                 // an earlier answer still in the port
    // No ";" has come yet, so these three letters are not an answer, though they match the ones
    // awaited.
    ports.DeliverLater(3, 150, "GT0");
    ports.DeliverLater(3, 300, "3;FA0071");      // its end, and the start of another
    const long long start = clock.steadyMs;
    EXPECT_EQ(Ask("GT0"), "GT03;");  // the earlier answer is nobody's
    EXPECT_EQ(clock.steadyMs - start, 300);
    // The bytes after the answer have no ";" and stay here for the rest to join them.
    EXPECT_EQ(p.link.receivedText, "FA0071");
}

TEST_F(CatTest, QueryNobodyAnswersEndsByTheReadDeadline) {
    ports.Attach(3, [](const std::string&) { return std::string(); });
    // The end time is set once, when the query is written, so stray bytes do not put it off.
    ports.DeliverLater(3, 100, "AG");           // bytes, then nothing more
    const long long start = clock.steadyMs;
    EXPECT_EQ(Ask("AG0"), "");
    // The allowance comes to 1275 ms, counted from the writing of the query and not from the bytes
    // that came at 100.
    EXPECT_EQ(clock.steadyMs - start, 5 * 255);  // the whole allowance for a reply
}

TEST_F(CatTest, AWriteThePortCannotFinishLosesTheLink) {
    // The port now takes fewer bytes than it is given, which the exchange code treats as a lost
    // line: it closes the link and ends the exchange as lost.
    ports.At(3).acceptsWrites = false;
    // Drops what was said while the port was opened, so the text checked below comes from the
    // failed write alone.
    messages.lines.clear();
    SendRadio(p, "FA");
    std::string errors = Told();
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Closed);
    EXPECT_FALSE(ports.At(3).open);
    EXPECT_NE(errors.find("could not be written"), std::string::npos) << errors;
    EXPECT_EQ(sound.Heard(), std::vector<std::string>{"nc"});
}

}  // namespace
