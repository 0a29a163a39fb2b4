// SPDX-License-Identifier: GPL-3.0-or-later
// Digit entry: frequencies, tones, band numbers and radio menus typed at the keyboard.
#include "keys/digits.h"

#include "tests/support/keys_fixture.h"

namespace {

// Typed keys pass through the panel's key handling to OnDigit, which hands each digit to the entry
// in progress: a frequency, a tone, a band or a radio menu. Enter then completes the entry, and
// the tests check the commands sent, the words spoken and the panel's state. Each entry must also
// end properly, because a later digit would otherwise still be added to it. ToneEntryTest adds a
// start on 2 m, as tones can be entered only in FM.
class DigitsTest : public KeysFixture {};

TEST_F(DigitsTest, TypedFrequenciesAreTunedAsTyped) {
    struct Case { const char* keys; const char* command; int band; };
    for (Case c : {Case{"e14.074\n", "FA014074000;", 6}, Case{"e7.1\n", "FA007100000;", 4},
                   Case{"e145.5\n", "FA145500000;", 12}, Case{"e07.05\n", "FA007050000;", 4},
                   Case{"e14\n", "FA014000000;", 6}, Case{"e3.5\n", "FA003500000;", 2},
                   Case{"e439.999999\n", "FA439999999;", 13}}) {
        StartConnected();
        Type(c.keys);
        EXPECT_EQ(SentStarting("FA").back(), c.command) << c.keys;
        EXPECT_TRUE(WasSaid("mhz")) << c.keys;  // Enter says the frequency tuned
        EXPECT_EQ(p.tuning.bandIndex, c.band) << c.keys;
        EXPECT_FALSE(p.keys.frequencyEntryActive);
        Restart();
    }
}

TEST_F(DigitsTest, EachDigitIsSpokenAndThePointSaysPoint) {
    StartConnected();
    Type("e14.07");
    EXPECT_EQ(Words(), (Lines{"EF", "1", "4", "point", "0", "7"}));
}

TEST_F(DigitsTest, RefusedEntriesChangeNothing) {
    // Four MHz digits, more than nine digits, no digit at all: each says why.
    struct Case { const char* keys; const char* why; };
    // 999 MHz is refused as any frequency the radio does not have.
    for (Case c : {Case{"e1234\n", "nopoint"}, Case{"e14.0740001\n", "toomany"}, Case{"e\n", "nodigits"},
                   Case{"e1.23456789\n", "toomany"}, Case{"e999\n", "outside"}, Case{"e000999\n", "nopoint"}}) {
        const char* keys = c.keys;
        StartConnected();
        const std::string record = BandRecordText(p.bands.bandStack[4]);
        Type(keys);
        EXPECT_EQ(Words().back(), c.why) << keys;
        EXPECT_TRUE(WasSaid("invalid")) << keys;
        EXPECT_EQ(SentStarting("FA"), Lines(SentStarting("FA").size(), "FA007100000;")) << keys;
        EXPECT_TRUE(SentStarting("MD").empty()) << keys;
        EXPECT_EQ(p.tuning.bandIndex, 4) << keys;
        Restart();
    }
}

TEST_F(DigitsTest, ATenthDigitIsRefusedBeforeItCanOverflow) {
    StartConnected();
    Type("e123456789");
    sound.Clear();
    Type("9");
    EXPECT_EQ(Words(), (Lines{"invalid", "toomany"}));
    EXPECT_EQ(p.keys.enteredNumber, 123456789);
}

TEST_F(DigitsTest, APointAt440MhzOrWithoutDigitsIsRefusedAtOnce) {
    for (const char* keys : {"e440.", "e.", "e14.0."}) {
        StartConnected();
        Type(keys);
        EXPECT_TRUE(WasSaid("invalid")) << keys;
        // What follows the refused point is not taken as more MHz.
        ClearRecords();
        Type("5\n");
        EXPECT_EQ(Words(), (Lines{"nothing", "nothing"})) << keys;
        EXPECT_TRUE(SentStarting("FA").empty()) << keys;
        Restart();
    }
}

TEST_F(DigitsTest, APointOutsideAnEntryDoesNothing) {
    StartConnected();
    Press(vk::FullStop);
    Press(vk::NumpadPoint);
    EXPECT_EQ(Words(), (Lines{"nothing", "nothing"}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DigitsTest, FmBelow25MhzBecomesAm) {
    StartConnected();
    p.bands.bandStack[14] = BandRecordOf("07A009670000B0096700009990").value();  // general coverage kept in FM
    Type("e15.0\n");
    Lines modes = SentStarting("MD");
    EXPECT_EQ(modes, (Lines{"MD04;", "MD05;"}));
    EXPECT_EQ(p.tuning.modeNumber, 4);
    // 28 MHz in FM stays FM: the whole MHz are compared, not the typed digits.
    Restart();
    StartConnected();
    p.bands.bandStack[10] = BandRecordOf("07A029600000B0296000009990").value();
    Type("e29.62\n");
    EXPECT_EQ(SentStarting("MD"), Lines{"MD04;"});
}

TEST_F(DigitsTest, TheRecordOfTheTypedBandSetsModeAndPreamp) {
    StartConnected();
    Type("e14.074\n");
    EXPECT_EQ(SentStarting("MD"), Lines{"MD02;"});  // 20 m is kept in USB
    EXPECT_EQ(SentStarting("PA"), Lines{"PA01;"});  // and with the preamp on
    Lines words = Words();
    EXPECT_EQ(words, (Lines{"EF", "1", "4", "point", "0", "7", "4", "1", "4", "point", "0", "7", "4", "mhz", "preamp", "on"}));
}

TEST_F(DigitsTest, KeypadDigitsAndPointTypeLikeTheMainRow) {
    StartConnected();
    Press('E');
    for (int key : {vk::Numpad0 + 1, vk::Numpad0 + 4, vk::NumpadPoint, vk::Numpad0 + 2}) Press(key);
    Press(vk::Enter);
    EXPECT_EQ(SentStarting("FA").back(), "FA014200000;");
}

TEST_F(DigitsTest, RolledOverKeysAreAllTaken) {
    StartConnected();
    Type("e");
    // 1 and 4 overlap, as fast typists press them.
    OnWindowEvent(p, {EventKind::KeyDown, '1'});
    OnWindowEvent(p, {EventKind::KeyDown, '4'});
    // This release must not clear keyIsDown, because 4 is now the held key. If it did, the repeat
    // below would count as a new press and the entry would read 144.
    OnWindowEvent(p, {EventKind::KeyUp, '1'});
    OnWindowEvent(p, {EventKind::KeyDown, '4'});  // the held 4 repeats: ignored
    OnWindowEvent(p, {EventKind::KeyUp, '4'});
    Type("\n");
    EXPECT_EQ(SentStarting("FA").back(), "FA014000000;");
}

TEST_F(DigitsTest, AHeldKeypadDigitActsOnce) {
    StartConnected();
    Type("e");
    for (int i = 0; i < 3; ++i) OnWindowEvent(p, {EventKind::KeyDown, vk::Numpad0 + 7});
    OnWindowEvent(p, {EventKind::KeyUp, vk::Numpad0 + 7});
    OnWindowEvent(p, {EventKind::KeyDown, vk::Numpad0 + 7});
    OnWindowEvent(p, {EventKind::KeyUp, vk::Numpad0 + 7});
    EXPECT_EQ(p.keys.enteredNumber, 77);
    EXPECT_FALSE(p.keys.heldKey);
}

TEST_F(DigitsTest, ShiftAndEqualsIsThePlusKey) {
    StartConnected();
    OnWindowEvent(p, {EventKind::KeyDown, vk::Shift});
    OnWindowEvent(p, {EventKind::KeyDown, vk::Plus});
    OnWindowEvent(p, {EventKind::KeyUp, vk::Plus});
    OnWindowEvent(p, {EventKind::KeyUp, vk::Shift});
    // From 7.1 MHz this is one step of 1 MHz. Shift does nothing by itself, and as another key it
    // does not make the plus key look like a repeat.
    EXPECT_EQ(Sent(), Lines{"FA008100000;"});
}

// --- tones ---------------------------------------------------------------------

class ToneEntryTest : public DigitsTest {
protected:
    void StartOnTwoMetres(int dcsAllowed) {
        config.lines[7] = "dcs=" + std::to_string(dcsAllowed);
        StartConnected();
        Type("bt");  // 2 m, FM
        ASSERT_EQ(p.tuning.modeNumber, 5);
        ClearRecords();
    }
};

TEST_F(ToneEntryTest, TonesAreThreeDigits) {
    struct Case { const char* keys; int dcs; const char* tone; Lines sent; };
    for (const Case& c : {Case{"i8\n", 1, "008", {"CN00008;", "CT02;"}},
                          Case{"i08\n", 1, "008", {"CN00008;", "CT02;"}},
                          Case{"i12\n", 1, "012", {"CN00012;", "CT02;"}},
                          Case{"i0\n", 1, "000", {"CN00000;", "CT02;"}},
                          Case{"i523\n", 1, "523", {"CN01023;", "CT04;"}}}) {
        StartOnTwoMetres(c.dcs);
        Type(c.keys);
        EXPECT_EQ(p.tuning.toneText, c.tone) << c.keys;
        EXPECT_EQ(p.tuning.toneActive, 1) << c.keys;
        const Lines sent = Sent();
        EXPECT_EQ(Lines(sent.end() - 2, sent.end()), c.sent) << c.keys;
        if (c.tone[0] == '5') {
            EXPECT_TRUE(WasSent("EX0860;")) << c.keys;  // the 670's DCS menu
        }
        Restart();
    }
}

TEST_F(ToneEntryTest, RefusedTones) {
    struct Case { const char* keys; int dcs; };
    for (Case c : {Case{"i60\n", 1}, Case{"i523\n", 0}, Case{"i604\n", 1}, Case{"i0012\n", 1}, Case{"i\n", 1}}) {
        StartOnTwoMetres(c.dcs);
        Type(c.keys);
        EXPECT_EQ(Words().back(), "invalid") << c.keys;
        EXPECT_EQ(p.tuning.toneText, "") << c.keys;
        EXPECT_EQ(p.tuning.toneActive, 0) << c.keys;
        EXPECT_TRUE(SentStarting("CN").empty()) << c.keys;
        Restart();
    }
}

TEST_F(ToneEntryTest, AnUnfinishedToneIsNotWrittenIntoTheBandRecord) {
    StartOnTwoMetres(1);
    Type("i12");  // three characters already, but no Enter yet
    Tick(4);      // the frequency display writes the band record
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]).substr(22, 3), "999");
    Type("\n");
    Tick(4);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]).substr(22, 3), "012");
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]).size(), 26u);
}

TEST_F(ToneEntryTest, DigitsAfterTheEntryLeaveTheToneAlone) {
    StartOnTwoMetres(1);
    Type("i12\n");
    ClearRecords();
    Type("5\n");
    EXPECT_EQ(p.tuning.toneText, "012");
    EXPECT_EQ(p.tuning.toneActive, 1);
    EXPECT_EQ(Words(), (Lines{"nothing", "nothing"}));
    // and a radio menu can be read with a tone in use
    radio->Receive("EX0310600;");
    ClearRecords();
    Type("n031\n\n");
    EXPECT_EQ(Words(), (Lines{"mn", "0", "3", "1", "mp", "0", "6", "0", "0"}));
}

TEST_F(ToneEntryTest, ToneEntryOutsideFmIsTheWrongMode) {
    StartConnected();
    Type("i");
    EXPECT_EQ(Words(), (Lines{"wrong", "mode"}));
}

// --- band numbers ----------------------------------------------------------------

TEST_F(DigitsTest, BandDigits) {
    struct Case { char digit; int band; const char* command; };
    for (Case c : {Case{'0', 10, "FA028500000;"}, Case{'4', 4, "FA007100000;"}, Case{'6', 6, "FA014200000;"}}) {
        StartConnected();
        Type(std::string("b") + c.digit);
        EXPECT_EQ(p.tuning.bandIndex, c.band);
        EXPECT_EQ(SentStarting("FA").back(), c.command) << c.digit;
        EXPECT_EQ(p.keys.inputState, InputState::Idle);
        Restart();
    }
}

// --- radio menus -------------------------------------------------------------------

TEST_F(DigitsTest, AMenuValueIsReadBackWhole) {
    StartConnected();
    radio->Receive("EX0310600;");
    Type("n031\n");
    ClearRecords();
    Type("\n");
    EXPECT_EQ(Words(), (Lines{"0", "6", "0", "0"}));
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
}

TEST_F(DigitsTest, AMenuValueReadBackSkipsWhatWasStillOnTheLine) {
    StartConnected();
    radio->Receive("EX0310600;");
    Type("n031\n");
    // Delivered before the second Enter, this answer comes ahead of the menu's own and must not be
    // taken for its value.
    ports.Deliver(kRadioPort, "FA007100000;");  // a late poll answer
    ClearRecords();
    Type("\n");
    EXPECT_EQ(Words(), (Lines{"0", "6", "0", "0"}));
}

TEST_F(DigitsTest, ATypedMenuValueIsSent) {
    StartConnected();
    Type("n031\n0450\n");
    EXPECT_EQ(Sent().back(), "EX0310450;");
    EXPECT_EQ(Words().back(), "ok");
    // The simulated radio is asked itself, which shows that it took the value and not just that
    // the command went out.
    EXPECT_EQ(RadioAnswer("EX031;"), "EX0310450;");
}

TEST_F(DigitsTest, AMenuNumberOfTheWrongLengthIsInvalid) {
    StartConnected();
    Type("n12\n");
    EXPECT_EQ(Words(), (Lines{"mn", "1", "2", "invalid"}));
    EXPECT_EQ(p.keys.inputState, InputState::Idle);
    // The 6-digit menus of the newer radios.
    Restart();
    StartConnected(761);
    Type("n010317\n");
    EXPECT_EQ(Words().back(), "mp");
}

}  // namespace
