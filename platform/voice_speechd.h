// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include <string>

#include "speech/phrases.h"
#include "speech/sound.h"
#include "speech/voice_rate.h"


// The operator's own speech service (speech-dispatcher, through libspeechd) as the
// panel's voice: the words of the recordings the panel says (one table gives both)
// are gathered and sent as one message an answer, spoken with the synthesizer,
// voice, rate and pitch the operator configured there. Cut cancels what the
// service is still saying. Built without libspeechd, it never connects.
class SpeechServiceVoice : public Sound, public VoiceRate {
public:
    // Connects (starting the service as its clients may); see Failure.
    explicit SpeechServiceVoice(const Phrases& phrases);
    ~SpeechServiceVoice() override;
    SpeechServiceVoice(const SpeechServiceVoice&) = delete;
    SpeechServiceVoice& operator=(const SpeechServiceVoice&) = delete;

    // Why the service cannot speak ("" while connected).
    const std::string& Failure() const { return failure_; }

    // The recording's words wait for EndAnswer. The length told is an estimate
    // from the words and the rate: the service does not say how long it speaks.
    int Queue(const std::string& path) override;
    void Cut() override;
    void Rest() override {}
    std::string DeviceFailure() override { return ""; }
    // Sends the words gathered since the last answer as one message.
    void EndAnswer();

    // The rate, -100 (slowest) to 100 (fastest), 0 the service's normal one.
    int Rate() const { return rate_; }
    // One step of the service's rate setting faster (+1) or slower (-1).
    RateStep Step(int direction) override;

    static constexpr int kRateStep = 10;

private:
    const Phrases& phrases_;
    struct Connection;  // libspeechd's, which has no name to declare ahead
    std::unique_ptr<Connection> connection_;
    std::string failure_;
    std::string waiting_;       // the words of the answer being gathered
    bool spokenSinceCut_ = false;  // something was sent that a cut must cancel
    bool logSpeech_ = false;
    int rate_ = 0;
};

// Milliseconds the service takes for `words` at `rate` (-100..100), as near as
// can be told without asking it: a typical 180 words a minute at rate 0.
int EstimatedSpeechMs(const std::string& words, int rate);
