// SPDX-License-Identifier: GPL-3.0-or-later
// The key chain: each row of the key table as the operator meets it.
#include "keys/events.h"

#include "tests/support/keys_fixture.h"

namespace {

class KeyChainTest : public KeysFixture {
protected:
    void PressAll(const std::vector<int>& keys) {
        for (int key : keys) Press(key);
    }
};

// Relies on the function keys having consecutive codes: F(1) is vk::F1 itself and F(12) is vk::F1
// + 11.
constexpr int F(int n) { return vk::F1 + n - 1; }

// One key sequence and its whole effect: words and sent are compared in full and in order over all
// the keys, while state is inputState after the last one. The numbers are those of the State enum
// behind RunKeyTable, such as 3 for power, 7 for AF gain and 14 for the extended commands.
struct Row {
    const char* name;
    std::vector<int> keys;
    std::vector<std::string> words;
    std::vector<std::string> sent;
    int state;
};

TEST_F(KeyChainTest, KeyTableRows) {
    const std::vector<Row> rows = {
        {"monitor", {F(9)}, {"mon", "on"}, {"ML1050;", "ML0001;"}, 0},
        {"monitor off", {F(9), F(9)}, {"mon", "on", "mon", "off"},
         {"ML1050;", "ML0001;", "ML0000;"}, 0},
        {"notch", {F(5), F(5)}, {"notch", "on", "notch", "off"},
         {"BC01;", "BC00;"}, 0},
        {"contour", {F(6), F(6), F(6)}, {"cod", "cop", "co", "off"},
         {"CO020000;", "CO000001;", "CO000000;", "CO020001;", "CO000000;", "CO020000;"}, 0},
        {"tuner", {F(12), F(12), F(12)}, {"tuner", "on", "tuner", "both", "tuner", "off"},
         {"AC001;", "AC001;", "AC000;"}, 0},
        {"power", {'P'}, {"Power", "1", "0", "0", "watts"}, {}, 3},
        {"rf gain", {'R'}, {"rf", "2", "5", "0"}, {}, 4},
        {"af gain", {'A'}, {"af", "8", "0"}, {}, 7},
        {"width", {'W'}, {"bw", "2", "point", "4", "khz"}, {}, 2},
        {"extended on and off", {'X', 'X'}, {"extcm", "on", "extcm", "off"}, {}, 0},
        {"extended: other keys leave it", {'X', 'Y'}, {"extcm", "on", "extcm", "ended"}, {}, 0},
        {"agc steps", {'X', 'A', 'A', 'A'}, {"extcm", "on", "agc", "mid", "agc", "slow", "agc", "fast"},
         {"GT02;", "GT03;", "GT01;"}, 14},
        {"zero-in outside CW", {'Z'}, {"0", "ok"}, {"FA007099000;"}, 0},
        {"options", {'O'}, {"options", "tuner", "is", "off"}, {}, 0},
        {"level without a function", {'L'}, {"lev"}, {}, 0},
        {"store channel", {'C'}, {"sch"}, {}, 0},
        {"recall channel", {'G'}, {"gch"}, {}, 0},
        {"bank of a channel", {'C', 'B'}, {"sch", "bank"}, {}, 0},
        {"band selection", {'B'}, {"band", "40", "metres"}, {}, 1},
        {"split", {'V'}, {"split"}, {"FT3;", "FB007100000;"}, 0},
        {"split off", {'V', 'V'}, {"split", "split", "off"}, {"FT3;", "FB007100000;", "FT2;", "FA007100000;"}, 0},
        {"digital mode outside FM", {'D'}, {"wrong", "mode"}, {}, 0},
        {"processor outside SSB", {'M', 'M', F(7)}, {"usb", "cw", "na"}, {}, 0},  // sent: the mode changes
        {"quit", {'Q'}, {"quit"}, {"TX0;"}, 0},
    };
    for (const Row& row : rows) {
        StartConnected();
        PressAll(row.keys);
        EXPECT_EQ(Words(), row.words) << row.name;
        if (!row.sent.empty() || row.keys.back() != F(7)) {
            EXPECT_EQ(Sent(), row.sent) << row.name;
        }
        EXPECT_EQ(p.keys.inputState, static_cast<InputState>(row.state)) << row.name;
        Restart();
    }
}

// Zero-in exists on the newer radios only; in CW the older ones hear "na" and get nothing.
TEST_F(KeyChainTest, ZeroInByModel) {
    struct Case {
        int model;
        Lines words;
        Lines sent;
    };
    for (const Case& c : {Case{670, {"0", "ok"}, {"ZI;"}}, Case{681, {"0", "ok"}, {"ZI;"}},
                          Case{462, {"na"}, {}}, Case{241, {"na"}, {}}}) {
        StartConnected(c.model);
        p.tuning.modeNumber = 3;
        Press('Z');
        EXPECT_EQ(Words(), c.words) << c.model;
        EXPECT_EQ(Sent(), c.sent) << c.model;
        Restart();
    }
}

TEST_F(KeyChainTest, HelpTwicePlaysTheWholeKeyListWithoutWaiting) {
    StartConnected();
    PressAll({'H', 'H'});
    ASSERT_EQ(sound.plays.size(), 2u);
    EXPECT_EQ(sound.plays[0].path, "wave/helpkey.wav");
    EXPECT_EQ(sound.plays[1].path, "wave/help.wav");
    EXPECT_FALSE(p.keys.helpKeyPending);
}

// H, then a key: what that key does, and the key itself does nothing.
TEST_F(KeyChainTest, HelpThenAKeySaysWhatItDoes) {
    struct Case { int key; const char* heard; };
    const Case cases[] = {
        {'Q', "keyQ"},           {vk::Space, "keyspace"},  {'P', "keyP"},        {F(1), "keyF1"},
        {F(10), "keyF10"},       {F(12), "keyF12"},        {vk::Digit(7), "keydigits"},
        {vk::Numpad0 + 3, "keydigits"}, {vk::Escape, "keyescape"}, {vk::Up, "keyupdown"},
        {vk::Left, "keyleftright"}, {vk::PageDown, "keypage"}, {vk::Minus, "keyplusminus"},
        {vk::Enter, "keyenter"}, {vk::FullStop, "keypoint"}, {vk::Insert, "keyignored"},
        {'J', "keyJ"},           {'Y', "keyother"},        {vk::Ctrl, "keyctrl"},
        {vk::Backspace, "keybackspace"},        {36, "keyrate"},  // Home
        {0, "keyother"},  // a code no key has
    };
    for (const Case& c : cases) {
        StartConnected();
        PressAll({'H', c.key});
        EXPECT_EQ(Words(), (Lines{"helpkey", c.heard})) << c.key;
        EXPECT_EQ(Sent(), Lines{}) << c.key;
        EXPECT_EQ(p.keys.inputState, InputState::Idle) << c.key;
        EXPECT_TRUE(p.runFlag) << c.key;
        Restart();
    }
}

// "+" on the main row is Shift held with "=": H then "+" explains the plus key
// and tunes nothing, as H then the keypad's "+" does.
TEST_F(KeyChainTest, HelpThenAShiftedKeyExplainsTheKeyNotTheShift) {
    StartConnected();
    const auto frequency = radio->frequencyA();
    Press('H');
    OnWindowEvent(p, {EventKind::KeyDown, vk::Shift});
    OnWindowEvent(p, {EventKind::KeyDown, vk::Plus});
    OnWindowEvent(p, {EventKind::KeyUp, vk::Plus});
    OnWindowEvent(p, {EventKind::KeyUp, vk::Shift});
    EXPECT_EQ(Words().back(), "keyplusminus");
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(radio->frequencyA(), frequency);
    EXPECT_FALSE(p.keys.helpKeyPending);
}

// Help never holds the transmitter on: Space after H while keyed unkeys.
TEST_F(KeyChainTest, HelpWhileTransmittingLetsTheNextKeyUnkey) {
    StartConnected();
    Press(vk::Space);
    ASSERT_TRUE(radio->transmitting());
    Press('H');
    Press(vk::Space);
    EXPECT_FALSE(radio->transmitting());
    EXPECT_FALSE(p.keys.helpKeyPending);
}

// Escape leaves every state and entry and says so; the next key is an ordinary one.
TEST_F(KeyChainTest, EscapeLeavesAnyState) {
    struct Case { const char* name; std::vector<int> keys; int mode; };
    const std::vector<Case> cases = {
        {"power", {'P'}, 2},          {"rf gain", {'R'}, 2},     {"af gain", {'A'}, 2},
        {"width", {'W'}, 2},          {"band", {'B'}, 2},        {"menu number", {'N', '0'}, 2},
        {"menu value", {'N', '0', '3', '1', vk::Enter}, 2},     {"extended", {'X'}, 2},
        {"function level", {F(3), 'L'}, 2}, {"keyer", {'K'}, 2}, {"mic gain", {F(11)}, 2},
        {"frequency entry", {'E', '1', '4'}, 2}, {"channel", {'C', 'B'}, 2}, {"tone", {'I'}, 7},
    };
    for (const Case& c : cases) {
        StartConnected();
        p.tuning.modeNumber = c.mode;
        PressAll(c.keys);
        ClearRecords();
        Press(vk::Escape);
        EXPECT_EQ(Words().back(), "cancel") << c.name;
        EXPECT_EQ(p.keys.inputState, InputState::Idle) << c.name;
        EXPECT_FALSE(p.keys.frequencyEntryActive) << c.name;
        EXPECT_EQ(p.keys.channelAction, ChannelAction::None) << c.name;
        EXPECT_EQ(p.tuning.toneEntryPending, 0) << c.name;
        // Escape tunes nothing; the keyer's way out sets the mode before it back.
        if (std::string(c.name) != "keyer") {
            EXPECT_EQ(SentStarting("FA"), Lines{}) << c.name;
        }
        ClearRecords();
        Press(vk::Enter);  // no entry is waiting for it
        EXPECT_EQ(Words(), Lines{"nothing"}) << c.name;
        Restart();
    }
}

TEST_F(KeyChainTest, EscapeOutOfTheKeyerGivesTheModeBack) {
    StartConnected();
    p.tuning.modeNumber = 2;
    PressAll({'K', vk::Escape});
    EXPECT_EQ(p.tuning.modeNumber, 2);
    EXPECT_EQ(RadioAnswer("MD0;"), "MD02;");
}

// F10, a key the table leaves free, says the last answer again, as often as asked;
// a key that says nothing leaves it.
TEST_F(KeyChainTest, RepeatKeySaysTheLastAnswerAgain) {
    StartConnected();
    p.settings.txPower = 50;
    PressAll({'P', vk::Up});
    ClearRecords();
    PressAll({F(10), 'Y', F(10)});
    EXPECT_EQ(Words(), (Lines{"6", "0", "watts", "nothing", "6", "0", "watts"}));
    EXPECT_EQ(SentStarting("PC"), Lines{});  // the power is not sent again
    ClearRecords();
    PressAll({'M', F(10)});
    EXPECT_EQ(Words(), (Lines{"usb", "usb"}));
}

TEST_F(KeyChainTest, RepeatKeyLeavesOutTheWaitForTheRadio) {
    StartConnected();
    // KeyerKey says "ks", asks the radio for the speed and only then says "on" and the speed, so
    // this answer has a radio query in the middle. The repeat must give the same words without it.
    Press('K');  // reads the keyer speed from the radio
    const Lines answer = Words();
    ClearRecords();
    Press(F(10));
    EXPECT_EQ(sound.Heard(), answer);
}

TEST_F(KeyChainTest, AKeyCutsTheSpeechBeforeItAndItsAnswerFollowsAtOnce) {
    StartConnected();
    // The help lasts 85 seconds on the fake clock. A key that waited for it would move steadyMs,
    // and a read-out queued behind it would carry a later atMs than start.
    sound.lengthMs = {{"help", 85000}, {"1", 400}, {"4", 400}};
    const long long start = clock.steadyMs;
    PressAll({'H', 'H'});
    ASSERT_EQ(sound.Heard(), (Lines{"helpkey", "help"}));
    Press('F');  // long before the help has ended
    EXPECT_EQ(clock.steadyMs, start);  // nothing waited for the voice
    EXPECT_EQ(sound.cuts, 3);          // each key cut what was before it
    const Lines readout = sound.HeardSinceCut();
    ASSERT_FALSE(readout.empty());
    EXPECT_EQ(readout.front(), "7");
    EXPECT_EQ(sound.plays.back().atMs, start);
}

TEST_F(KeyChainTest, CtrlAloneStopsTheSpeechAndDoesNothingElse) {
    StartConnected();
    sound.lengthMs = {{"help", 85000}};
    PressAll({'H', 'H'});
    const int cutsBefore = sound.cuts;
    ClearRecords();
    const InputState stateBefore = p.keys.inputState;
    Press(vk::Ctrl);
    EXPECT_EQ(sound.cuts, cutsBefore + 1);
    EXPECT_TRUE(sound.Heard().empty());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(p.keys.inputState, stateBefore);
}

TEST_F(KeyChainTest, AgcAnswersOfTheRadiosAutoSettingsStepOnToFast) {
    for (int agc : {4, 5, 6, 0}) {
        StartConnected();
        p.settings.agcMode = agc;
        PressAll({'X', 'A', 'A'});
        EXPECT_EQ(Sent(), (Lines{"GT01;", "GT02;"})) << agc;
        EXPECT_EQ(Words(), (Lines{"extcm", "on", "agc", "fast", "agc", "mid"})) << agc;
        Restart();
    }
}

TEST_F(KeyChainTest, SwapExchangesTheRecordsVfosUnlessTheRadioDoes) {
    for (auto [model, swapped] : {std::pair{670, true}, std::pair{681, false}}) {
        StartConnected(model);
        p.bands.bandStack[4] = BandRecordOf("01A007100000B0070500009990").value();
        PressAll({'X', 'S'});
        EXPECT_EQ(Sent(), Lines{"SV;"}) << model;
        EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), swapped ? "01A007050000B0071000009990" : "01A007100000B0070500009990") << model;
        EXPECT_EQ(p.keys.inputState, InputState::Idle);
        Restart();
    }
}

// A repeater record holds the shift where VFO B would be; a swap must not turn it into VFO A.
TEST_F(KeyChainTest, SwapLeavesARepeaterRecordWhole) {
    StartConnected(670);
    const std::string repeater = "55A145000000B-000006009990";
    p.bands.bandStack[12] = BandRecordOf(repeater).value();
    p.tuning.bandIndex = 12;
    PressAll({'X', 'S'});
    EXPECT_EQ(Sent(), Lines{"SV;"});
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]), repeater);
}

TEST_F(KeyChainTest, TheTuneCarrierRefusesEveryKeyButSTAndQ) {
    config.lines[4] = "tune1";
    StartConnected();
    Press('T');
    ClearRecords();
    PressAll({'F', vk::Space, 'B', '5'});
    EXPECT_EQ(Words(), Lines(4, "ton"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(p.runFlag);
}

TEST_F(KeyChainTest, ModifierKeysAreIgnored) {
    StartConnected();
    // In state 0 a key without a row of its own runs on to TuneStepAndSend at the end of
    // RunKeyTable. A modifier that got that far could send the panel's frequency to the radio.
    PressAll({vk::Shift, vk::Ctrl, vk::Insert, vk::LeftWindows});
    EXPECT_TRUE(Words().empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(KeyChainTest, KeyerStateHoldsCwAndLeavesWithAnyOtherKey) {
    StartConnected();
    p.settings.breakInOn = true;
    Press('K');
    EXPECT_EQ(p.tuning.modeNumber, 3);
    EXPECT_EQ(p.keys.inputState, InputState::Keyer);
    EXPECT_EQ(SentStarting("MD"), Lines{"MD03;"});
    EXPECT_TRUE(WasSent("KS;"));
    EXPECT_TRUE(WasSent("BI0;"));
    EXPECT_EQ(p.settings.keyerSpeed, 20);  // the radio's own setting
    ClearRecords();
    Press('Y');  // any other key: back to LSB, break-in back on
    EXPECT_EQ(p.tuning.modeNumber, 1);
    EXPECT_EQ(SentStarting("MD"), Lines{"MD01;"});
    EXPECT_TRUE(WasSent("BI1;"));
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
}

TEST_F(KeyChainTest, MicGainMeteringEndsWithTheNextKey) {
    StartConnected();
    Press(F(11));
    EXPECT_EQ(Words(), (Lines{"micgain", "lev", "5", "0"}));
    EXPECT_TRUE(p.meters.alcMetering);
    EXPECT_EQ(p.keys.inputState, InputState::MicGain);
    ClearRecords();
    Press(F(11));
    EXPECT_EQ(Words(), (Lines{"micgain", "lev", "5", "0", "off"}));
    EXPECT_FALSE(p.meters.alcMetering);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(KeyChainTest, ModeKeyCyclesAndSkipsFmBelow27Mhz) {
    StartConnected();
    Lines modes;
    for (int i = 0; i < 4; ++i) {
        Press('M');
        modes.push_back(std::to_string(p.tuning.modeNumber));
    }
    EXPECT_EQ(modes, (Lines{"2", "3", "4", "1"}));
    Restart();
    StartConnected();
    Type("b0");  // 10 m, USB
    Tick(4);     // the radio tells 28.5 MHz
    p.tuning.wideFmPreferred = true;
    Type("mmm");
    EXPECT_EQ(p.tuning.modeNumber, 7);
    Type("xm");  // narrow FM from FM
    EXPECT_EQ(p.tuning.modeNumber, 5);
    EXPECT_FALSE(p.tuning.wideFmPreferred);
}

TEST_F(KeyChainTest, ModeKeyPassesC4fmOnlyOnTheRadiosThatHaveIt) {
    for (auto [model, expected] : {std::pair{670, 6}, std::pair{761, 7}}) {
        StartConnected(model);
        Type("bt");
        p.tuning.wideFmPreferred = true;
        p.tuning.modeNumber = 5;
        Type("m");
        EXPECT_EQ(p.tuning.modeNumber, expected) << model;
        Restart();
    }
}

TEST_F(KeyChainTest, DigitalModeKeyKeepsTheFmTone) {
    StartConnected();
    Type("bt");
    Type("i12\n");
    ClearRecords();
    Type("d");
    EXPECT_EQ(p.tuning.modeNumber, 6);
    EXPECT_TRUE(WasSent("MD0E;"));
    EXPECT_TRUE(SentStarting("NA").empty());  // no narrow filter in C4FM
    ClearRecords();
    Type("d");
    EXPECT_EQ(p.tuning.modeNumber, 5);
    const Lines sent = Sent();
    EXPECT_EQ(Lines(sent.end() - 2, sent.end()), (Lines{"CN00012;", "CT02;"}));
    EXPECT_EQ(Words().back(), "nar");
}

TEST_F(KeyChainTest, DigitalModeKeyKeepsADcsCodeAsDcs) {
    StartConnected();
    Type("bt");
    Type("i523\n");
    ClearRecords();
    Type("dd");
    const Lines sent = Sent();
    EXPECT_EQ(Lines(sent.end() - 2, sent.end()), (Lines{"CN01023;", "CT04;"}));
    EXPECT_EQ(p.tuning.dcsSelected, 1);
}

TEST_F(KeyChainTest, ToneKeyEndsAnActiveTone) {
    StartConnected();
    Type("bt");
    Type("i12\n");
    ClearRecords();
    Type("i");
    EXPECT_EQ(Words(), (Lines{"ctcss", "off"}));
    EXPECT_EQ(Sent(), Lines{"CT00;"});
    EXPECT_EQ(p.tuning.toneText, "");
}

TEST_F(KeyChainTest, NextChannelSearchStopsAfterTenChannels) {
    StartConnected();
    Type("u");
    EXPECT_EQ(Words(), Lines{"ncs"});
    ClearRecords();
    p.keys.lastChannelBank = 2;
    p.keys.lastChannel = 4;
    Type("u");  // no channel of bank 2 is in use
    EXPECT_EQ(Words(), Lines{"ncs"});
    EXPECT_EQ(p.keys.lastChannel, 4);
    ClearRecords();
    p.bands.memoryChannels[21] = ChannelOf("0104A007100000B0071000009990");
    p.keys.channelBank = 2;
    Type("u");
    const Lines words = Words();  // what the recall itself says follows
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(Lines(words.begin(), words.begin() + 2), (Lines{"channel", "1"}));
    EXPECT_EQ(p.keys.lastChannel, 1);
}

TEST_F(KeyChainTest, BandLettersFollowTheBandCoverage) {
    struct Case { const char* coverage; const char* keys; int band; };
    for (Case c : {Case{"bandcov=1", "bx", 4}, Case{"bandcov=6", "bx", 11}, Case{"bandcov=6", "bt", 4},
                   Case{"bandcov=2", "bt", 12}, Case{"bandcov=2", "bs", 4}, Case{"bandcov=7", "bs", 13},
                   Case{"bandcov=1", "bu", 14}}) {
        config.lines[5] = c.coverage;
        StartConnected();
        Type(c.keys);
        EXPECT_EQ(p.tuning.bandIndex, c.band) << c.coverage << " " << c.keys;
        if (c.band == 4) {
            EXPECT_EQ(Words(), (Lines{"band", "40", "metres", "band", "na"})) << c.keys;
        }
        EXPECT_EQ(p.keys.inputState, InputState::Idle);
        Restart();
    }
}

TEST_F(KeyChainTest, QuitWaitsForTheRadioAtMostAboutASecond) {
    StartConnected();
    Type("q");
    // The radio stops answering.
    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });
    Tick(20);
    EXPECT_TRUE(p.runFlag);
    Tick(1);
    EXPECT_FALSE(p.runFlag);
    EXPECT_TRUE(files.ReadAll("savmem.dat").has_value());
}

TEST_F(KeyChainTest, QuitWithGarbledAnswersEndsToo) {
    StartConnected();
    Type("q");
    ports.Attach(kRadioPort, [](const std::string& bytes) { return bytes == "FA;" ? "FA0071;" : ""; });
    Tick(21);
    EXPECT_FALSE(p.runFlag);
}

TEST_F(KeyChainTest, QuitWithAnAnsweringRadioEndsOnTheThirdFrequency) {
    StartConnected();
    Type("q");
    int ticks = 0;
    while (p.runFlag && ticks < 30) {
        Tick();
        ++ticks;
    }
    EXPECT_FALSE(p.runFlag);
    EXPECT_LE(ticks, 12);
}

// Every way out leaves the transmitter unkeyed: "TX0" is the last TX command.
TEST_F(KeyChainTest, EveryWayOutUnkeys) {
    for (bool tuneCarrier : {false, true}) {
        WithRadio(670);
        config.lines[4] = "tune1";
        files.files["keldar.cfg"] = config.Text();
        screen.events.clear();
        // The ticks before the key give the radio time to tell its frequency; until then Space and
        // T would only say "nc" and nothing would be keyed.
        for (int i = 0; i < 40; ++i) screen.events.push_back({EventKind::Timer, 0});
        const int key = tuneCarrier ? 'T' : vk::Space;
        screen.events.push_back({EventKind::KeyDown, key});
        screen.events.push_back({EventKind::KeyUp, key});
        screen.events.push_back({EventKind::Timer, 0});
        // then the fake window reports the close box
        EXPECT_EQ(RunPanel(p), 0);
        EXPECT_EQ(SentStarting("TX1"), Lines{"TX1;"}) << tuneCarrier;
        Lines tx = SentStarting("TX");
        EXPECT_EQ(tx.back(), "TX0;") << tuneCarrier;
        // Asks the fake radio for its own state as well, so the test does not rest on the list of
        // sent commands alone.
        EXPECT_EQ(radio->Receive("TX;"), "TX0;");
        Restart();
    }
}

TEST_F(KeyChainTest, PowerControlSwitchesOffAfterUnkeying) {
    WithRadio(670);
    config.lines[6] = "powerct1";
    files.files["keldar.cfg"] = config.Text();
    for (int i = 0; i < 40; ++i) screen.events.push_back({EventKind::Timer, 0});
    screen.events.push_back({EventKind::KeyDown, vk::Space});
    EXPECT_EQ(RunPanel(p), 0);
    const Lines sent = Sent();
    auto unkey = std::find(sent.rbegin(), sent.rend(), "TX0;");
    auto off = std::find(sent.rbegin(), sent.rend(), "PS0;");
    ASSERT_NE(unkey, sent.rend());
    ASSERT_NE(off, sent.rend());
    // Both distances are counted from the end of the list, so the larger one belongs to the
    // earlier command: with PS0 last and TX0 just before it, the check is 1 > 0.
    EXPECT_GT(unkey - sent.rbegin(), off - sent.rbegin());  // TX0 before PS0
}

TEST_F(KeyChainTest, AnEmptyToneEntryEndsWithTheNextOtherKey) {
    StartConnected();
    p.tuning.toneActive = 1;
    p.tuning.toneText = "";
    Press('Y');
    EXPECT_EQ(p.tuning.toneActive, 0);
}

}  // namespace
