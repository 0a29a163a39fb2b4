// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// What one step of the speaking rate came to.
struct RateStep {
    enum class Result {
        Changed,  // `rate` is the new one
        AtLimit,  // already the fastest (or slowest): `rate` stays
        OnlyOne,  // the voice has only one rate
    };
    Result result = Result::OnlyOne;
    int rate = 0;
    bool wordsPerMinute = false;  // `rate` in words a minute, else the service's -100..100
    std::string folder;           // the recordings folder that speaks at it, "" when unchanged
};

// The voice's speaking rate, changed while the panel runs.
class VoiceRate {
public:
    virtual ~VoiceRate() = default;
    // One step faster (direction 1) or slower (-1).
    virtual RateStep Step(int direction) = 0;
};

struct Panel;
// Home and End: the speech one step faster or slower, and the new rate said.
void StepSpeechRate(Panel& p, int direction);
