#include "speech/say.h"

#include "panel/panel.h"
#include "panel/problems.h"

namespace {
bool HasWavExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return tail == ".wav";
}

bool EndsWithSlash(const std::string& folder) { return !folder.empty() && folder.back() == '/'; }

// Plays a recording, telling once per name a recording that is missing and
// once that there is no sound device.
void PlayRecording(Panel& p, const std::string& name, bool wait) {
    if (p.speechMuted == 1) return;
    if (p.keyBeingAnswered) p.keyAnswer.push_back({name, wait});
    const std::string path = RecordingPath(p.recordingsFolder, name);
    const bool played = p.io.sound->Play(path, wait);
    // A folder name without "/" ("xx") names no folder: it silences on purpose.
    if (!played && EndsWithSlash(p.recordingsFolder))
        ReportProblemOnce(p, "recording missing or unreadable: " + path);
    if (played) {
        const std::string noDevice = p.io.sound->DeviceFailure();
        if (!noDevice.empty()) ReportProblemOnce(p, "no sound device, speech is silent: " + noDevice);
    }
}
}  // namespace

std::string RecordingPath(const std::string& folder, const std::string& name) {
    return folder + name + (HasWavExtension(name) ? "" : ".wav");
}

void Say(Panel& p, const std::string& name) { PlayRecording(p, name, true); }

void SayAsync(Panel& p, const std::string& name) { PlayRecording(p, name, false); }

void SayAgain(Panel& p, const std::vector<SaidRecording>& said) {
    for (const SaidRecording& r : said) PlayRecording(p, r.name, r.wait);
}

void SayCharacters(Panel& p, const std::string& text) {
    for (char c : text)
        if (c != ' ') Say(p, std::string(1, c));  // a blank names no recording
}
