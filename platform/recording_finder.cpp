// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recording_finder.h"

#include <utility>

#include "platform/case_insensitive.h"

namespace {

// Turns a recording's path into the spelling found on disk, using one remembered listing per
// folder. Find splits the path and FindIn looks the name up, listing the folder if it is new, or
// again if the name is missing and the listing is old enough. After a miss there, the fallback
// folder is searched the same way with a listing of its own. Listings are keyed by the folder as
// it was asked for, so two spellings of one folder are listed separately.
std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The folder part (with its trailing '/') and the name of a path.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

RecordingFinder::RecordingFinder(Lister lister, Now now) : lister_(std::move(lister)), now_(std::move(now)) {}

RecordingFinder::Listing RecordingFinder::ListFolder(const std::string& folder) {
    // A bare name is looked for in the current folder, and the empty prefix keeps the result a
    // bare name too.
    if (folder.empty()) return {"", DirectoryEntries(".")};
    std::optional<std::string> onDisk = ResolvePathIgnoringCase(folder);
    if (!onDisk) return {};
    return {*onDisk + "/", DirectoryEntries(*onDisk)};
}

void RecordingFinder::Relist(const std::string& folder, Known& known) {
    Listing listing = lister_(folder);
    // Starting from nothing forgets entries that have been deleted since the last listing.
    known = Known{};
    known.folder = std::move(listing.folder);
    for (std::string& name : listing.names) {
        // emplace keeps the first of several names that fold alike. It must run before the next
        // line, which moves the name away.
        known.byFoldedName.emplace(Folded(name), name);
        known.exact.insert(std::move(name));
    }
    // A folder that gave no entries is stamped too, so a missing folder is not searched for at
    // every play.
    known.listedAt = now_();
}

std::optional<std::string> RecordingFinder::Lookup(const Known& known, const std::string& name) {
    if (known.exact.count(name)) return known.folder + name;
    auto found = known.byFoldedName.find(Folded(name));
    if (found == known.byFoldedName.end()) return std::nullopt;
    return known.folder + found->second;
}

void RecordingFinder::FallBackTo(const std::string& folder, const std::string& fallback) {
    fallenBackFolder_ = folder;
    fallbackFolder_ = fallback;
}

std::optional<std::string> RecordingFinder::Find(const std::string& path) {
    auto [folder, name] = SplitFolder(path);
    if (name.empty()) return std::nullopt;
    if (auto found = FindIn(folder, name)) return found;
    // The folder must equal the text given to FallBackTo, trailing slash included. An empty
    // fallback means none is set, and one equal to the folder would repeat the same search.
    if (folder != fallenBackFolder_ || fallbackFolder_.empty() || fallbackFolder_ == folder) return std::nullopt;
    return FindIn(fallbackFolder_, name);
}

std::optional<std::string> RecordingFinder::FindIn(const std::string& folder, const std::string& name) {
    // try_emplace adds an empty entry for a folder not seen before and otherwise leaves the
    // listing there untouched.
    auto [entry, isNew] = folders_.try_emplace(folder);
    Known& known = entry->second;
    if (isNew) Relist(folder, known);
    if (auto found = Lookup(known, name)) return found;
    // Not in the listing: a recording added since is found after a second at most.
    if (!isNew && now_() - known.listedAt >= kRelistAfter) {
        Relist(folder, known);
        if (auto found = Lookup(known, name)) return found;
    }
    // The recording is missing from its folder.
    return std::nullopt;
}
