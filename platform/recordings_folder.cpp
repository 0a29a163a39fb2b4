// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recordings_folder.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/case_insensitive.h"

namespace fs = std::filesystem;

namespace {
// Chooses the folder the recordings are read from. A folder named wave in the current directory,
// in any letter case, comes first; otherwise the place is worked out from the program file's own
// path. The phrase table's path comes from the installed folder alone, even when a local one is in
// use.
std::optional<std::string> LocalRecordings() {
    auto local = FindEntryIgnoringCase(".", "wave");
    std::error_code ignored;
    // A plain file named wave is passed over.
    if (local && fs::is_directory(*local, ignored)) return *local + "/";
    return std::nullopt;
}

std::string ProgramFile() {
    std::error_code failed;
    // On Linux this link leads to the running program's file, whatever the current directory is.
    fs::path self = fs::read_symlink("/proc/self/exe", failed);
    return failed ? std::string() : self.string();
}
}  // namespace

std::string InstalledRecordingsFolderFor(const std::string& programFile) {
    if (programFile.empty()) return "";
    fs::path installed = fs::path(programFile).parent_path() / KELDAR_RECORDINGS_FROM_BIN;
    // Normalising works on the text alone, so the folder need not exist: /usr/bin/../share becomes
    // /usr/share.
    return installed.lexically_normal().string() + "/";
}

std::string RecordingsFolderFor(const std::string& programFile) {
    if (auto local = LocalRecordings()) return *local;
    // Not knowing where the program lies, the current folder is the only guess.
    if (programFile.empty()) return "wave/";
    return InstalledRecordingsFolderFor(programFile);
}

std::string RecordingsFolder() { return RecordingsFolderFor(ProgramFile()); }

std::string InstalledRecordingsFolder() { return InstalledRecordingsFolderFor(ProgramFile()); }

std::string InstalledPhraseTable() {
    const std::string recordings = InstalledRecordingsFolder();
    if (recordings.empty()) return "";
    // The first parent_path takes off the trailing slash, the second goes up a folder:
    // /usr/share/keldar/wave/ gives /usr/share/keldar/recordings.tsv.
    return (fs::path(recordings).parent_path().parent_path() / "recordings.tsv").string();
}
