#pragma once
#include <SDL_audio.h>

#include <chrono>
#include <string>

#include "platform/recording_finder.h"
#include "speech/sound.h"

// Plays WAV files through SDL2's audio. The device is opened on the first play;
// without one nothing is heard, but a waiting play still lasts as long as the
// recording. Initialises SDL's audio subsystem only, and quits it again when destroyed.
class SdlSound : public Sound {
public:
    // Names each recording played on stderr when KELDAR_SPEECH_LOG is set (not "0").
    // A waiting play holds the panel at most maxWait, however long the recording.
    explicit SdlSound(std::chrono::milliseconds maxWait = kMaxWait);
    static constexpr std::chrono::milliseconds kMaxWait{10000};
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Finds the file without regard to letter case (through listings of the folder
    // kept between plays; only a regular file whose WAV chunks all lie within it is
    // played), cuts off a recording started without waiting that still sounds, and
    // queues this one; with wait, pumps SDL events (leaving them queued) until the
    // recording's length, or the wait limit, has passed.
    bool Play(const std::string& path, bool wait) override;
    // A recording missing from `folder` is played from `fallback` (see RecordingFinder).
    void FallBackTo(const std::string& folder, const std::string& fallback) { finder_.FallBackTo(folder, fallback); }

    // Set when the first play found no device to open, with SDL's reason.
    std::string DeviceFailure() override { return deviceFailure_; }
    // Whether an audio device is open (after the first play).
    bool HasDevice() const { return device_ != 0; }
    // Milliseconds of sound queued on the device and not yet handed to it.
    int QueuedMilliseconds() const;

private:
    void OpenDeviceOnce();
    bool Queue(const SDL_AudioSpec& spec, Uint8* samples, Uint32 length);

    RecordingFinder finder_;
    bool triedDevice_ = false;
    bool audioInitialised_ = false;
    bool lastPlayWaited_ = true;
    bool logSpeech_ = false;
    std::chrono::milliseconds maxWait_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec deviceSpec_{};
    std::string deviceFailure_;
};
