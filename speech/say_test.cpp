#include "speech/say.h"

#include "panel/panel.h"
#include "tests/support/panel_fixture.h"

namespace {

class SayTest : public PanelFixture {
protected:
    void SetUp() override { p.recordingsFolder = "wave/"; }
};

TEST_F(SayTest, NamesWithAndWithoutExtensionReachTheSameFile) {
    Say(p, "5");
    Say(p, "5.wav");
    Say(p, "lsb.wav");
    ASSERT_EQ(sound.plays.size(), 3u);
    EXPECT_EQ(sound.plays[0].path, "wave/5.wav");
    EXPECT_EQ(sound.plays[1].path, "wave/5.wav");
    EXPECT_EQ(sound.plays[2].path, "wave/lsb.wav");
    EXPECT_TRUE(sound.plays[0].wait);
}

TEST_F(SayTest, AsyncOnlyStartsThePlay) {
    SayAsync(p, "help.wav");
    Say(p, "quit");
    ASSERT_EQ(sound.plays.size(), 2u);
    EXPECT_FALSE(sound.plays[0].wait);
    EXPECT_TRUE(sound.plays[1].wait);
}

TEST_F(SayTest, TheEmptyFolderIsSilent) {
    p.recordingsFolder = "xx";
    Say(p, "s.wav");
    SayCharacters(p, "123");
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_TRUE(messages.lines.empty());  // silent on purpose, not a missing file
}

TEST_F(SayTest, MutedSpeechAsksTheSoundServiceNothing) {
    p.speechMuted = 1;
    Say(p, "s.wav");
    SayAsync(p, "help.wav");
    SayCharacters(p, "123");
    EXPECT_TRUE(sound.requested.empty());
    p.speechMuted = 0;
    Say(p, "5");
    EXPECT_EQ(sound.requested, (std::vector<std::string>{"wave/5.wav"}));
}

TEST(RecordingPath, AppendsWavOnlyWhenMissing) {
    EXPECT_EQ(RecordingPath("wave/", "point"), "wave/point.wav");
    EXPECT_EQ(RecordingPath("wave/", "keldar.WAV"), "wave/keldar.WAV");
    EXPECT_EQ(RecordingPath("wave/", "5db"), "wave/5db.wav");
    EXPECT_EQ(RecordingPath("xx", "s.wav"), "xxs.wav");
}

}  // namespace
