// SPDX-License-Identifier: GPL-3.0-or-later
// Storing and recalling memory channels on a connected panel against the simulated radio.
#include "memory/channels.h"

#include <algorithm>

#include "functions/mode_band.h"
#include "memory/memory_files.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class ChannelsTest : public RadioFixture {
protected:
    void StartConnected(int model = 670) {
        Restart();
        WithRadio(model);
        Start();
        Connect();
        Tick(4);  // meter, then the first frequency answer after connecting
        ClearRecords();
    }
    // Tunes the simulated radio as the operator would with its own knobs, and lets
    // the panel hear it.
    void OnTheRadio(const std::string& commands) {
        radio->Receive(commands);
        Tick(4);
        ClearRecords();
    }
    // Position of the last sending of a command; -1 when absent.
    int LastSentAt(const std::string& command) {
        Lines sent = Sent();
        auto at = std::find(sent.rbegin(), sent.rend(), command);
        return at == sent.rend() ? -1 : static_cast<int>(sent.rend() - at) - 1;
    }
    bool WasSent(const std::string& command) {
        Lines sent = Sent();
        return std::find(sent.begin(), sent.end(), command) != sent.end();
    }
    // Position of a command among those sent; -1 when absent.
    int SentAt(const std::string& command) {
        Lines sent = Sent();
        auto at = std::find(sent.begin(), sent.end(), command);
        return at == sent.end() ? -1 : static_cast<int>(at - sent.begin());
    }
    std::string SavedLine(int number) {
        Lines lines = files.Lines("savmem.dat");
        return number <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(number - 1)] : "<none>";
    }
};

TEST_F(ChannelsTest, StoringFillsTheChannelAndSavesAtOnce) {
    StartConnected();
    p.keys.channelAction = ChannelAction::Store;
    StoreChannel(p, 37);
    const std::string record = "0104A007100000B0071000009990";
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[37]), record);
    EXPECT_EQ(SavedLine(53), record);  // header, 14 bands, then channels 0 to 99
    const std::string listing = files.files["memory.txt"];
    EXPECT_NE(listing.find("Bank3\r\nSlot 7 A=7.1  B=7.1  LSB"), std::string::npos) << listing;
    EXPECT_EQ(Words(), Lines{"ok"});
    EXPECT_EQ(p.keys.channelAction, ChannelAction::None);
    EXPECT_EQ(Sent(), Lines{});
}

// "ok" would promise a channel that the next start no longer has.
TEST_F(ChannelsTest, AFailedSaveIsNotConfirmed) {
    StartConnected();
    files.failingWrites.insert("savmem.dat");
    StoreChannel(p, 37);
    EXPECT_EQ(Words(), Lines{"wrong"});
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[37]), "0104A007100000B0071000009990");  // kept for the next save
    EXPECT_EQ(SavedLine(53), "9");
    files.failingWrites.clear();
    ClearRecords();
    StoreChannel(p, 38);
    EXPECT_EQ(Words(), Lines{"ok"});
    EXPECT_EQ(SavedLine(53), "0104A007100000B0071000009990");
}

TEST_F(ChannelsTest, RecordsOfEveryKind) {
    struct Case {
        const char* name;
        const char* onTheRadio;  // commands the operator's own knobs amount to
        int mode, band, vfoB, shift, tone, preamp;
        const char* toneText;
        const char* record;
    };
    const Case cases[] = {
        {"simplex", "FA014074000;", 2, 6, 0, 0, 0, 1, "", "0206A014074000B0140740009991"},
        {"split", "FA014074000;FB014080000;", 2, 6, 1, 0, 0, 0, "", "1206A014074000B0140800009990"},
        {"general coverage", "FA009670000;", 4, 14, 0, 0, 0, 0, "", "0414A009670000B0096700009990"},
        {"2 m repeater", "FA145500000;", 7, 12, 0, 1, 1, 0, "012", "5712A145500000B-000006000120"},
        {"70 cm repeater", "FA439000000;", 5, 13, 0, 1, 0, 0, "", "5513A439000000B+000050009990"},
        {"a tone not in use", "FA145500000;", 7, 12, 0, 0, 0, 0, "012", "0712A145500000B1455000009990"},
    };
    for (const Case& c : cases) {
        StartConnected();
        p.tuning.vfoBActive = false;
        OnTheRadio(c.onTheRadio);
        p.tuning.vfoBActive = c.vfoB;
        if (c.vfoB == 1) OnTheRadio("");  // the timer now asks VFO B
        p.tuning.modeNumber = c.mode;
        p.tuning.bandIndex = c.band;
        p.tuning.shiftSelection = c.shift;
        p.tuning.toneActive = c.tone;
        p.tuning.toneText = c.toneText;
        p.settings.preampOn = c.preamp;
        StoreChannel(p, 5);
        EXPECT_EQ(ChannelText(p.bands.memoryChannels[5]), c.record) << c.name;
        EXPECT_EQ(ChannelText(p.bands.memoryChannels[5]).size(), 28u) << c.name;
        EXPECT_EQ(SavedLine(21), c.record) << c.name;
    }
}

// FM on 20 m is not kept in the band record, which still holds the band's old
// frequency: the channel must hold the frequency the radio is on.
TEST_F(ChannelsTest, StoredFrequencyIsTheOneTheRadioReported) {
    StartConnected();
    p.tuning.modeNumber = 7;
    p.tuning.bandIndex = 6;
    OnTheRadio("FA014250000;");
    ASSERT_FALSE(BandKeepsMode(BandOfFrequency(p), p.tuning.modeNumber));
    ASSERT_EQ(BandRecordText(p.bands.bandStack[6]).substr(3, 9), "014200000");
    StoreChannel(p, 0);
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[0]), "0706A014250000B0142500009990");
}

// A channel stored right after a tuning key, before the radio has reported the new
// frequency, holds the frequency tuned, not the one reported before it.
TEST_F(ChannelsTest, StoreRightAfterTuningTakesTheFrequencyTuned) {
    StartConnected();
    Press(vk::Down);
    ASSERT_EQ(p.tuning.frequencyHz, kLeftAtHz - 1000);
    StoreChannel(p, 37);
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[37]).substr(4, 20), "A007099000B007099000");
    Tick(4);  // the report of the tuning comes: the store takes what the radio says again
    OnTheRadio("FA007098500;");
    StoreChannel(p, 38);
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[38]).substr(4, 20), "A007098500B007098500");
}

TEST_F(ChannelsTest, RecallPutsTheRadioIntoTheStoredSetting) {
    StartConnected();
    p.bands.memoryChannels[12] = ChannelOf("0206A014074000B0140740009991");
    p.keys.channelAction = ChannelAction::Recall;
    RecallChannel(p, 12);
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(radio->mode(), '2');
    EXPECT_FALSE(radio->transmitOnB());
    EXPECT_EQ(radio->Setting("PA0"), 1);
    EXPECT_TRUE(WasSent("FT2;"));
    EXPECT_EQ(Sent().back(), "PA01;");
    EXPECT_EQ(p.tuning.bandIndex, 6);
    EXPECT_EQ(p.tuning.modeNumber, 2);
    EXPECT_EQ(p.tuning.vfoAText, "A014074000");
    EXPECT_TRUE(p.settings.preampOn);
    EXPECT_EQ(p.keys.lastChannelBank, 1);
    EXPECT_EQ(p.keys.lastChannel, 2);
    EXPECT_EQ(p.keys.channelAction, ChannelAction::None);
    EXPECT_TRUE(p.keys.recallAnnouncePending);
    // The band left behind keeps its own mode.
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).substr(1, 1), "1");
    ClearRecords();
    Tick(4);  // the next frequency answer announces the recalled channel
    EXPECT_EQ(Words(), (Lines{"freq", "1", "4", "point", "0", "7", "4", "mhz", "usb", "preamp", "on"}));
}

// The poll asked before the recall is answered with the frequency left behind.
TEST_F(ChannelsTest, TheRecallAnnouncesTheRecalledFrequencyOnly) {
    StartConnected();
    p.bands.memoryChannels[37] = ChannelOf("0104A007100000B0071000009990");
    OnTheRadio("FA007101000;");
    for (int i = 0; i < 8 && (p.meters.pollToggle || p.meters.awaitingAnswer); ++i) Tick();  // the next query is the frequency's
    Tick();
    ASSERT_EQ(Sent().back(), "FA;");
    ASSERT_TRUE(p.meters.awaitingAnswer);
    RecallChannel(p, 37);
    ClearRecords();
    Tick(4);
    EXPECT_EQ(Words(), (Lines{"freq", "7", "point", "1", "mhz", "lsb", "preamp", "off"}));
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
}

TEST_F(ChannelsTest, SplitRecallSendsBothFrequencies) {
    for (auto [model, splitOn] : {std::pair{670, "FT3;"}, std::pair{800, "FT1;"}}) {
        StartConnected(model);
        p.bands.memoryChannels[40] = ChannelOf("1206A014074000B0140800009990");
        RecallChannel(p, 40);
        const int split = SentAt(splitOn);
        const int vfoA = LastSentAt("FA014074000;");
        const int vfoB = SentAt("FB014080000;");
        EXPECT_GE(split, 0) << model;
        EXPECT_GT(vfoA, split) << model;
        EXPECT_EQ(vfoB, vfoA + 1) << model;
        EXPECT_EQ(Words().front(), "split");
        EXPECT_EQ(radio->frequencyA(), 14074000);
        EXPECT_EQ(radio->frequencyB(), 14080000);
        EXPECT_TRUE(radio->transmitOnB());
        EXPECT_TRUE(p.tuning.vfoBActive);
    }
    // Stepping through the bank with the next-channel key leaves the word out.
    ClearRecords();
    RecallChannel(p, 40, RecallWords::ChannelOnly);
    const Lines words = Words();
    EXPECT_EQ(std::count(words.begin(), words.end(), "split"), 0);
}

TEST_F(ChannelsTest, RepeaterRecallSelectsTheShiftAndTheTone) {
    StartConnected();
    p.bands.memoryChannels[71] = ChannelOf("5712A145500000B-000006000120");
    RecallChannel(p, 71);
    FinishExchanges(p);  // the loop serves the squelch read-back of FM
    EXPECT_EQ(radio->frequencyA(), 145500000);
    EXPECT_EQ(p.tuning.shiftSelection, 1);
    EXPECT_EQ(p.tuning.toneActive, 1);
    EXPECT_EQ(p.tuning.toneText, "012");
    EXPECT_EQ(p.tuning.dcsSelected, 0);
    EXPECT_GT(SentAt("OS02;"), SentAt("FA145500000;"));
    EXPECT_TRUE(WasSent("CN00012;"));
    EXPECT_EQ(radio->Setting("OS0"), 2);
    EXPECT_FALSE(WasSent("FT2;"));
    EXPECT_FALSE(p.tuning.vfoBActive);
}

TEST_F(ChannelsTest, ToneOutsideFmIsSwitchedOff) {
    StartConnected();
    p.tuning.toneActive = 1;
    p.bands.memoryChannels[3] = ChannelOf("0104A007100000B0071000000880");
    RecallChannel(p, 3);
    EXPECT_EQ(p.tuning.toneActive, 0);
    EXPECT_EQ(p.tuning.toneText, "");
    EXPECT_EQ(Sent()[Sent().size() - 2], "CT00;");
}

TEST_F(ChannelsTest, EmptyOrDamagedChannelsAreRefused) {
    StartConnected();
    p.bands.memoryChannels[9] = ChannelOf("0104A0071x0000B0071000009990");
    for (int index : {38, 9, 100, -1}) {
        ClearRecords();
        p.keys.lastChannelBank = 3;
        p.keys.channelAction = ChannelAction::Recall;
        RecallChannel(p, index);
        EXPECT_EQ(Words(), Lines{"invalid"}) << index;
        EXPECT_EQ(p.keys.lastChannelBank, std::nullopt) << index;
        EXPECT_EQ(p.keys.channelAction, ChannelAction::None);
        EXPECT_EQ(Sent(), Lines{}) << index;
    }
}

// A channel stored on a radio with 2 m and 70 cm, recalled on one without them:
// nothing of it reaches the radio.
TEST_F(ChannelsTest, ChannelsOutsideTheRadiosCoverageAreRefused) {
    struct Case { int model; const char* record; };
    const Case cases[] = {
        {462, "0512A145500000B1455000009990"},  // 2 m on an HF radio
        {241, "0513A433500000B4335000009990"},  // 70 cm on an HF radio
        {462, "0514A145500000B1455000009990"},  // general coverage beyond its top
        {462, "1104A007100000B1455000009990"},  // split with VFO B on 2 m
        {670, "0514A999000000B9990000009990"},  // beyond any radio's coverage
        {670, "0514A000010000B0000100009990"},  // below 30 kHz
    };
    for (const Case& c : cases) {
        StartConnected(c.model);
        p.bands.memoryChannels[12] = ChannelOf(c.record);
        p.keys.channelAction = ChannelAction::Recall;
        RecallChannel(p, 12);
        EXPECT_EQ(Words(), Lines{"invalid"}) << c.model << " " << c.record;
        EXPECT_EQ(Sent(), Lines{}) << c.model << " " << c.record;
        EXPECT_EQ(p.keys.channelAction, ChannelAction::None);
    }
    // The same 2 m channel on a radio that has 2 m is recalled.
    StartConnected(670);
    p.bands.memoryChannels[12] = ChannelOf("0512A145500000B1455000009990");
    RecallChannel(p, 12);
    FinishExchanges(p);
    EXPECT_EQ(radio->frequencyA(), 145500000);
}

TEST_F(ChannelsTest, StoredChannelsSurviveARestart) {
    StartConnected();
    OnTheRadio("FA021250000;");
    p.tuning.modeNumber = 3;
    p.tuning.bandIndex = 8;
    StoreChannel(p, 99);
    StartConnected();
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[99]), "0308A021250000B0212500009990");
    RecallChannel(p, 99);
    EXPECT_EQ(radio->frequencyA(), 21250000);
    EXPECT_EQ(radio->mode(), '3');
}

}  // namespace
