// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests: a fresh directory that is the current one for the test's lifetime.
#include <unistd.h>

#include <filesystem>
#include <string>

// Makes a uniquely named directory under the system's temporary one, enters it, and on destruction
// goes back and deletes it with its contents. When it cannot be created, the path stays empty and
// the working directory is left alone.
class TempWorkingDir {
public:
    TempWorkingDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "keldar-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
        previous_ = std::filesystem::current_path();
        if (!path_.empty()) std::filesystem::current_path(path_);
    }
    ~TempWorkingDir() {
        std::error_code ignored;
        // Leaves before deleting; errors go to a code because an exception from a destructor would
        // end the program.
        std::filesystem::current_path(previous_, ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path previous_;
};
