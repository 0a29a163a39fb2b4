// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "panel/files.h"

// The files of the current directory, names matched without regard to ASCII
// letter case; a file that exists is read and rewritten under its own spelling.
class RealFiles : public Files {
public:
    std::optional<std::string> ReadAll(const std::string& name) override;
    FileHead ReadHead(const std::string& name, std::size_t maxBytes) override;
    // Writes a temporary file beside the target, flushes it to the disk and renames
    // it over the target; on any failure the temporary is removed and the old file
    // is left as it was.
    bool WriteWhole(const std::string& name, const std::string& content) override;
    std::string LastWriteError() const override { return lastWriteError_; }
    // A second link to the file when the folder allows it, else a byte copy; the
    // contents of a symbolic link's target are always copied.
    bool KeepCopy(const std::string& name, const std::string& copyName) override;
    EntryKind KindOf(const std::string& name) override;
    bool Remove(const std::string& name) override;
    // Each line goes to the file with one write(2), nothing held back in the program.
    std::unique_ptr<LineFile> CreateLineFile(const std::string& name) override;

    // Deletes the temporary files WriteWhole leaves behind when the program is
    // killed in the middle of a save; the count removed. Only for a folder no
    // running program of ours writes into.
    static int RemoveStaleTemporaries(const std::string& folder = ".");

private:
    std::string lastWriteError_;
};
