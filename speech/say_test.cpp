// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/say.h"

#include "panel/panel.h"
#include "tests/support/panel_fixture.h"

namespace {

// Drives the panel's speech through a fake sound device and a fake clock, so that queueing,
// waiting readings and the resting device are checked without real time passing. Words go in
// through Say, the tests move the clock by hand, and FeedSpeech then hands over what has come due.
// The outcome is read from the plays, cuts and rests that the fake has recorded.
class SayTest : public PanelFixture {
protected:
    void SetUp() override { p.speech.recordingsFolder = "wave/"; }
};

TEST_F(SayTest, NamesWithAndWithoutExtensionReachTheSameFile) {
    Say(p, "5");
    Say(p, "5.wav");
    Say(p, "lsb.wav");
    ASSERT_EQ(sound.plays.size(), 3u);
    EXPECT_EQ(sound.plays[0].path, "wave/5.wav");
    EXPECT_EQ(sound.plays[1].path, "wave/5.wav");
    EXPECT_EQ(sound.plays[2].path, "wave/lsb.wav");
}

TEST_F(SayTest, SpeechIsQueuedAndNothingWaitsForIt) {
    sound.lengthMs = {{"help", 85000}, {"quit", 400}, {"5", 300}};
    const long long start = clock.steadyMs;
    Say(p, "help.wav");
    Say(p, "quit");
    Say(p, "5");
    EXPECT_EQ(clock.steadyMs, start);
    EXPECT_EQ(sound.Heard(), (std::vector<std::string>{"help", "quit", "5"}));
    // 85000 + 400 + 300: the three lengths add up in full, as the clock has not moved.
    EXPECT_EQ(SpeechLeftMs(p), 85700);
    CutSpeech(p);
    EXPECT_EQ(sound.cuts, 1);
    EXPECT_EQ(SpeechLeftMs(p), 0);
}

TEST_F(SayTest, TimerReadingsQueueBehindSpeechAndANewerOneReplacesTheWaitingOne) {
    sound.lengthMs = {{"tx", 500}, {"on", 500}};
    Say(p, "tx");
    Say(p, "on");
    // Three rounds take 300 ms while 1000 ms of speech are queued, so no reading gets its turn;
    // the one keyed "swr" is replaced twice and keeps the digit 3.
    for (const char* digit : {"1", "2", "3"}) {
        TimerReading reading(p, "swr");
        Say(p, "SWR");
        Say(p, digit);
        clock.Advance(100);
        FeedSpeech(p);
    }
    {
        TimerReading other(p, "alc");
        Say(p, "alc");
    }
    EXPECT_EQ(sound.Heard(), (std::vector<std::string>{"tx", "on"}));  // the readings wait
    ASSERT_EQ(p.speech.speechWaiting.size(), 2u);
    EXPECT_EQ(p.speech.speechWaiting[0].names, (std::vector<std::string>{"SWR", "3"}));
    // The speech ends 1000 ms after the first word, so the waiting readings are due at 970 ms,
    // while "on" still sounds.
    EXPECT_EQ(NextSpeechDeadline(p), p.speech.speechEndsAtMs - 30);
    clock.steadyMs = NextSpeechDeadline(p);
    FeedSpeech(p);
    EXPECT_EQ(sound.Heard(), (std::vector<std::string>{"tx", "on", "SWR", "3", "alc"}));
    EXPECT_EQ(sound.cuts, 0);  // the timer never cuts
}

TEST_F(SayTest, TheDeviceRestsAfterThreeSecondsOfSilenceAndWakesWithTheNextWord) {
    sound.lengthMs = {{"ok", 200}};
    Say(p, "ok");
    clock.Advance(200 + 2999);
    FeedSpeech(p);
    EXPECT_EQ(sound.rests, 0);
    // The silence was 2999 ms long at the check before; this millisecond completes the 3000.
    clock.Advance(1);
    FeedSpeech(p);
    EXPECT_EQ(sound.rests, 1);
    EXPECT_EQ(NextSpeechDeadline(p), -1);  // nothing to wake the loop for
    CutSpeech(p);
    EXPECT_EQ(sound.cuts, 0);  // a resting device has nothing to cut
    Say(p, "ok");
    EXPECT_EQ(sound.Heard().size(), 2u);
}

TEST_F(SayTest, TheEmptyFolderIsSilent) {
    p.speech.recordingsFolder = "xx";
    Say(p, "s.wav");
    SayCharacters(p, "123");
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_TRUE(messages.lines.empty());  // silent on purpose, not a missing file
}

TEST(RecordingPath, AppendsWavOnlyWhenMissing) {
    EXPECT_EQ(RecordingPath("wave/", "point"), "wave/point.wav");
    EXPECT_EQ(RecordingPath("wave/", "keldar.WAV"), "wave/keldar.WAV");
    EXPECT_EQ(RecordingPath("wave/", "5db"), "wave/5db.wav");
    EXPECT_EQ(RecordingPath("xx", "s.wav"), "xxs.wav");
}

}  // namespace
