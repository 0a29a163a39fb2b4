#pragma once
#include <SDL_audio.h>

#include <chrono>
#include <map>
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

    // Set when a play found no device to open, with SDL's reason.
    std::string DeviceFailure() override { return deviceFailure_; }
    // Whether an audio device is open.
    bool HasDevice() const { return device_ != 0; }
    // Milliseconds of sound queued on the device and not yet handed to it.
    int QueuedMilliseconds() const;

private:
    void OpenDevice();
    void CloseDevice();

    // A recording as the device plays it, kept while its file stays the same, so
    // that a long one (the help) is not read and decoded again on the loop.
    struct Decoded {
        long long size = -1, modified = -1;
        std::vector<Uint8> samples;
        int lengthMs = 0;
    };
    const Decoded* Decode(const std::string& file);
    bool QueueDecoded(const Decoded& recording);

    RecordingFinder finder_;
    std::map<std::string, Decoded> decoded_;
    bool audioInitialised_ = false;
    bool logSpeech_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec deviceSpec_{};
    std::string deviceFailure_;
};
