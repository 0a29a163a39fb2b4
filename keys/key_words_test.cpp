// SPDX-License-Identifier: GPL-3.0-or-later
// Every key is heard: tuning keys say the frequency, Backspace the entry left, a
// state left by another key its end, J the whole state, a free key "nothing".
#include "keys/key_words.h"

#include "tests/support/keys_fixture.h"

namespace {

class KeyWordsTest : public KeysFixture {
protected:
    // Press and release are sent apart, so a test can hold a key down or look at what was said
    // between the two.
    void KeyDown(int key) { OnWindowEvent(p, {EventKind::KeyDown, key}); }
    void KeyUp(int key) { OnWindowEvent(p, {EventKind::KeyUp, key}); }
};

TEST_F(KeyWordsTest, ATuningKeySaysTheNewFrequencyWhenLetGo) {
    struct Case { int key; Lines words; };
    // Every case starts at 7.1 MHz. The steps are 100 Hz for Right and Left, 1 kHz for Up and
    // Down, 10 kHz for the page keys and 1 MHz for Plus and Minus; the read-out drops trailing
    // zeros, so 7.110 is said as "7 point 1 1".
    const Case cases[] = {
        {vk::Right, {"7", "point", "1", "0", "0", "1", "mhz"}},
        {vk::Left, {"7", "point", "0", "9", "9", "9", "mhz"}},
        {vk::PageUp, {"7", "point", "1", "1", "mhz"}},
        {vk::PageDown, {"7", "point", "0", "9", "mhz"}},
        {vk::Plus, {"8", "point", "1", "mhz"}},
        {vk::Minus, {"6", "point", "1", "mhz"}},
        {vk::Up, {"7", "point", "1", "0", "1", "mhz"}},
        {vk::Down, {"7", "point", "0", "9", "9", "mhz"}},
    };
    for (const Case& c : cases) {
        StartConnected();
        KeyDown(c.key);
        EXPECT_EQ(Words(), Lines{}) << c.key;  // nothing yet: a tap cuts the last words
        KeyUp(c.key);
        EXPECT_EQ(Words(), c.words) << c.key;
        // A fresh start puts the frequency back, so no step adds to the one before.
        Restart();
    }
}

TEST_F(KeyWordsTest, AHeldTuningKeyTunesOnAndSaysTheFrequencyOnceAtItsRelease) {
    StartConnected();
    for (int i = 0; i < 15; ++i) KeyDown(vk::Right);  // the first press and 14 repeats
    EXPECT_EQ(Words(), Lines{});
    // Each of the 15 presses sends its own command although nothing is said: 15 steps of 100 Hz
    // take 7100000 to 7101500.
    EXPECT_EQ(SentStarting("FA").size(), 15u);
    EXPECT_EQ(p.tuning.frequencyHz, 7101500);
    KeyUp(vk::Right);
    EXPECT_EQ(Words(), (Lines{"7", "point", "1", "0", "1", "5", "mhz"}));
    ClearRecords();
    Press(vk::F10);  // the repeat key says it again
    EXPECT_EQ(Words(), (Lines{"7", "point", "1", "0", "1", "5", "mhz"}));
}

TEST_F(KeyWordsTest, AHeldKeyThatIsNoTuningKeyActsOnce) {
    StartConnected();
    for (int i = 0; i < 5; ++i) KeyDown('M');
    KeyUp('M');
    // Five downs without a release give one mode command, so the repeats are ignored for this key,
    // unlike for a tuning key.
    EXPECT_EQ(SentStarting("MD").size(), 1u);
}

TEST_F(KeyWordsTest, BackspaceDeletesTheLastDigitAndSaysWhatIsLeft) {
    // `enter` is the command Enter must send for what is left, proving that the stored number was
    // shortened along with the spoken digits. Null means the command is not checked.
    struct Case { const char* typed; Lines words; const char* enter; };
    const Case cases[] = {
        {"e14.255", {"EF", "1", "4", "point", "2", "5"}, "FA014250000;"},
        {"e14.", {"EF", "1", "4"}, "FA014000000;"},
        {"e7", {"EF"}, nullptr},
    };
    for (const Case& c : cases) {
        StartConnected();
        Type(c.typed);
        // The words of the typing itself are dropped, so only Backspace's answer is compared.
        ClearRecords();
        Press(vk::Backspace);
        EXPECT_EQ(Words(), c.words) << c.typed;
        ClearRecords();
        Press(vk::Enter);
        if (c.enter) {
            EXPECT_EQ(SentStarting("FA").back(), c.enter) << c.typed;
        }
        Restart();
    }
}

TEST_F(KeyWordsTest, BackspaceInAMenuOrToneEntryAndInNoEntry) {
    StartConnected();
    Type("n03");
    ClearRecords();
    Press(vk::Backspace);
    EXPECT_EQ(Words(), (Lines{"mn", "0"}));
    EXPECT_EQ(p.keys.menuNumberText, "0");
    // Escape closes the menu entry, so the next Backspace finds nothing to delete.
    Press(vk::Escape);
    ClearRecords();
    Press(vk::Backspace);
    EXPECT_EQ(Words(), Lines{"nodelete"});
    Type("bt");  // 2 m, FM
    Tick(4);
    Type("i4");
    // The single typed 4 is stored with a zero in front, and one Backspace must remove both.
    EXPECT_EQ(p.tuning.toneText, "04");
    ClearRecords();
    Press(vk::Backspace);
    EXPECT_EQ(p.tuning.toneText, "");
    // Only the count is checked, because the name said depends on whether DCS is allowed.
    EXPECT_EQ(Words().size(), 1u);  // the entry's name, nothing left
}

TEST_F(KeyWordsTest, AStateLeftByAnotherKeySaysItEndedBeforeThatKeysAnswer) {
    // `first` holds only the opening words; the rest of the key's answer is not compared.
    struct Case { const char* keys; int key; Lines first; };
    const Case cases[] = {
        {"p", 'F', {"Power", "ended", "7"}},
        {"b", 'F', {"band", "ended", "7"}},
        {"r", 'V', {"rf", "ended", "split"}},
        {"c", 'F', {"sch", "ended", "7"}},
        {"x", 'Y', {"extcm", "ended"}},
        {"k", 'F', {"ks", "ended", "7"}},
    };
    for (const Case& c : cases) {
        StartConnected();
        Type(c.keys);
        ClearRecords();
        Press(c.key);
        // What is heard: the key's first words were cut before they sounded.
        Lines words = sound.HeardSinceCut();
        // Pauses are recorded like words and would shift the positions compared below.
        std::erase(words, "delay");
        // This has to stop the test on too few words, as the range built next would run past the
        // end.
        ASSERT_GE(words.size(), c.first.size()) << c.keys;
        EXPECT_EQ(Lines(words.begin(), words.begin() + static_cast<long>(c.first.size())), c.first) << c.keys;
        Restart();
    }
    // The state's own keys, and Escape, say their own end.
    StartConnected();
    Type("p");
    ClearRecords();
    Press(vk::Escape);
    EXPECT_EQ(Words(), Lines{"cancel"});
    Type("b");
    ClearRecords();
    // The 4 picks a band and so is the band state's own key; no "ended" may follow.
    Type("4");
    EXPECT_FALSE(WasSaid("ended"));
}

TEST_F(KeyWordsTest, JSaysTheWholeStateAndLeavesTheStateAsItWas) {
    StartConnected();
    p.settings.txPower = 50;
    Type("p");
    ClearRecords();
    Press('J');
    // The last "Power" names the open state; the earlier one introduces the 50 watts set above.
    EXPECT_EQ(Words(), (Lines{"7", "point", "1", "mhz", "lsb", "40", "metres", "vfoa", "split", "off", "Power", "5",
                              "0", "watts", "bw", "2", "point", "4", "khz", "rx", "Power"}));
    EXPECT_EQ(p.keys.inputState, InputState::Power);
    // Telling the state must send nothing to the radio.
    EXPECT_EQ(Sent(), Lines{});
    Press(vk::Escape);
    // The first space keys the transmitter, so J says "tx"; the one at the end of the test lets it
    // go. With the power state closed by Escape, the last word is "tuning".
    Type(" ");
    ClearRecords();
    Press('J');
    EXPECT_TRUE(WasSaid("tx"));
    EXPECT_EQ(Words().back(), "tuning");
    Type(" ");
}

TEST_F(KeyWordsTest, AKeyThatDoesNothingSaysSoAndModifiersStaySilent) {
    StartConnected();
    // The digit and the full stop mean something only inside an entry, and none is open here.
    for (int key : {int{'Y'}, 46, vk::Digit(5), vk::FullStop}) {  // 46: Delete
        ClearRecords();
        Press(key);
        EXPECT_EQ(Words(), Lines{"nothing"}) << key;
    }
    for (int key : {vk::Shift, vk::Ctrl, vk::Insert, vk::LeftWindows}) {
        ClearRecords();
        Press(key);
        // A modifier gives no words at all, not even "nothing".
        EXPECT_EQ(Words(), Lines{}) << key;
    }
}

TEST_F(KeyWordsTest, HelpThenCtrlExplainsIt) {
    StartConnected();
    Press('H');
    // After H the next key is explained instead of acted on, even Ctrl, which is silent by itself.
    // The pending flag must be cleared, or the key after it would be explained too.
    Press(vk::Ctrl);
    EXPECT_EQ(Words(), (Lines{"helpkey", "keyctrl"}));
    EXPECT_FALSE(p.keys.helpKeyPending);
}

// "invalid" says why, and an entry that lands says where it landed.
TEST_F(KeyWordsTest, AFrequencyEntrySaysWhyItIsRefusedOrWhatItTuned) {
    struct Case { const char* keys; Lines words; };
    // The last two cases have no Enter: 500 MHz and a second point are refused as soon as the
    // point is typed.
    const Case cases[] = {
        {"e14074\n", {"invalid", "nopoint"}},
        {"e\n", {"invalid", "nodigits"}},
        {"e1.23456789\n", {"invalid", "toomany"}},
        {"e500.", {"invalid", "outside"}},
        {"e14.0.", {"invalid", "point"}},
    };
    for (const Case& c : cases) {
        StartConnected();
        Type(c.keys);
        const Lines words = Words();
        // Only the last two words count, since the typed keys are answered before them.
        EXPECT_EQ(Lines(words.end() - 2, words.end()), c.words) << c.keys;
        Restart();
    }
    StartConnected();
    Type("e21.2\n");
    const Lines words = Words();
    // The five words skipped belong to the typing of e21.2; the five after them are the read-back
    // of the tuned frequency.
    EXPECT_EQ(Lines(words.begin() + 5, words.begin() + 10), (Lines{"2", "1", "point", "2", "mhz"}));
    EXPECT_FALSE(WasSaid("ok"));
}

}  // namespace
