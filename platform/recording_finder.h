// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Finds the file of a recording path ("wave/point.wav") without regard to letter
// case, from a listing of its folder kept between plays, so that a play costs no
// directory scan. A folder is listed on its first lookup and listed again only
// when a name is not in its listing, and then at most once a second, so a missing
// recording never lists the folder on every play.
class RecordingFinder {
public:
    using Time = std::chrono::steady_clock::time_point;
    // The folder as it is spelt on disk ("" when there is none) and its entries.
    struct Listing {
        std::string folder;
        std::vector<std::string> names;
    };
    using Lister = std::function<Listing(const std::string& folder)>;
    using Now = std::function<Time()>;

    static constexpr std::chrono::seconds kRelistAfter{1};

    // The real folders and the steady clock by default.
    explicit RecordingFinder(Lister lister = ListFolder, Now now = std::chrono::steady_clock::now);

    // The path to open for `path`, its folder and name as they are spelt on disk;
    // for a name missing from the fallen-back folder, the one of the fallback;
    // nothing when the name is in neither.
    std::optional<std::string> Find(const std::string& path);

    // A name missing from `folder` ("wave/") is looked for in `fallback`, word by
    // word: one's own folder may hold only the recordings one has replaced.
    void FallBackTo(const std::string& folder, const std::string& fallback);

    // The entries of `folder` ("" is the current one), the folder found without
    // regard to letter case.
    static Listing ListFolder(const std::string& folder);

private:
    struct Known {
        std::string folder;
        std::set<std::string> exact;
        std::map<std::string, std::string> byFoldedName;  // first entry of each folded name
        Time listedAt{};
    };
    void Relist(const std::string& folder, Known& known);
    static std::optional<std::string> Lookup(const Known& known, const std::string& name);
    std::optional<std::string> FindIn(const std::string& folder, const std::string& name);

    Lister lister_;
    Now now_;
    std::map<std::string, Known> folders_;
    std::string fallenBackFolder_;
    std::string fallbackFolder_;
};
