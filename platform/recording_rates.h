// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "speech/voice_rate.h"

// A recordings folder and the rate it was made at (keldar-make-recordings --rate).
struct RateFolder {
    std::string folder;  // ending in "/"
    int wordsPerMinute = 0;
};

// The folder one step faster (direction 1) or slower (-1) than `current` among
// `folders` (any order); OnlyOne when fewer than two rates are there.
RateStep StepAmong(std::vector<RateFolder> folders, const std::string& current, int direction);

// The rate a folder's make-recordings.settings names ("rate=300 voice=en-us"); 0 when none.
int RateInSettings(const std::string& settings);

// The recordings rates installed beside the folder the panel speaks from: the
// folders whose name begins with "wave" (wave/, wave-300/ ...) in the same place,
// each with the settings file keldar-make-recordings leaves there.
class RecordingRates : public VoiceRate {
public:
    explicit RecordingRates(std::string current) : current_(std::move(current)) {}
    RateStep Step(int direction) override;

private:
    std::string current_;
};
