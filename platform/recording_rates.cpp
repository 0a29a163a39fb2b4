// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recording_rates.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Finds the recordings folders that lie beside the current one and moves to the next faster or
// slower rate. FoldersBeside collects those with a rate in their settings, StepAmong sorts them
// and picks the neighbour, and Step remembers its folder as the new current one. The disk is read
// at each Step, so a folder added while the program runs is seen at the next one.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Makes x/wave and x/wave/ compare equal. The size check leaves the root folder its single slash.
std::string WithoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::vector<RateFolder> FoldersBeside(const std::string& current) {
    std::vector<RateFolder> found;
    // The slash has to go first: the parent of x/wave/ is x/wave, while the parent of x/wave is x.
    const fs::path place = fs::path(WithoutSlash(current)).parent_path();
    std::error_code failed;
    // With an error code passed, a place that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(place.empty() ? "." : place, failed)) {
        // Searching backwards from position 0 can match at the start alone: Wave-300 passes,
        // my-wave does not.
        if (Lowered(entry.path().filename().string()).rfind("wave", 0) != 0 || !entry.is_directory(failed)) continue;
        // A missing file leaves the text empty, which gives rate 0, and the folder is skipped.
        std::ifstream settings(entry.path() / "make-recordings.settings");
        std::stringstream text;
        text << settings.rdbuf();
        if (const int rate = RateInSettings(text.str()); rate > 0)
            found.push_back({(place.empty() ? entry.path().filename() : entry.path()).string() + "/", rate});
    }
    return found;
}

}  // namespace

int RateInSettings(const std::string& settings) {
    const std::size_t at = settings.find("rate=");
    if (at == std::string::npos) return 0;
    int rate = 0;
    // Reading starts after the five characters of the key and stops at the first non-digit, so 300
    // grows as 3, 30, 300. The bound is tested before each digit, so the result is at most 99999
    // and cannot overflow.
    for (std::size_t i = at + 5; i < settings.size() && settings[i] >= '0' && settings[i] <= '9' && rate < 10000; ++i)
        rate = rate * 10 + (settings[i] - '0');
    return rate;
}

RateStep StepAmong(std::vector<RateFolder> folders, const std::string& current, int direction) {
    std::sort(folders.begin(), folders.end(),
              [](const RateFolder& a, const RateFolder& b) { return a.wordsPerMinute < b.wordsPerMinute; });
    // unique drops equal neighbours, so it relies on the sort above.
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [](const RateFolder& a, const RateFolder& b) { return a.wordsPerMinute == b.wordsPerMinute; }),
                  folders.end());
    const auto here = std::find_if(folders.begin(), folders.end(), [&current](const RateFolder& f) {
        return WithoutSlash(f.folder) == WithoutSlash(current);
    });
    // A current folder that is not in the list gets the same default answer as a list with a
    // single rate.
    if (folders.size() < 2 || here == folders.end()) return {};
    const auto next = here + direction;
    if (next < folders.begin() || next >= folders.end()) return {RateStep::Result::AtLimit, here->wordsPerMinute, true, ""};
    return {RateStep::Result::Changed, next->wordsPerMinute, true, next->folder};
}

RateStep RecordingRates::Step(int direction) {
    RateStep step = StepAmong(FoldersBeside(current_), current_, direction);
    // A step that finds no neighbour carries no folder, and the current one stays.
    if (!step.folder.empty()) current_ = step.folder;
    return step;
}
