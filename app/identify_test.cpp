// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/identify.h"

#include <algorithm>

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Helpers that pick the commands of identification out of everything the panel has sent.
class IdentifyTest : public RadioFixture {
protected:
    // The commands identification sent, from the "ID;" query on.
    Lines IdentificationTraffic() {
        Lines sent = Sent();
        // Drops what went out before the first "ID;". If none was sent the result is empty.
        auto id = std::find(sent.begin(), sent.end(), "ID;");
        return Lines(id, sent.end());
    }
    bool WasSent(const std::string& command) {
        Lines sent = Sent();
        return std::find(sent.begin(), sent.end(), command) != sent.end();
    }
    // "EX" commands set the radio's menus; here they are the repeater shifts from
    // ProgramShiftMenus.
    Lines MenuCommands() {
        Lines out;
        for (const auto& c : IdentificationTraffic())
            if (c.rfind("EX", 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(IdentifyTest, ShiftMenusByModel) {
    struct Case { int model; std::string shift70cm; Lines menus; };
    // The same shift takes a different form by model: 100 ends the 670's command as 0100 and the
    // 241's as 1. Model 999 has no row, so it gets no menu commands.
    const Case cases[] = {
        {670, "5000", {"EX0800100;", "EX0810500;", "EX0820600;", "EX0835000;"}},
        {570, "500", {"EX0800100;", "EX0810500;", "EX0820600;", "EX0830500;"}},
        {650, "5000", {"EX09040100;"}},
        {241, "5000", {"EX050001;"}},
        {999, "5000", {}},
    };
    for (const Case& c : cases) {
        Restart();
        WithRadio(c.model);
        config.lines[8] = "10m=  -100";
        // The 570 is given a 3-digit shift, which must go out padded: 500 becomes 0500, while 5000
        // fills the four places by itself.
        config.lines[11] = c.shift70cm.size() == 4 ? "70cm= +5000" : "70cm= +500";
        Start();
        Connect();
        EXPECT_EQ(MenuCommands(), c.menus) << c.model;
    }
}

TEST_F(IdentifyTest, WholeShiftTextsKeepTheirBlanks) {
    WithRadio(800);
    config.lines[8] = "10m=  + 60";
    config.lines[9] = "6m=  -1  ";
    Start();
    Connect();
    // After the sign come " 60" and "1  ". Both are sent with their blanks, three characters each;
    // trimming them would shorten the command.
    EXPECT_EQ(MenuCommands(), (Lines{"EX0103180 60;", "EX01031901  ;"}));
}

// What only some radios take waits for the answer to "ID", and then goes in that radio's form.
TEST_F(IdentifyTest, ModelFormsFollowTheIdAnswer) {
    struct Case {
        int model;
        Lines first;  // what follows "ID;" and the transmit state query "TX;"
    };
    for (const Case& c : {Case{670, {"TX;", "SH014;"}}, Case{650, {"TX;", "SH0114;"}},
                          Case{681, {"TX;", "VS0;", "SH0014;"}}, Case{462, {"TX;", "VS0;", "SH014;"}}}) {
        Restart();
        WithRadio(c.model);
        Start();
        Connect();
        Lines traffic = IdentificationTraffic();
        // Makes sure there is enough traffic for the range below, which starts after "ID;" and
        // would otherwise run past the end.
        ASSERT_GT(traffic.size(), c.first.size());
        EXPECT_EQ(Lines(traffic.begin() + 1, traffic.begin() + 1 + c.first.size()), c.first) << c.model;
        // The contour reset also differs in form: four digits for the 462, six for the others.
        bool contourOff = std::find(traffic.begin(), traffic.end(),
                                    c.model == 462 ? "CO0000;" : "CO000000;") != traffic.end();
        EXPECT_TRUE(contourOff) << c.model;
    }
}

TEST_F(IdentifyTest, The670IsBroughtIntoAKnownState) {
    WithRadio(670);
    Start();
    Connect();
    Lines traffic = IdentificationTraffic();
    // A first start: the radio's mode is asked and kept, the band taken from the radio.
    Lines expected = {"ID;", "TX;", "SH014;", "EX0800100;", "EX0810500;", "EX0820600;", "EX0835000;", "MD0;", "MD01;",
                      "NA00;", "SH014;", "FA007100000;",
                      "RA00;", "NB00;", "CO011200;", "CO000000;", "CO020000;", "PC100;", "GT0;", "AG0;", "ML0;", "ML1;",
                      "PR0;", "NR00;", "AC000;", "NR0;", "VX;", "BI;", "FT;", "PA00;"};
    EXPECT_EQ(traffic, expected);
    EXPECT_EQ(p.link.radioId, 670);
    EXPECT_FALSE(p.link.radioOwnSwap);
    EXPECT_FALSE(p.settings.preampOn);
    EXPECT_EQ(sound.Heard(), (Lines{"keldar", "3", "point", "5", "7", "point", "1", "mhz", "lsb",
                                    "preamp", "off", "connected"}));
}

// A radio left transmitting is unkeyed before anything else is programmed, and the
// operator hears it before "connected".
TEST_F(IdentifyTest, ARadioFoundTransmittingIsUnkeyedFirst) {
    for (const char* keyed : {"TX1;", "TX2;"}) {
        Restart();
        WithRadio(670);
        radio->Receive("TX1;");
        Start();
        // Leaves only the traffic from the connection on in the record.
        ports.At(kRadioPort).written.clear();
        // The radio's own answer stands in for one keyed at its microphone.
        if (std::string(keyed) == "TX2;") ports.Attach(kRadioPort, [this](const std::string& bytes) {
            return bytes == "TX;" ? std::string("TX2;") : radio->Receive(bytes);
        });
        Connect();
        Lines traffic = IdentificationTraffic();
        ASSERT_GE(traffic.size(), 3u) << keyed;
        EXPECT_EQ(Lines(traffic.begin(), traffic.begin() + 3), (Lines{"ID;", "TX;", "TX0;"})) << keyed;
        const Lines words = Words();
        const Lines txOff = {"tx", "off"};
        // Looks for the two words side by side, as either might also occur alone.
        auto off = std::search(words.begin(), words.end(), txOff.begin(), txOff.end());
        auto connected = std::find(words.begin(), words.end(), "connected");
        EXPECT_NE(off, words.end()) << keyed;
        EXPECT_LT(off, connected) << keyed;
        EXPECT_NE(Told().find("the radio was transmitting when keldar connected"), std::string::npos) << keyed;
    }
    // Asked directly, because the port handler of the last round would still answer "TX2;". That
    // radio was keyed with "TX1;", so "TX0;" shows the unkeying reached it.
    EXPECT_EQ(radio->Receive("TX;"), "TX0;");
}

TEST_F(IdentifyTest, StatesReadBackFromTheRadio) {
    WithRadio(670);
    radio->Receive("GT03;AG0123;ML0001;ML1077;PR01;NR01;VX1;BI1;");
    Start();
    Connect();
    EXPECT_EQ(p.settings.agcMode, 3);
    EXPECT_EQ(p.settings.afGain, 123);
    EXPECT_TRUE(p.settings.monitorOn);
    EXPECT_EQ(p.settings.monitorLevel, "077");
    EXPECT_TRUE(p.settings.processorOn);
    // The saved state (off) is set before the read-back, in the set form "NR00".
    EXPECT_EQ(p.settings.noiseReductionState, false);
    EXPECT_EQ(radio->Receive("NR0;"), "NR00;");
    EXPECT_TRUE(p.settings.voxOn);
    EXPECT_TRUE(p.settings.breakInOn);
}

TEST_F(IdentifyTest, SilentRadioLeavesTheDefaults) {
    // Answers only the frequency, so the panel connects but learns nothing else.
    ports.Attach(kRadioPort, [](const std::string& bytes) { return bytes == "FA;" ? "FA007100000;" : ""; });
    Start();
    Connect();
    EXPECT_EQ(p.link.radioId, 0);
    EXPECT_EQ(p.settings.agcMode, 2);
    EXPECT_EQ(p.settings.afGain, 80);
    EXPECT_EQ(p.settings.noiseReductionState, std::nullopt);
    EXPECT_EQ(p.settings.monitorLevel, "050");
    EXPECT_TRUE(WasSent("AG0080;"));
    EXPECT_TRUE(WasSent("PR0;"));
    EXPECT_EQ(MenuCommands(), Lines{});
    // The operator hears, not only reads, that the panel guesses what radio it drives.
    const Lines heard = sound.Heard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "noid"), heard.end());
    EXPECT_NE(Told().find("the radio did not say its ID"), std::string::npos) << Told();
}

TEST_F(IdentifyTest, The241AnswersAs310AndHasNoProcessor) {
    WithRadio(241);
    Start();
    Connect();
    EXPECT_EQ(p.link.radioId, 241);
    EXPECT_FALSE(WasSent("PR0;"));
    EXPECT_FALSE(WasSent("PR;"));
    EXPECT_TRUE(WasSent("FA07100000;"));  // its frequency field has 8 digits
}

TEST_F(IdentifyTest, ProcessorQueryFormByModel) {
    struct Case { int model; const char* on; const char* query; };
    for (Case c : {Case{462, "PR01;", "PR0;"}, Case{362, "PR1;", "PR;"}, Case{570, "PR01;", "PR0;"}}) {
        Restart();
        WithRadio(c.model);
        radio->Receive(c.on);  // the operator left the processor on
        Start();
        Connect();
        EXPECT_TRUE(WasSent(c.query)) << c.model;
        EXPECT_TRUE(p.settings.processorOn) << c.model;
    }
}

TEST_F(IdentifyTest, OwnVfoSwapRadios) {
    for (int model : {681, 682}) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        EXPECT_TRUE(p.link.radioOwnSwap) << model;
    }
}

TEST_F(IdentifyTest, TunerCommandFollowsTheConfiguredState) {
    for (auto [state, command] : {std::pair{0, "AC001;"}, std::pair{1, "AC000;"}, std::pair{2, "AC001;"},
                                  std::pair{3, "AC000;"}}) {
        Restart();
        WithRadio(670);
        config.lines[4] = "tune" + std::to_string(state);
        Start();
        Connect();
        EXPECT_TRUE(WasSent(command)) << state;
        EXPECT_FALSE(p.settings.tunerEnabled);
    }
}

TEST_F(IdentifyTest, NarrowFmBandSwitchesTheShiftOffSilentlyAndSetsNoTone) {
    WithRadio(670);
    files.files["keldar.cfg"] = config.Text();
    StartPanel(p);
    std::string saved = *files.ReadAll("savmem.dat");
    saved.replace(saved.find(" 4"), 2, " <");  // band 12, narrow FM, record head "0"
    files.files["savmem.dat"] = saved;
    Restart();
    ClearRecords();
    Start();
    Connect();
    EXPECT_TRUE(WasSent("OS00;"));
    Lines traffic = IdentificationTraffic();
    EXPECT_EQ(std::count_if(traffic.begin(), traffic.end(), [](const std::string& c) { return c.rfind("CN", 0) == 0 || c.rfind("CT", 0) == 0; }), 0);
    Lines heard = sound.Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "repeater"), 0);
    EXPECT_EQ(p.tuning.shiftSelection, 0);
}

// Left on 2 m with a radio that has it, the panel starts on 40 m with one that has
// not: the radio is never sent a frequency it cannot tune.
TEST_F(IdentifyTest, AStartBandTheRadioLacksGivesWayTo40Metres) {
    WithRadio(670);
    files.files["keldar.cfg"] = config.Text();
    StartPanel(p);
    std::string saved = *files.ReadAll("savmem.dat");
    saved.replace(saved.find(" 4"), 2, " <");  // band 12
    files.files["savmem.dat"] = saved;
    Restart();
    WithRadio(462);
    ClearRecords();
    Start();
    ASSERT_EQ(p.tuning.bandIndex, 12);
    Connect();
    Tick(4);
    EXPECT_EQ(p.tuning.bandIndex, 4);
    EXPECT_EQ(radio->frequencyA(), 7100000);
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
    for (const std::string& command : Sent()) EXPECT_EQ(command.rfind("FA145", 0), std::string::npos) << command;
}

TEST_F(IdentifyTest, RelayPortIsOpenedOnlyWhenConfigured) {
    WithRadio(670);
    config.lines[12] = "relay= 12";
    Start();
    // Start alone must leave the port closed: OpenRelayPort is the last step of IdentifyRadio.
    EXPECT_FALSE(ports.At(12).open);
    Connect();
    EXPECT_TRUE(ports.At(12).open);
    EXPECT_EQ(ports.At(12).stopBits, 2);
    EXPECT_EQ(ports.At(12).readTimeout, -1);

    Restart();
    WithRadio(670);
    config.lines[12] = "relay=0";
    // The first half of the test opened this port, and that count would hide or fake an opening
    // here.
    ports.At(12).opens = 0;
    Start();
    Connect();
    EXPECT_EQ(ports.At(12).opens, 0);
}

// The traffic of identification, from the ID query to the preamp command that
// comes just before "connected".
Lines UpToThePreamp(const Lines& traffic) {
    auto preamp = std::find_if(traffic.begin(), traffic.end(), [](const std::string& c) { return c.rfind("PA0", 0) == 0; });
    return Lines(traffic.begin(), preamp == traffic.end() ? preamp : preamp + 1);
}

TEST_F(IdentifyTest, ARadioAnswering300msLateWithoutDelayRecordingGetsTheSameCommands) {
    WithRadio(670);
    radio->Receive("AG0120;");
    Start();
    Connect();
    const Lines prompt = UpToThePreamp(IdentificationTraffic());

    Restart();
    files.files.erase("savmem.dat");  // a first start again
    WithRadio(670);
    radio->Receive("AG0120;");
    ports.At(kRadioPort).answerDelayMs = 300;
    sound.missing.insert("wave/delay.wav");
    Start();
    for (int i = 0; i < 400 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_EQ(UpToThePreamp(IdentificationTraffic()), prompt);
    EXPECT_FALSE(WasSent("AG0080;"));
    EXPECT_EQ(p.settings.afGain, 120);
    EXPECT_EQ(sound.Heard().back(), "connected");
}

}  // namespace

namespace {

// A configured power above what the radio takes is its maximum: "PC" never carries
// more, the P key reads it back and its steps stop there.
TEST_F(IdentifyTest, PowerAboveTheRadiosMaximumIsItsMaximumAndSaidOnce) {
    struct Case {
        int model;
        const char* line;
        const char* sent;
        int ceiling;
        bool told;
    };
    const Case cases[] = {
        {670, "power=999", "PC100;", 100, true},
        {670, "power=150", "PC100;", 100, true},
        {670, "power=100", "PC100;", 100, false},
        {670, "power=50", "PC050;", 50, false},
        {682, "power=999", "PC200;", 200, false},  // 200 W at reading, which this radio takes
        {682, "power=150", "PC150;", 150, false},
    };
    for (const Case& c : cases) {
        Restart();
        messages.lines.clear();
        WithRadio(c.model);
        config.lines[2] = c.line;
        Start();
        Connect();
        EXPECT_TRUE(WasSent(c.sent)) << c.model << " " << c.line;
        EXPECT_EQ(p.config.txPowerConfigured, c.ceiling) << c.line;
        EXPECT_EQ(Told().find("is more than this radio takes") != std::string::npos, c.told) << Told();
        for (const std::string& command : Sent()) {
            if (command.rfind("PC", 0) != 0) continue;
            EXPECT_LE(std::stoi(command.substr(2, 3)), c.ceiling) << command;
        }
    }
}

}  // namespace

namespace {

// Identification runs on the loop: while it waits for a radio that leaves half of
// its queries unanswered, the panel answers the operator and the other programs.
class IdentifyingTest : public IdentifyTest {
protected:
    FakeNetwork network;

    // Started against a 670 that never answers these queries, and ticked until
    // identification waits for the first of its read-backs; records cleared.
    void StartIdentifyingASlowRadio() {
        p.io.network = &network;
        config.lines.push_back("rigctld=4532");
        WithRadio(670);
        for (const char* query : {"TX", "GT0", "ML0", "PR0", "VX", "FT"}) radio->IgnoreQuery(query);
        Start();
        for (int i = 0; i < 20 && !WasSent("GT0;"); ++i) Tick();
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Identifying);
        ClearRecords();
    }
    bool WasSaid(const std::string& word) {
        const Lines words = Words();
        return std::find(words.begin(), words.end(), word) != words.end();
    }
    std::string Ask(int client, const std::string& lines) {
        network.Write(client, lines);
        Tick(4);
        return network.Take(client);
    }
    // Ticks until the port is open again after a loss.
    void TickUntilReopened() {
        for (int i = 0; i < 40 && p.link.linkPhase == LinkPhase::Closed; ++i) Tick();
        ASSERT_NE(p.link.linkPhase, LinkPhase::Closed);
    }
    // The connected radio's line goes and comes back: the radio is being identified
    // anew, up to its read-backs.
    void LoseTheLineUntilIdentifyingAgain() {
        ports.HangUp(kRadioPort);
        Tick();
        TickUntilReopened();
        for (int i = 0; i < 20 && !WasSent("GT0;"); ++i) Tick();
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Identifying);
    }
};

TEST_F(IdentifyingTest, KeysAreAnsweredAtOnceAndIdentificationGoesOn) {
    StartIdentifyingASlowRadio();
    for (int key : std::initializer_list<int>{'F', 'J', 'M', 'B', vk::Right, vk::Space, vk::Digit(7), vk::F10}) {
        sound.Clear();
        const long long before = clock.steadyMs;
        Press(key);
        EXPECT_EQ(clock.steadyMs, before) << key;
        EXPECT_EQ(sound.Heard(), Lines{"nc"}) << key;
    }
    EXPECT_FALSE(WasSent("TX1;"));
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Identifying);
    Connect();
    for (const char* query : {"ML0;", "ML1;", "PR0;", "NR0;", "VX;", "BI;", "FT;"}) EXPECT_TRUE(WasSent(query)) << query;
    EXPECT_EQ(Words().back(), "connected");
}

TEST_F(IdentifyingTest, ProgramsAreServedWhileTheRadioIsIdentified) {
    StartIdentifyingASlowRadio();
    const int client = network.Connect();
    network.Write(client, "\\chk_vfo\n");
    const long long before = clock.steadyMs;
    OnWindowEvent(p, {EventKind::Input, 0});
    EXPECT_EQ(network.Take(client), "0\n");  // answered without the radio, and at once
    EXPECT_EQ(clock.steadyMs, before);
    // What needs the radio is told at once that it is not there yet, as before the
    // connection; once identified, the radio answers it.
    network.Write(client, "f\n");
    OnWindowEvent(p, {EventKind::Input, 0});
    EXPECT_EQ(network.Take(client), "RPRT -6\n");
    EXPECT_EQ(clock.steadyMs, before);
    Connect();
    EXPECT_EQ(Ask(client, "f\n"), "7100000\n");
}

// The relay stays open over a reconnection: its program is answered while the
// radio is identified anew, between identification's own queries.
TEST_F(IdentifyingTest, TheRelayedProgramIsServedWhileTheRadioIsIdentifiedAgain) {
    config.lines[12] = "relay= 12";
    StartIdentifyingASlowRadio();
    Connect();
    LoseTheLineUntilIdentifyingAgain();
    ports.At(12).written.clear();
    ports.Deliver(12, "FA;");
    for (int i = 0; i < 20 && ports.At(12).written.empty(); ++i) Tick();
    EXPECT_EQ(ports.At(12).written, "FA007100000;");
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Identifying);
    Connect();
    EXPECT_EQ(Words().back(), "off");  // a reconnection: "connected" came first
}

TEST_F(IdentifyingTest, QQuitsAndIdentificationGoesNoFurther) {
    StartIdentifyingASlowRadio();
    Press('Q');
    EXPECT_EQ(p.runFlag, 0);
    EXPECT_EQ(Words(), Lines{"quit"});
    const long long before = clock.steadyMs;
    EXPECT_TRUE(StopPanel(p));
    EXPECT_LE(clock.steadyMs - before, 1000);  // the read-back in flight, no more
    for (const char* query : {"AG0;", "ML0;", "FT;"}) EXPECT_FALSE(WasSent(query)) << query;
    EXPECT_FALSE(WasSaid("connected"));
}

// A line lost while the radio is being identified ends identification: nothing of
// it is sent after the loss, and the port's reopening identifies the radio anew,
// from its ID, with the sentence of a first connection or of a reconnection.
TEST_F(IdentifyingTest, ALineLostMidwayEndsItAndTheReopeningStartsAgain) {
    struct Case {
        bool connectedBefore;
        Lines sentenceEnd;
    };
    for (const Case& c : {Case{false, {"lsb", "preamp", "off", "connected"}},
                          Case{true, {"7", "point", "1", "mhz", "lsb", "preamp", "off"}}}) {
        Restart();
        StartIdentifyingASlowRadio();
        if (c.connectedBefore) {
            Connect();
            LoseTheLineUntilIdentifyingAgain();
            ClearRecords();
        }
        ports.HangUp(kRadioPort);
        Tick();
        EXPECT_EQ(p.link.linkPhase, LinkPhase::Closed);
        EXPECT_EQ(Words(), Lines{"nc"});
        TickUntilReopened();
        for (const char* query : {"AG0;", "ML0;", "FT;"}) EXPECT_FALSE(WasSent(query)) << query;
        ASSERT_FALSE(WasSaid("connected"));
        Connect();
        ASSERT_TRUE(WasSent("ID;")) << c.connectedBefore;
        EXPECT_TRUE(WasSent("FT;")) << c.connectedBefore;
        const Lines words = Words();
        ASSERT_GE(words.size(), c.sentenceEnd.size());
        EXPECT_EQ(Lines(words.end() - c.sentenceEnd.size(), words.end()), c.sentenceEnd) << c.connectedBefore;
        EXPECT_EQ(std::count(words.begin(), words.end(), "connected"), 1) << c.connectedBefore;
    }
}

}  // namespace
