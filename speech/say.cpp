#include "speech/say.h"

#include "panel/panel.h"

namespace {
bool HasWavExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return tail == ".wav";
}
}  // namespace

std::string RecordingPath(const std::string& folder, const std::string& name) {
    return folder + name + (HasWavExtension(name) ? "" : ".wav");
}

void Say(Panel& p, const std::string& name) {
    if (p.speechMuted == 1) return;
    p.io.sound->Play(RecordingPath(p.recordingsFolder, name), true);
}

void SayAsync(Panel& p, const std::string& name) {
    if (p.speechMuted == 1) return;
    p.io.sound->Play(RecordingPath(p.recordingsFolder, name), false);
}

void SayCharacters(Panel& p, const std::string& text) {
    for (char c : text)
        if (c != ' ') Say(p, std::string(1, c));  // a blank names no recording
}
