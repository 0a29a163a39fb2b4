#pragma once
#include <string>

// Plays WAV files by path (relative to the current directory, letter case ignored).
class Sound {
public:
    virtual ~Sound() = default;
    // Plays the file; with wait, returns when it has ended. A later play cuts off
    // one that is still sounding. Returns false at once when the file is missing
    // or cannot be played.
    virtual bool Play(const std::string& path, bool wait) = 0;
    // Why no sound is heard although files play (no sound device); "" while
    // there is a device or none has been needed yet.
    virtual std::string DeviceFailure() = 0;
};
