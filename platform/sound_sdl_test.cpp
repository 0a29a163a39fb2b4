#include "platform/sound_sdl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/test_temp_dir.h"

namespace {

using namespace std::chrono_literals;

void PutLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM file of silence, `ms` long.
void WriteSilentWav(const std::string& path, int ms, std::uint32_t rate = 22050) {
    const std::uint32_t dataBytes = rate * static_cast<std::uint32_t>(ms) / 1000 * 2;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);         // PCM
    PutLittleEndian(out, 1, 2);         // mono
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, rate * 2, 4);  // bytes per second
    PutLittleEndian(out, 2, 2);         // bytes per frame
    PutLittleEndian(out, 16, 2);
    out << "data";
    PutLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.put(0);
}

template <typename F>
std::chrono::milliseconds TimeOf(F&& action) {
    auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // real-time pace without a sound card
        ASSERT_TRUE(std::filesystem::create_directory("wave"));
        WriteSilentWav("wave/delay.wav", 300);
        WriteSilentWav("wave/help.wav", 3000, 44100);
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    TempWorkingDir dir_;
};

TEST_F(SdlSoundTest, WaitingPlayLastsTheRecordingsLength) {
    SdlSound sound;
    bool played = false;
    auto took = TimeOf([&] { played = sound.Play("wave/delay.wav", true); });
    EXPECT_TRUE(played);
    EXPECT_TRUE(sound.HasDevice());
    EXPECT_EQ(sound.DeviceFailure(), "");
    EXPECT_GE(took, 290ms);
    EXPECT_LE(took, 700ms);
}

TEST_F(SdlSoundTest, WaitingPlayLastsTheRecordingsLengthWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSound sound;
    bool played = false;
    auto took = TimeOf([&] { played = sound.Play("wave/delay.wav", true); });
    EXPECT_TRUE(played);
    EXPECT_FALSE(sound.HasDevice());
    EXPECT_NE(sound.DeviceFailure(), "");  // SDL's reason, for the one line the panel writes
    EXPECT_GE(took, 290ms);
    EXPECT_LE(took, 700ms);
    EXPECT_LT(TimeOf([&] { sound.Play("wave/delay.wav", false); }), 100ms);
}

TEST_F(SdlSoundTest, MissingOrUnplayableFileReturnsFalseAtOnce) {
    std::ofstream("wave/broken.wav") << "RIFF junk that is no wave";
    SdlSound sound;
    for (const char* path : {"wave/nothing.wav", "xx/delay.wav", "wave/broken.wav", "wave", ""}) {
        bool played = true;
        EXPECT_LT(TimeOf([&] { played = sound.Play(path, true); }), 100ms) << path;
        EXPECT_FALSE(played) << path;
    }
}

// Files that would make the loader allocate what they claim, or wait on a writer.
TEST_F(SdlSoundTest, WavThatDoesNotFitItsFileOrIsNoFileIsRefusedAtOnce) {
    WriteSilentWav("wave/claims.wav", 100);
    {
        std::fstream claims("wave/claims.wav", std::ios::in | std::ios::out | std::ios::binary);
        claims.seekp(40);  // the data chunk's size
        PutLittleEndian(claims, 0xfffffff0u, 4);
    }
    WriteSilentWav("wave/riff.wav", 100);
    {
        std::fstream riff("wave/riff.wav", std::ios::in | std::ios::out | std::ios::binary);
        riff.seekp(16);  // the format chunk's size
        PutLittleEndian(riff, 0x7fffffffu, 4);
    }
    ASSERT_EQ(mkfifo("wave/fifo.wav", 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", "wave/zero.wav"), 0);
    SdlSound sound;
    for (const char* path : {"wave/claims.wav", "wave/riff.wav", "wave/fifo.wav", "wave/zero.wav"}) {
        bool played = true;
        EXPECT_LT(TimeOf([&] { played = sound.Play(path, true); }), 100ms) << path;
        EXPECT_FALSE(played) << path;
    }
    EXPECT_TRUE(sound.Play("wave/delay.wav", false));
}

TEST_F(SdlSoundTest, WaitingPlayHoldsThePanelNoLongerThanItsLimit) {
    EXPECT_EQ(SdlSound::kMaxWait, 10000ms);
    SdlSound sound(400ms);
    auto took = TimeOf([&] { EXPECT_TRUE(sound.Play("wave/help.wav", true)); });
    EXPECT_GE(took, 390ms);
    EXPECT_LT(took, 1500ms);  // the recording is 3 s
    // What is left of it is cut off by the next recording, as one played without waiting.
    EXPECT_TRUE(sound.Play("wave/delay.wav", false));
    EXPECT_LE(sound.QueuedMilliseconds(), 300);
}

TEST_F(SdlSoundTest, PathIsFoundWhateverItsLetterCase) {
    std::filesystem::rename("wave", "WAVE");
    WriteSilentWav("WAVE/5.WAV", 300);
    SdlSound sound;
    bool played = false;
    auto took = TimeOf([&] { played = sound.Play("wave/5.wav", true); });
    EXPECT_TRUE(played);
    EXPECT_GE(took, 290ms);
}

TEST_F(SdlSoundTest, LaterPlayCutsOffOneStillSounding) {
    SdlSound sound;
    EXPECT_LT(TimeOf([&] { EXPECT_TRUE(sound.Play("wave/help.wav", false)); }), 200ms);
    EXPECT_GT(sound.QueuedMilliseconds(), 2000);

    auto took = TimeOf([&] { EXPECT_TRUE(sound.Play("wave/delay.wav", false)); });
    EXPECT_LT(took, 100ms);
    EXPECT_LE(sound.QueuedMilliseconds(), 300);  // only the new recording is left

    took = TimeOf([&] { EXPECT_TRUE(sound.Play("wave/delay.wav", true)); });
    EXPECT_GE(took, 290ms);
    EXPECT_LE(took, 700ms);
}

}  // namespace
