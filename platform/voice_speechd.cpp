// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/voice_speechd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef KELDAR_HAVE_SPEECHD
#include <libspeechd.h>

struct SpeechServiceVoice::Connection {
    SPDConnection* spd;
};
#else
struct SpeechServiceVoice::Connection {};
#endif

int EstimatedSpeechMs(const std::string& words, int rate) {
    if (words.empty()) return 0;
    const int count = 1 + static_cast<int>(std::count(words.begin(), words.end(), ' '));
    // The services' rates are roughly three times faster at 100 and slower at -100.
    const double wordsPerMinute = 180.0 * (rate >= 0 ? 1.0 + 2.0 * rate / 100.0 : 1.0 + rate / 150.0);
    return static_cast<int>(count * 60000.0 / wordsPerMinute);
}

SpeechServiceVoice::SpeechServiceVoice(const Phrases& phrases) : phrases_(phrases) {
    const char* log = std::getenv("KELDAR_SPEECH_LOG");
    logSpeech_ = log && *log && std::string(log) != "0";
#ifdef KELDAR_HAVE_SPEECHD
    char* error = nullptr;
    // The address comes from SPEECHD_ADDRESS or the service's own default; a
    // service that is not running is started, as for every other client.
    SPDConnection* spd = spd_open2("keldar", "panel", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    if (!spd) {
        failure_ = std::string("the speech service cannot be reached: ") + (error ? error : "no reason given");
        std::free(error);
        return;
    }
    connection_ = std::make_unique<Connection>(Connection{spd});
    rate_ = std::clamp(spd_get_voice_rate(spd), -100, 100);
#else
    failure_ = "the speech service (speech-dispatcher) is not built into this keldar";
#endif
}

SpeechServiceVoice::~SpeechServiceVoice() {
#ifdef KELDAR_HAVE_SPEECHD
    if (connection_) spd_close(connection_->spd);
#endif
}

int SpeechServiceVoice::Queue(const std::string& path) {
    const std::string words = phrases_.WordsOf(path);
    if (words.empty()) return 0;  // a silence
    if (!waiting_.empty()) waiting_ += ' ';
    waiting_ += words;
    return EstimatedSpeechMs(words, rate_);
}

void SpeechServiceVoice::Cut() {
    waiting_.clear();
    if (!spokenSinceCut_) return;
    spokenSinceCut_ = false;
#ifdef KELDAR_HAVE_SPEECHD
    if (connection_) spd_cancel(connection_->spd);
#endif
    if (logSpeech_) std::fprintf(stderr, "cancelled\n");
}

void SpeechServiceVoice::EndAnswer() {
    if (waiting_.empty()) return;
    const std::string text = std::move(waiting_);
    waiting_.clear();
#ifdef KELDAR_HAVE_SPEECHD
    // Text priority: later answers (the timer's readings) queue behind it, and
    // the operator's screen reader may interrupt it.
    if (connection_ && spd_say(connection_->spd, SPD_TEXT, text.c_str()) >= 0) spokenSinceCut_ = true;
#endif
    if (logSpeech_) std::fprintf(stderr, "sent: %s\n", text.c_str());
}

RateStep SpeechServiceVoice::Step(int direction) {
    const int rate = std::clamp(rate_ + direction * kRateStep, -100, 100);
    if (rate == rate_) return {RateStep::Result::AtLimit, rate_, false, ""};
    rate_ = rate;
#ifdef KELDAR_HAVE_SPEECHD
    if (connection_) spd_set_voice_rate(connection_->spd, rate_);
#endif
    return {RateStep::Result::Changed, rate_, false, ""};
}
