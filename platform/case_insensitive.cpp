// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/case_insensitive.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

// Finds existing files whose names differ from the requested ones only in the case of ASCII
// letters. A path is resolved from left to right: each component is looked up in the folder
// resolved so far, first by its exact name and then by scanning the folder. For writing, a path
// without a match keeps its last name as given. Nothing is remembered between calls, so each one
// looks at the disk afresh.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool Exists(const std::string& path) {
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as an
    // existing entry.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
    // "." is dropped as a prefix, so "./wave" resolves to "WAVE" rather than "./WAVE".
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Splits at the last '/': the folder part (without the slash, "/" for the root,
// "" for none) and the name.
std::pair<std::string, std::string> SplitLast(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {"", path};
    // "/a" gives "/" and "a"; "wave/5.wav" gives "wave" and "5.wav".
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(dir.empty() ? "." : dir.c_str()), closedir);
    if (!stream) return names;
    while (const dirent* entry = readdir(stream.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    return names;
}

std::optional<std::string> FindEntryIgnoringCase(const std::string& dir, const std::string& name) {
    // The exact name wins, so where "a.txt" and "A.TXT" both exist each can still be reached;
    // otherwise the match depends on the order readdir gives.
    if (Exists(Join(dir, name))) return name;
    for (const std::string& entry : DirectoryEntries(dir)) {
        if (EqualIgnoringAsciiCase(entry, name)) return entry;
    }
    return std::nullopt;
}

std::optional<std::string> ResolvePathIgnoringCase(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::string resolved = path.front() == '/' ? "/" : "";
    std::size_t start = resolved.size();
    // With a trailing slash start equals the size once: substr then gives an empty component, and
    // start moves past the end.
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;  // doubled or trailing slash
        std::optional<std::string> found = (component == "." || component == "..")
                                               ? std::optional<std::string>(component)
                                               : FindEntryIgnoringCase(resolved, component);
        if (!found) return std::nullopt;
        resolved = Join(resolved, *found);
    }
    return resolved.empty() ? std::nullopt : std::optional<std::string>(resolved);
}

std::string PathForWriting(const std::string& path) {
    if (auto existing = ResolvePathIgnoringCase(path)) return *existing;
    auto [dir, name] = SplitLast(path);
    if (dir.empty()) return name;
    // If a folder component has no match, the whole folder part stays as given, including
    // components that would have matched.
    return Join(ResolvePathIgnoringCase(dir).value_or(dir), name);
}
