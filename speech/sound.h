// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Plays WAV files by path (relative to the current directory, letter case ignored),
// one after another, never waiting.
class Sound {
public:
    virtual ~Sound() = default;
    // Appends the file to what is sounding: it starts when everything queued before
    // it has ended, with no gap of its own. Its length in milliseconds; -1 at once
    // when the file is missing or cannot be played. Without a device nothing is
    // heard, but the length is still told.
    virtual int Queue(const std::string& path) = 0;
    // Silences what sounds and drops everything queued.
    virtual void Cut() = 0;
    // Nothing has sounded for a while: the device may sleep. The next Queue wakes it.
    virtual void Rest() = 0;
    // Why no sound is heard although files play (no sound device); "" while
    // there is a device or none has been needed yet.
    virtual std::string DeviceFailure() = 0;
};
