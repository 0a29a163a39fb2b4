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
    const std::string path = RecordingPath(p.recordingsFolder, name);
    p.voiceResting = false;
    const int lengthMs = p.io.sound->Queue(path);
    // A folder name without "/" ("xx") names no folder: it silences on purpose.
    if (lengthMs < 0) {
        if (EndsWithSlash(p.recordingsFolder)) ReportProblemOnce(p, "recording missing or unreadable: " + path);
        return;
    }
    p.speechEndsAtMs = std::max(p.speechEndsAtMs, Now(p)) + lengthMs;
    const std::string noDevice = p.io.sound->DeviceFailure();
    if (!noDevice.empty()) ReportProblemOnce(p, "no sound device, speech is silent: " + noDevice);
}

void Enqueue(Panel& p, const std::string& name) {
    if (p.keyBeingAnswered) p.keyAnswer.push_back({name});
    if (!p.readingMeter.empty()) {
        p.readingNames.push_back(name);
        return;
    }
    // Behind a waiting reading, to keep the order of what is said.
    if (!p.speechWaiting.empty()) {
        if (p.speechWaiting.back().meter.empty())
            p.speechWaiting.back().names.push_back(name);
        else
            p.speechWaiting.push_back({"", {name}});
        return;
    }
    Play(p, name);
}

bool AboutToBeSilent(Panel& p) { return p.speechEndsAtMs - Now(p) <= kFeedAheadMs; }

}  // namespace

std::string RecordingPath(const std::string& folder, const std::string& name) {
    return folder + name + (HasWavExtension(name) ? "" : ".wav");
}

void Say(Panel& p, const std::string& name) { Enqueue(p, name); }

void SayAgain(Panel& p, const std::vector<SaidRecording>& said) {
    for (const SaidRecording& r : said) Enqueue(p, r.name);
}

void SayCharacters(Panel& p, const std::string& text) {
    for (char c : text)
        if (c != ' ') Say(p, std::string(1, c));  // a blank names no recording
}

void CutSpeech(Panel& p) {
    p.speechWaiting.clear();
    if (!p.voiceResting) p.io.sound->Cut();
    p.speechEndsAtMs = std::min(p.speechEndsAtMs, Now(p));
}

void FeedSpeech(Panel& p) {
    while (!p.speechWaiting.empty() && AboutToBeSilent(p)) {
        const WaitingSpeech next = std::move(p.speechWaiting.front());
        p.speechWaiting.pop_front();
        for (const std::string& name : next.names) Play(p, name);
    }
    if (!p.voiceResting && p.speechWaiting.empty() && Now(p) - p.speechEndsAtMs >= kRestAfterMs) {
        p.io.sound->Rest();
        p.voiceResting = true;
    }
}

long long NextSpeechDeadline(const Panel& p) {
    if (!p.speechWaiting.empty()) return p.speechEndsAtMs - kFeedAheadMs;
    if (!p.voiceResting) return p.speechEndsAtMs + kRestAfterMs;
    return -1;
}

int SpeechLeftMs(Panel& p) { return static_cast<int>(std::max<long long>(0, p.speechEndsAtMs - Now(p))); }

void FinishSpeech(Panel& p) {
    for (;;) {
        FeedSpeech(p);
        const int left = SpeechLeftMs(p);
        if (left <= 0 && p.speechWaiting.empty()) return;
        WaitOnTheWayOut(p, std::max(left, 1));
    }
}

TimerReading::TimerReading(Panel& p, const char* meter) : p_(p) {
    p_.readingMeter = meter;
    p_.readingNames.clear();
}

TimerReading::~TimerReading() {
    WaitingSpeech reading{p_.readingMeter, std::move(p_.readingNames)};
    p_.readingMeter.clear();
    p_.readingNames.clear();
    if (reading.names.empty()) return;
    // A newer reading of a meter replaces the one still waiting: readings never pile up.
    std::erase_if(p_.speechWaiting, [&](const WaitingSpeech& w) { return w.meter == reading.meter; });
    p_.speechWaiting.push_back(std::move(reading));
    FeedSpeech(p_);
}
