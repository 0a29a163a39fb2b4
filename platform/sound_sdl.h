// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <SDL_audio.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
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

private:
    void OpenDevice();
    void CloseDevice();

    // A recording as the device plays it, kept while its file stays the same, so
    // that a long one (the help) is not read and decoded again on the loop.
    using Samples = std::shared_ptr<const std::vector<Uint8>>;
    struct Decoded {
        long long size = -1, modified = -1;
        Samples samples;
        int lengthMs = 0;
    };
    const Decoded* Decode(const std::string& file);
    // Runs on SDL's audio thread: hands the device the queued recordings in turn,
    // from the decoded samples themselves, and silence when none is left.
    static void Fill(void* self, Uint8* stream, int length);

    RecordingFinder finder_;
    std::map<std::string, Decoded> decoded_;
    // What the device is to play, with how far the first has been played; shared
    // with the audio thread under SDL's lock of the device.
    std::deque<std::pair<Samples, std::size_t>> playing_;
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
