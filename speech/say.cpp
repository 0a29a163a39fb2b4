// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/say.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/way_out.h"
#include "panel/problems.h"

namespace {

// A waiting reading is handed over this long before what sounds ends, so that it
// follows without a gap.
constexpr int kFeedAheadMs = 30;
// After this long without a word the sound device may sleep.
constexpr int kRestAfterMs = 3000;

bool HasWavExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return tail == ".wav";
}

bool EndsWithSlash(const std::string& folder) { return !folder.empty() && folder.back() == '/'; }

long long Now(Panel& p) { return p.io.clock->SteadyMs(); }

// Hands one recording to the sound service, telling once per name a recording
// that is missing and once that there is no sound device.
void Play(Panel& p, const std::string& name) {
    const std::string path = RecordingPath(p.speech.recordingsFolder, name);
    p.speech.voiceResting = false;
    const int lengthMs = p.io.sound->Queue(path);
    // A folder name without "/" ("xx") names no folder: it silences on purpose.
    if (lengthMs < 0) {
        if (EndsWithSlash(p.speech.recordingsFolder)) ReportProblemOnce(p, "recording missing or unreadable: " + path);
        return;
    }
    p.speech.speechEndsAtMs = std::max(p.speech.speechEndsAtMs, Now(p)) + lengthMs;
    const std::string noDevice = p.io.sound->DeviceFailure();
    if (!noDevice.empty()) ReportProblemOnce(p, "no sound device, speech is silent: " + noDevice);
}

void Enqueue(Panel& p, const std::string& name) {
    if (p.keys.keyBeingAnswered) p.keys.keyAnswer.push_back({name});
    if (!p.speech.readingMeter.empty()) {
        p.speech.readingNames.push_back(name);
        return;
    }
    // Behind a waiting reading, to keep the order of what is said.
    if (!p.speech.speechWaiting.empty()) {
        if (p.speech.speechWaiting.back().meter.empty())
            p.speech.speechWaiting.back().names.push_back(name);
        else
            p.speech.speechWaiting.push_back({"", {name}});
        return;
    }
    Play(p, name);
}

bool AboutToBeSilent(Panel& p) { return p.speech.speechEndsAtMs - Now(p) <= kFeedAheadMs; }

}  // namespace

std::string RecordingPath(const std::string& folder, const std::string& name) {
    return folder + name + (HasWavExtension(name) ? "" : ".wav");
}

void Say(Panel& p, const std::string& name) { Enqueue(p, name); }

void SayAgain(Panel& p, const std::vector<SaidRecording>& said) {
    for (const SaidRecording& r : said) Enqueue(p, r.name);
}

void KeepWordsWorthRepeating(std::vector<SaidRecording>& answer) {
    std::erase_if(answer, [](const SaidRecording& r) { return r.name == "nothing"; });
}

void SayCharacters(Panel& p, const std::string& text) {
    for (char c : text)
        if (c != ' ') Say(p, std::string(1, c));  // a blank names no recording
}

void CutSpeech(Panel& p) {
    p.speech.speechWaiting.clear();
    if (!p.speech.voiceResting) p.io.sound->Cut();
    p.speech.speechEndsAtMs = std::min(p.speech.speechEndsAtMs, Now(p));
}

void FeedSpeech(Panel& p) {
    while (!p.speech.speechWaiting.empty() && AboutToBeSilent(p)) {
        const WaitingSpeech next = std::move(p.speech.speechWaiting.front());
        p.speech.speechWaiting.pop_front();
        for (const std::string& name : next.names) Play(p, name);
    }
    if (!p.speech.voiceResting && p.speech.speechWaiting.empty() && Now(p) - p.speech.speechEndsAtMs >= kRestAfterMs) {
        p.io.sound->Rest();
        p.speech.voiceResting = true;
    }
}

long long NextSpeechDeadline(const Panel& p) {
    if (!p.speech.speechWaiting.empty()) return p.speech.speechEndsAtMs - kFeedAheadMs;
    if (!p.speech.voiceResting) return p.speech.speechEndsAtMs + kRestAfterMs;
    return -1;
}

int SpeechLeftMs(Panel& p) { return static_cast<int>(std::max<long long>(0, p.speech.speechEndsAtMs - Now(p))); }

void FinishSpeech(Panel& p) {
    for (;;) {
        FeedSpeech(p);
        const int left = SpeechLeftMs(p);
        if (left <= 0 && p.speech.speechWaiting.empty()) return;
        WaitOnTheWayOut(p, std::max(left, 1));
    }
}

TimerReading::TimerReading(Panel& p, const char* meter) : p_(p) {
    p_.speech.readingMeter = meter;
    p_.speech.readingNames.clear();
}

TimerReading::~TimerReading() {
    WaitingSpeech reading{p_.speech.readingMeter, std::move(p_.speech.readingNames)};
    p_.speech.readingMeter.clear();
    p_.speech.readingNames.clear();
    if (reading.names.empty()) return;
    // A newer reading of a meter replaces the one still waiting: readings never pile up.
    std::erase_if(p_.speech.speechWaiting, [&](const WaitingSpeech& w) { return w.meter == reading.meter; });
    p_.speech.speechWaiting.push_back(std::move(reading));
    FeedSpeech(p_);
}
