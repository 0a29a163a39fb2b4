// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_sdl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/test_temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Lowest byte first, whatever the host's byte order: 22050 (0x5622) in four bytes is written as 22
// 56 00 00.
void PutLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM file of silence, `ms` long.
void WriteSilentWav(const std::string& path, int ms, std::uint32_t rate = 22050) {
    // Multiplying before dividing keeps part-second lengths exact: 22050 * 300 / 1000 is 6615
    // frames, or 13230 bytes. At 44100 Hz the 32-bit product holds up to about 97 seconds.
    const std::uint32_t dataBytes = rate * static_cast<std::uint32_t>(ms) / 1000 * 2;
    std::ofstream out(path, std::ios::binary);
    // The header takes 44 bytes, with the format chunk's size at offset 16 and the data chunk's at
    // 40. A test below overwrites those two fields by offset, so a change of layout here must be
    // followed there.
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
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
        // Without its own directory the fixture would write into whatever directory the tests were
        // started from, so it stops here.
        ASSERT_TRUE(dir_.Ok());
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // real-time pace without a sound card
        ASSERT_TRUE(std::filesystem::create_directory("wave"));
        WriteSilentWav("wave/delay.wav", 300);
        // At twice the device's rate, so playing this one goes through the sample conversion that
        // delay.wav does not need.
        WriteSilentWav("wave/help.wav", 3000, 44100);
    }
    // The environment belongs to the whole process, so a driver name set by one test is undone
    // here.
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    TempWorkingDir dir_;
};

TEST_F(SdlSoundTest, QueueReturnsAtOnceWithTheLengthAndPlaysBackToBack) {
    SdlSound sound;
    int first = 0, second = 0;
    EXPECT_LT(TimeOf([&] { first = sound.Queue("wave/delay.wav"); }), 100ms);
    second = sound.Queue("wave/delay.wav");
    EXPECT_EQ(first, 300);
    EXPECT_EQ(second, 300);
    EXPECT_TRUE(sound.HasDevice());
    EXPECT_EQ(sound.DeviceFailure(), "");
    // The two plays add up to 600 ms; the bound leaves the audio thread up to 300 ms of playing
    // before this look.
    EXPECT_GT(sound.QueuedMilliseconds(), 300);  // the second waits behind the first
}

TEST_F(SdlSoundTest, WithoutADeviceTheLengthIsStillTold) {
    // Must precede the first Queue, which is when SDL's audio is initialised. The recording is
    // decoded before the device is opened, so its length is known even though opening fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSound sound;
    EXPECT_EQ(sound.Queue("wave/delay.wav"), 300);
    EXPECT_FALSE(sound.HasDevice());
    EXPECT_NE(sound.DeviceFailure(), "");  // SDL's reason, for the one line the panel writes
}

TEST_F(SdlSoundTest, MissingOrUnplayableFileReturnsFalseAtOnce) {
    // Starts with RIFF but has "k th" at offset 8 where WAVE belongs, so the chunk check rejects
    // it before SDL's loader runs.
    std::ofstream("wave/broken.wav") << "RIFF junk that is no wave";
    SdlSound sound;
    for (const char* path : {"wave/nothing.wav", "xx/delay.wav", "wave/broken.wav", "wave", ""}) {
        int length = 0;
        EXPECT_LT(TimeOf([&] { length = sound.Queue(path); }), 100ms) << path;
        EXPECT_EQ(length, -1) << path;
    }
}

// Files that would make the loader allocate what they claim, or wait on a writer.
TEST_F(SdlSoundTest, WavThatDoesNotFitItsFileOrIsNoFileIsRefusedAtOnce) {
    WriteSilentWav("wave/claims.wav", 100);
    {
        // Opened for both reading and writing, since writing alone would empty the file. The inner
        // block closes the stream, so the changed size is on disk before the play.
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
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so both
    // have to be refused by file type.
    ASSERT_EQ(mkfifo("wave/fifo.wav", 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", "wave/zero.wav"), 0);
    SdlSound sound;
    for (const char* path : {"wave/claims.wav", "wave/riff.wav", "wave/fifo.wav", "wave/zero.wav"}) {
        int length = 0;
        EXPECT_LT(TimeOf([&] { length = sound.Queue(path); }), 100ms) << path;
        EXPECT_EQ(length, -1) << path;
    }
    // The refusals leave the same player able to play a good recording.
    EXPECT_EQ(sound.Queue("wave/delay.wav"), 300);
}

TEST_F(SdlSoundTest, PathIsFoundWhateverItsLetterCase) {
    // Folder, name and extension all differ in case from the path asked for.
    std::filesystem::rename("wave", "WAVE");
    WriteSilentWav("WAVE/5.WAV", 300);
    SdlSound sound;
    EXPECT_EQ(sound.Queue("wave/5.wav"), 300);
}

// How quickly a long recording is queued is the benchmark's figure (H, the help).
TEST_F(SdlSoundTest, CutDropsWhatIsQueued) {
    SdlSound sound;
    EXPECT_EQ(sound.Queue("wave/help.wav"), 3000);
    EXPECT_GT(sound.QueuedMilliseconds(), 2000);
    sound.Cut();
    EXPECT_EQ(sound.QueuedMilliseconds(), 0);
    EXPECT_EQ(sound.Queue("wave/delay.wav"), 300);
    EXPECT_LE(sound.QueuedMilliseconds(), 300);
}

TEST_F(SdlSoundTest, ARestingDeviceIsClosedAndWokenByTheNextRecording) {
    SdlSound sound;
    sound.Queue("wave/delay.wav");
    sound.Rest();
    EXPECT_FALSE(sound.HasDevice());
    EXPECT_EQ(sound.Queue("wave/delay.wav"), 300);
    EXPECT_TRUE(sound.HasDevice());
}

// Each recording is held once: in the device's format it is read straight into
// the buffer the device plays, another is converted once and only that is kept.
TEST_F(SdlSoundTest, ARecordingIsHeldOnceInTheBufferTheDevicePlays) {
    SdlSound sound;
    const std::size_t delayBytes = 22050 * 300 / 1000 * 2;
    EXPECT_EQ(sound.Queue("wave/delay.wav"), 300);
    EXPECT_EQ(sound.KeptBytes(), delayBytes);
    EXPECT_EQ(sound.QueuedBytesHeld(), delayBytes);
    EXPECT_EQ(sound.Queue("wave/delay.wav"), 300);
    EXPECT_EQ(sound.KeptBytes(), delayBytes);  // the second play is the same buffer
    EXPECT_EQ(sound.QueuedBytesHeld(), 2 * delayBytes);
    sound.Cut();
    EXPECT_EQ(sound.Queue("wave/help.wav"), 3000);  // 44.1 kHz: converted to the device's 22.05 kHz
    EXPECT_EQ(sound.KeptBytes(), delayBytes + 22050 * 3 * 2);
}

TEST_F(SdlSoundTest, ALongRecordingIsReadFromItsFileAsItPlaysAndNeverHeld) {
    WriteSilentWav("wave/list.wav", 10000);
    SdlSound sound;
    EXPECT_EQ(sound.Queue("wave/list.wav"), 10000);
    EXPECT_EQ(sound.KeptBytes(), 0u);
    EXPECT_EQ(sound.QueuedBytesHeld(), 0u);
    const int queued = sound.QueuedMilliseconds();
    EXPECT_GT(queued, 9000);
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(sound.QueuedMilliseconds(), queued - 100);  // the device takes it as it plays
    sound.Cut();
    EXPECT_EQ(sound.QueuedMilliseconds(), 0);
}

TEST_F(SdlSoundTest, TheKeptRecordingsStayWithinTheirBoundTheLeastRecentlyPlayedLetGoFirst) {
    const std::size_t eachBytes = 22050 * 2 * 2;  // two seconds
    const int count = static_cast<int>(SdlSound::kKeptBytes / eachBytes) + 10;
    for (int i = 0; i < count; ++i) WriteSilentWav("wave/w" + std::to_string(i) + ".wav", 2000);
    SdlSound sound;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(sound.Queue("wave/w" + std::to_string(i) + ".wav"), 2000);
        sound.Cut();
        EXPECT_LE(sound.KeptBytes(), SdlSound::kKeptBytes) << i;
    }
    const std::size_t full = sound.KeptBytes();
    EXPECT_GE(full, SdlSound::kKeptBytes - eachBytes);
    // The latest is still kept: playing it again adds nothing.
    sound.Queue("wave/w" + std::to_string(count - 1) + ".wav");
    EXPECT_EQ(sound.KeptBytes(), full);
}

}  // namespace
