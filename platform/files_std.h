#pragma once
#include "panel/files.h"

// The files of the current directory, names matched without regard to ASCII
// letter case; a file that exists is read and rewritten under its own spelling.
class RealFiles : public Files {
public:
    std::optional<std::string> ReadAll(const std::string& name) override;
    // Writes a temporary file beside the target, flushes it to the disk and renames
    // it over the target; on any failure the temporary is removed and the old file
    // is left as it was.
    bool WriteWhole(const std::string& name, const std::string& content) override;
    bool Remove(const std::string& name) override;
    // Each line goes to the file with one write(2), nothing held back in the program.
    std::unique_ptr<LineFile> CreateLineFile(const std::string& name) override;
};
