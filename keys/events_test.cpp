// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/events.h"

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class KeysTest : public RadioFixture {};

TEST_F(KeysTest, EveryKeyButQuitSaysNotConnectedBeforeTheFirstFrequency) {
    Start();  // no radio answers
    ClearRecords();
    for (int key : {int{'F'}, int{'B'}, vk::F1, vk::Enter, vk::Digit(5), vk::Numpad0 + 5}) Press(key);
    EXPECT_EQ(sound.Heard(), Lines(6, "nc"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(p.runFlag);
    Press('Q');
    EXPECT_EQ(sound.Heard().back(), "quit");
    EXPECT_FALSE(p.runFlag);
    EXPECT_TRUE(Sent().empty());  // not connected: no "TX0"
}

TEST_F(KeysTest, AHeldKeyActsOnce) {
    Start();
    ClearRecords();
    // Five key-downs without a key-up between them count as one press; the key-up makes the sixth
    // a new one, hence two words.
    for (int i = 0; i < 5; ++i) OnWindowEvent(p, {EventKind::KeyDown, 'F'});
    OnWindowEvent(p, {EventKind::KeyUp, 'F'});
    OnWindowEvent(p, {EventKind::KeyDown, 'F'});
    EXPECT_EQ(sound.Heard(), (Lines{"nc", "nc"}));
    Lines trace = Trace();
    EXPECT_EQ(Lines(trace.end() - 2, trace.end()), (Lines{"*F", "*F"}));
}

TEST_F(KeysTest, KeyLinesInTheTraceBeforeTheAction) {
    Start();
    // Some keys are traced as the character of their virtual-key code: F1 is 112, which is "p",
    // and keypad 5 is 101, which is "e".
    for (int key : {vk::Enter, vk::FullStop, vk::NumpadPoint, vk::Numpad0 + 5, vk::F1, int{'Q'}}) Press(key);
    Lines trace = Trace();
    EXPECT_EQ(Lines(trace.end() - 6, trace.end()), (Lines{"*C/R", "*.", "*.", "*e (5)", "*p", "*Q"}));
}

TEST_F(KeysTest, CloseEndsTheLoopLikeQuit) {
    WithRadio(670);
    files.files["keldar.cfg"] = config.Text();
    screen.events = {{EventKind::Timer, 0}, {EventKind::Timer, 0}, {EventKind::KeyDown, 'F'}, {EventKind::KeyUp, 'F'}};
    // after the queued events the fake window reports the close box
    EXPECT_EQ(RunPanel(p), 0);
    EXPECT_FALSE(screen.windowOpen);
    EXPECT_FALSE(ports.At(kRadioPort).open);
    EXPECT_TRUE(files.ReadAll("savmem.dat").has_value());
    EXPECT_TRUE(files.ReadAll("memory.txt").has_value());
    EXPECT_EQ(p.trace.traceFile, nullptr);
}

}  // namespace
