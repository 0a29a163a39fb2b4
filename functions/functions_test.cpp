// SPDX-License-Identifier: GPL-3.0-or-later
// Mode, band record, repeater, tone, preamp and width operations used at start-up
// and by the frequency display.
#include "functions/levels.h"
#include "functions/mode_band.h"
#include "functions/receiver.h"
#include "functions/repeater.h"
#include "link/exchange.h"

#include "panel/tables.h"
#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Calls the operations directly on the panel state p, with no key presses, then checks three
// records: the commands written to port 3, the words played and the text printed. The heard
// frequency is set by hand in lastFrequencyAnswer, which is what StoreVfo files under a band.
class FunctionsTest : public PanelFixture {
protected:
    void SetUp() override {
        OpenRadioPort();
        InitBandAndModeTables(p);
        p.tuning.toneText = "";
    }
    Lines Sent() { return ports.Commands(3); }
    // Empties the records only. The panel state p carries over, so later steps of a test still run
    // with the mode, radio id and flags set earlier.
    void Clear() {
        ports.At(3).written.clear();
        sound.Clear();
        screen.Clear();
    }
};

// Frequencies between the amateur bands still get an answer: 7.600 MHz counts as band 4, while
// 9.670 MHz falls to 14, the general coverage entry.
TEST_F(FunctionsTest, BandsOfFrequencies) {
    struct Case { const char* answer; int band; };
    for (Case c : {Case{"FA007600000", 4}, Case{"FA445000000", 13}, Case{"FA029690000", 10},
                   Case{"FA054000000", 11}, Case{"FA009670000", 14}, Case{"FA001900000", 1}}) {
        p.tuning.lastFrequencyAnswer = c.answer;
        EXPECT_EQ(BandOfFrequency(p), c.band) << c.answer;
    }
    // The second argument is the highest MHz accepted, itself included: 439 is still band 13, but
    // 445 drops to 14 although the same frequency heard from the radio gives 13 above.
    EXPECT_EQ(BandOfMhz(445, 439), 14);  // typed frequencies stop at 439 MHz
    EXPECT_EQ(BandOfMhz(439, 439), 13);
}

// A record has fixed columns: a digit that is 1 when VFO B is active, the mode digit, A and nine
// digits, B and nine digits, 999, then the preamp digit. Each store replaces only the active VFO's
// frequency, so the second one changes B to 14.250 MHz and leaves A at 14.074.
TEST_F(FunctionsTest, StoreVfoWritesTheHeardFrequencyIntoItsBand) {
    p.tuning.modeNumber = 2;
    p.settings.preampOn = true;
    p.tuning.lastFrequencyAnswer = "FA014074000";
    StoreVfo(p);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[6]), "02A014074000B0142000009991");
    p.tuning.vfoBActive = true;
    p.tuning.lastFrequencyAnswer = "FA014250000";
    p.settings.preampOn = false;
    StoreVfo(p);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[6]), "12A014074000B0142500009990");
}

// Each way a store must be refused is checked against the initial record, since a wrongly written
// record would come back the next time the band is chosen.
TEST_F(FunctionsTest, StoreVfoLeavesRecordsThatMayNotHoldTheMode) {
    for (auto [mode, answer, band] : {std::tuple{7, "FA014200000", 6}, std::tuple{6, "FA050150000", 11}}) {
        p.tuning.modeNumber = mode;
        p.tuning.lastFrequencyAnswer = answer;
        StoreVfo(p);
        EXPECT_EQ(BandRecordText(p.bands.bandStack[band]), BandRecordText(InitialBandRecord(band))) << mode;
        EXPECT_FALSE(BandKeepsMode(band, mode));
    }
    p.tuning.modeNumber = 1;
    p.tuning.lastFrequencyAnswer = "";  // nothing heard yet
    StoreVfo(p);
    // An empty answer names no band, so all fourteen records are compared and not just one.
    for (int b = 1; b <= 14; ++b) EXPECT_EQ(BandRecordText(p.bands.bandStack[b]), BandRecordText(InitialBandRecord(b)));
    p.relay.tunedElsewhere = true;  // another program tunes the radio: the records stay
    p.tuning.lastFrequencyAnswer = "FA007050000";
    StoreVfo(p);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), BandRecordText(InitialBandRecord(4)));
}

// A half-typed tone is shorter than the three places before the preamp digit. They must stay 999,
// or every column after them would move.
TEST_F(FunctionsTest, StoreVfoKeepsTheRecordLayoutWhileATonesIsTyped) {
    p.tuning.modeNumber = 5;
    p.tuning.toneText = "0";  // digits of a tone entry still coming
    p.tuning.lastFrequencyAnswer = "FA145500000";
    StoreVfo(p);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]), "05A145500000B1450000009990");
}

// With a shift on, the B part holds the sign and eight digits in place of a frequency: minus 600
// becomes B-00000600, the same ten characters as B145000000. An empty setting counts as a shift of
// 0.
TEST_F(FunctionsTest, RepeaterRecordsCarryTheShiftAsEightDigits) {
    p.config.shift2m = "600";
    p.config.shift2mMinus = true;
    p.config.shift70cm = "5000";
    p.config.shift10m = "";
    EXPECT_EQ(RecordShiftOfBand(p, 12), (RecordShift{true, 600}));
    EXPECT_EQ(RecordShiftOfBand(p, 13), (RecordShift{false, 5000}));
    EXPECT_EQ(RecordShiftOfBand(p, 10), (RecordShift{false, 0}));
    p.tuning.modeNumber = 5;
    p.tuning.shiftSelection = 1;
    p.tuning.lastFrequencyAnswer = "FA145500000";
    StoreVfo(p);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]), "55A145500000B-000006009990");
}

TEST_F(FunctionsTest, ApplyModeSendsShowsAndKeepsTheMode) {
    p.tuning.bandIndex = 4;
    p.tuning.frequencyHz = 7074000;
    p.tuning.modeNumber = 3;
    p.settings.cwWidth = 10;
    p.settings.widthWordsMuted = true;
    // Without a known model the SH command would be held back, so the id has to be set before
    // ApplyMode.
    p.link.radioId = 670;
    ApplyMode(p);
    EXPECT_EQ(Sent(), (Lines{"MD03;", "NA01;", "FA007074000;", "SH010;"}));
    EXPECT_EQ(screen.PrintedAt(50, 45), Lines{"CW      "});
    // The mode digit becomes 3 but A stays at 7.100 MHz, although frequencyHz is 7074000: no
    // frequency answer was heard in this test, and the record does not take it from there.
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), "03A007100000B0071000009990");
    EXPECT_TRUE(sound.plays.empty());

    Clear();
    // The panel's mode number is not always the radio's: 7 goes out as MD04. In this mode the
    // squelch is read back, and neither frequency nor width is sent.
    p.tuning.modeNumber = 7;
    ports.Attach(3, [](const std::string& bytes) { return bytes == "SQ0;" ? "SQ0040;" : ""; });
    ApplyMode(p);
    FinishExchanges(p);  // the loop serves the read-back
    EXPECT_EQ(Sent(), (Lines{"MD04;", "NA00;", "SQ0;"}));
    EXPECT_EQ(screen.PrintedAt(50, 45), Lines{"FM      "});
    EXPECT_EQ(p.settings.squelchLevel, 40);

    Clear();  // a radio slow to answer: the read-back waits for its answer
    p.tuning.modeNumber = 7;
    // The answer differs from the 40 read before, so a level left over from the earlier step
    // cannot pass.
    ports.Attach(3, [](const std::string& bytes) { return bytes == "SQ0;" ? "SQ0055;" : ""; });
    ports.At(3).answerDelayMs = 300;
    ApplyMode(p);
    FinishExchanges(p);
    EXPECT_EQ(p.settings.squelchLevel, 55);
    ports.At(3).answerDelayMs = 0;

    Clear();
    // While another program tunes the radio the mode command is left out, but NA and the squelch
    // query still go.
    p.relay.tunedElsewhere = true;
    ApplyMode(p);
    FinishExchanges(p);
    EXPECT_EQ(Sent(), (Lines{"NA00;", "SQ0;"}));
}

// Shift and tone are switched off before the new mode is sent. Only the end of the shift is
// spoken; the tone ends without a word.
TEST_F(FunctionsTest, ApplyModeEndsShiftAndTone) {
    p.tuning.modeNumber = 1;
    p.settings.ssbWidth = 14;
    p.tuning.shiftSelection = 1;
    p.tuning.toneActive = 1;
    p.tuning.toneText = "012";
    ApplyMode(p);
    Lines sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 3), (Lines{"OS00;", "CT00;", "MD01;"}));
    EXPECT_EQ(p.tuning.toneText, "");
    EXPECT_EQ(p.tuning.shiftSelection, 0);
    EXPECT_EQ(sound.Heard(), (Lines{"repeater", "off"}));
}

TEST_F(FunctionsTest, RepeaterShiftByBand) {
    // The configured direction on every band, so the radio transmits where the read-out says.
    struct Case { int band; int minus; const char* command; };
    for (Case c : {Case{10, 1, "OS02;"}, Case{10, 0, "OS01;"}, Case{11, 0, "OS01;"}, Case{11, 1, "OS02;"},
                   Case{12, 1, "OS02;"}, Case{12, 0, "OS01;"}, Case{13, 0, "OS01;"}, Case{13, 1, "OS02;"}}) {
        Clear();
        p.tuning.bandIndex = c.band;
        p.config.shift10mMinus = p.config.shift6mMinus = p.config.shift2mMinus = p.config.shift70cmMinus = c.minus;
        // The call is a toggle, so the selection goes back to 0 for each case; otherwise every
        // second case would switch the shift off.
        p.tuning.shiftSelection = 0;
        ToggleRepeaterShift(p);
        EXPECT_EQ(Sent(), Lines{c.command}) << c.band;
        EXPECT_EQ(sound.Heard(), (Lines{"repeater", "on"}));
        EXPECT_EQ(p.tuning.shiftSelection, 1);
    }
    Clear();
    // With a DCS tone active, switching the shift on finishes by sending the tone mode again,
    // CT04.
    p.tuning.toneActive = 1;
    p.tuning.dcsSelected = 1;
    p.tuning.shiftSelection = 0;
    ToggleRepeaterShift(p);
    EXPECT_EQ(Sent().back(), "CT04;");
    Clear();
    // The tone is still active from the step above, yet ending the shift sends no CT command and
    // says nothing.
    p.tuning.shiftSelection = true;
    p.tuning.vfoBActive = true;
    EndRepeaterShift(p);
    // Clearing VFO B also puts the radio back to transmitting on VFO A.
    EXPECT_EQ(Sent(), (Lines{"FT2;", "OS00;"}));
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_FALSE(p.tuning.vfoBActive);
}

// For DCS the first typed digit picks both the menu command and the hundreds of the code: 5 and 6
// go with EX0860, 7 and 8 with EX0863, and 6 and 8 add 100. So 623 sends code 123 and 712 sends
// code 012.
TEST_F(FunctionsTest, Tones) {
    struct Case { std::string tone; int dcs, fromEntry; Lines sent; Lines heard; int radio = 670; };
    const Case cases[] = {
        {"008", 0, 0, {"CN00008;", "CT02;"}, {"ctcss", "0", "0", "8"}},
        {"008", 0, 1, {"CN00008;", "CT02;"}, {"ctcss", "on"}},
        {"623", 1, 0, {"EX0860;", "CN01123;", "CT04;"}, {"dcs", "on"}},
        {"523", 1, 0, {"EX0860;", "CN01023;", "CT04;"}, {"dcs", "on"}},
        {"712", 1, 0, {"EX0863;", "CN01012;", "CT04;"}, {"dcs", "on"}},
        {"812", 1, 0, {"EX0863;", "CN01112;", "CT04;"}, {"dcs", "on"}},
        // Radios without the DCS menu get no menu command, which they would read as another menu.
        {"523", 1, 0, {"CN01023;", "CT04;"}, {"dcs", "on"}, 761},
        {"008", 0, 0, {"CN008;", "CT02;"}, {"ctcss", "0", "0", "8"}, 462},
    };
    for (const Case& c : cases) {
        Clear();
        p.link.radioId = c.radio;
        p.tuning.toneText = c.tone;
        p.tuning.dcsSelected = c.dcs;
        // This flag changes only the words: "on" in place of the tone's digits. The commands are
        // the same either way.
        p.tuning.toneFromEntry = c.fromEntry;
        SetTone(p);
        EXPECT_EQ(Sent(), c.sent) << c.tone;
        EXPECT_EQ(sound.Heard(), c.heard) << c.tone;
    }
}

// Switching on does not repeat the same stage: the first time sends PA02, the next PA01, with the
// same words for both.
TEST_F(FunctionsTest, PreampStages) {
    p.settings.preampLevel = 2;
    TogglePreamp(p);
    TogglePreamp(p);
    TogglePreamp(p);
    EXPECT_EQ(Sent(), (Lines{"PA02;", "PA00;", "PA01;"}));
    EXPECT_EQ(sound.Heard(), (Lines{"preamp", "on", "preamp", "off", "preamp", "on"}));
    // The level key adjusts whichever function was used last, so the toggle has to leave its mark
    // here.
    EXPECT_EQ(p.keys.lastFunction, LevelFunction::Preamp);
    EXPECT_EQ(screen.PrintedAt(40, 250).back(), "preamp ");
}

// Width commands differ by model, so none goes out before the radio has said which it is;
// identification sends the width then.
TEST_F(FunctionsTest, WidthWaitsForTheModel) {
    p.tuning.modeNumber = 2;
    p.settings.widthSetting = 14;
    SendWidth(p);
    EXPECT_EQ(Sent(), Lines{});
    // The width is kept even though nothing was sent, so it is there once the model is known.
    EXPECT_EQ(p.settings.ssbWidth, 14);
    for (int id : {650, 681}) {
        Clear();
        p.link.radioId = id;
        SendWidth(p);
        EXPECT_EQ(Sent(), Lines{id == 650 ? "SH0114;" : "SH0014;"});
    }
}

// Widths are held to 9 to 21 in modes 1 and 2 and 1 to 12 in mode 3. A request of 25 in mode 2
// sends 21, says "max" and keeps 21, not 25.
TEST_F(FunctionsTest, WidthLimitsAndTheirWords) {
    struct Case { int mode, width, muted; std::string sent; Lines heard; int kept; };
    const Case cases[] = {
        {2, 25, 0, "SH021;", {"max"}, 21}, {2, 21, 1, "SH021;", {}, 21}, {1, 3, 0, "SH009;", {"min"}, 9},
        {3, 15, 0, "SH012;", {"max"}, 12}, {3, 0, 0, "SH001;", {"min"}, 1}, {3, 11, 0, "SH011;", {}, 11},
    };
    for (const Case& c : cases) {
        Clear();
        p.tuning.modeNumber = c.mode;
        p.settings.widthSetting = c.width;
        p.settings.widthWordsMuted = c.muted;
        p.link.radioId = 670;
        SendWidth(p);
        EXPECT_EQ(Sent(), Lines{c.sent});
        EXPECT_EQ(sound.Heard(), c.heard) << c.mode << "/" << c.width;
        EXPECT_EQ(c.mode == 3 ? p.settings.cwWidth : p.settings.ssbWidth, c.kept);
        // Muting lasts for one send only; whoever wants silence must set the flag again before the
        // next.
        EXPECT_FALSE(p.settings.widthWordsMuted);
    }
    Clear();
    // Power is padded to three digits, so 5 watts goes out as 005.
    p.settings.txPower = 5;
    SendTxPower(p);
    EXPECT_EQ(Sent(), Lines{"PC005;"});
}

}  // namespace
