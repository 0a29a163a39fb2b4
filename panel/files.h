#pragma once
#include <memory>
#include <optional>
#include <string>

// A text file whose lines reach the disk as they are written.
class LineFile {
public:
    virtual ~LineFile() = default;
    // Writes text followed by CR LF, unbuffered.
    virtual void WriteLine(const std::string& text) = 0;
};

// Files of the current directory; names are matched without regard to letter case.
class Files {
public:
    virtual ~Files() = default;
    // The whole content, or nothing when the file cannot be opened.
    virtual std::optional<std::string> ReadAll(const std::string& name) = 0;
    // Replaces the file as a whole (under the name it already has, if any), so a
    // failure leaves the old file intact. true on success.
    virtual bool WriteWhole(const std::string& name, const std::string& content) = 0;
    // Deletes the file if it exists; true when it existed and is gone.
    virtual bool Remove(const std::string& name) = 0;
    // Creates the file anew (empty) for line writing; nothing when it cannot be created.
    virtual std::unique_ptr<LineFile> CreateLineFile(const std::string& name) = 0;
};
