// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <SDL_audio.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/recording_finder.h"
#include "speech/sound.h"

// Plays WAV files through SDL2's audio, one after another from the device's queue.
// The device is opened on the first play and closed when told to rest; without one
// nothing is heard, but each play still tells the recording's length. Initialises
// SDL's audio subsystem only, and quits it again when destroyed.
class SdlSound : public Sound {
public:
    // Names each recording played on stderr when KELDAR_SPEECH_LOG is set (not "0").
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Finds the file without regard to letter case (through listings of the folder
    // kept between plays; only a regular file whose WAV chunks all lie within it is
    // played) and appends it to the device's queue.
    int Queue(const std::string& path) override;
    void Cut() override;
    void Rest() override;
    // A recording missing from `folder` is played from `fallback` (see RecordingFinder).
    void FallBackTo(const std::string& folder, const std::string& fallback) { finder_.FallBackTo(folder, fallback); }

    // Set when a play found no device to open, with SDL's reason.
    std::string DeviceFailure() override { return deviceFailure_; }
    // Whether an audio device is open.
    bool HasDevice() const { return device_ != 0; }
    // Milliseconds of sound queued and not yet handed to the device.
    int QueuedMilliseconds() const;
    // Bytes of decoded recordings kept for their next play (at most kKeptBytes).
    std::size_t KeptBytes() const { return keptBytes_; }
    // Bytes of samples held in memory for what is queued; a streamed recording holds none.
    std::size_t QueuedBytesHeld() const;

    // Recordings kept decoded, the least recently played let go first.
    static constexpr std::size_t kKeptBytes = 2 * 1024 * 1024;
    // A recording in the device's format with more samples than this (the help
    // list) is read from its file as it plays, never held whole.
    static constexpr std::size_t kStreamedFromBytes = 256 * 1024;

private:
    void OpenDevice();
    void CloseDevice();

    using Samples = std::shared_ptr<const std::vector<Uint8>>;
    // A recording's file, open while it is read as it plays.
    struct StreamedFile {
        int fd = -1;
        long long dataStart = 0;
        ~StreamedFile();
    };
    // One recording queued for the device: its samples in memory, or its file.
    struct Clip {
        Samples samples;
        std::shared_ptr<StreamedFile> file;
        std::size_t length = 0;  // bytes of samples
        std::size_t played = 0;  // bytes handed to the device; the audio thread frees nothing
    };
    // A decoded recording kept while its file stays the same.
    struct Decoded {
        long long size = -1, modified = -1;
        Samples samples;
        int lengthMs = 0;
        std::list<std::string>::iterator use;
    };
    struct Prepared {
        Clip clip;
        int lengthMs = 0;
    };
    std::optional<Prepared> Prepare(const std::string& file);
    void Keep(const std::string& file, const Decoded& decoded);
    void LetGoUntilWithinBound();
    void DropPlayed();  // under the device's lock
    // Runs on SDL's audio thread: hands the device the queued recordings in turn,
    // and silence when none is left.
    static void Fill(void* self, Uint8* stream, int length);

    RecordingFinder finder_;
    std::map<std::string, Decoded> kept_;
    std::list<std::string> recentlyPlayed_;  // the kept recordings, the latest first
    std::size_t keptBytes_ = 0;
    // What the device is to play; shared with the audio thread under SDL's lock of the device.
    std::deque<Clip> playing_;
    bool audioInitialised_ = false;
    bool logSpeech_ = false;
    // The words of each recording, by the folder they are played from.
    std::map<std::string, std::map<std::string, std::string>> spokenWords_;
    const std::map<std::string, std::string>& WordsOf(const std::string& folder);
    // "said: WORDS [NAME]" on stderr.
    void LogSpoken(const std::string& path);
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec deviceSpec_{};
    std::string deviceFailure_;
};
