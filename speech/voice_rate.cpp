// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice_rate.h"

#include "panel/panel.h"
#include "speech/numbers.h"
#include "speech/say.h"

// Takes one step of the speaking rate and speaks the outcome through Say and SayNumber.
void StepSpeechRate(Panel& p, int direction) {
    // Without a rate service the default RateStep stands, whose result is OnlyOne.
    const RateStep step = p.io.rate ? p.io.rate->Step(direction) : RateStep{};
    if (step.result == RateStep::Result::OnlyOne) return Say(p, "onerate");
    // The new rate is said at that rate.
    if (!step.folder.empty()) p.speech.recordingsFolder = step.folder;
    if (step.result == RateStep::Result::AtLimit) Say(p, direction > 0 ? "max" : "min");
    Say(p, "speed");
    if (step.rate < 0) Say(p, "minus");
    // A rate of -20 is said as "minus", then 20.
    SayNumber(p, step.rate < 0 ? -step.rate : step.rate);
    if (step.wordsPerMinute) Say(p, "wpm");
}
