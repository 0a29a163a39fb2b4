// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// A text file whose lines reach the disk as they are written.
class LineFile {
public:
    virtual ~LineFile() = default;
    // Writes text followed by CR LF, unbuffered; false when it could not be written
    // whole (a full disk, an I/O error).
    virtual bool WriteLine(const std::string& text) = 0;
};

// The beginning of a file, and whether it could be read at all.
struct FileHead {
    enum class Status {
        Read,        // bytes holds the file's first bytes (all of them when it is short)
        Missing,     // no such file
        Unreadable,  // it exists but could not be opened or read (permissions, I/O error)
        NotAFile,    // a folder, FIFO, device or socket: never opened for reading
    };
    Status status = Status::Missing;
    std::string bytes;
};

// What stands under a name in the folder.
enum class EntryKind {
    Missing,
    File,          // a regular file that may be replaced
    ReadOnlyFile,  // a regular file without any write permission bit: kept as it is
    Link,          // a symbolic link, wherever it leads
    Other,         // a folder, FIFO, device or socket
};

// Files of the current directory; names are matched without regard to letter case.
// Only regular files are ever read: a FIFO or a device under a file's name is
// refused without waiting on it.
class Files {
public:
    virtual ~Files() = default;
    // The whole content, or nothing when the file cannot be opened.
    virtual std::optional<std::string> ReadAll(const std::string& name) = 0;
    // At most maxBytes from the start of the file, never more held in memory.
    virtual FileHead ReadHead(const std::string& name, std::size_t maxBytes) = 0;
    // Replaces the file as a whole (under the name it already has, if any), so a
    // failure leaves the old file intact. A file without any write permission bit
    // is not replaced, nor is a symbolic link (or what it leads to): nothing outside
    // the folder is written. Nor is a FIFO, device or folder under the name. true
    // on success.
    virtual bool WriteWhole(const std::string& name, const std::string& content) = 0;
    // Why the last WriteWhole or CreateLineFile failed, in a few plain words.
    virtual std::string LastWriteError() const { return "it could not be written"; }
    // Keeps the existing file `name` also under `copyName`, byte for byte (the
    // contents of what a symbolic link leads to, never the link); false when that
    // copy could not be made (nothing is changed then).
    virtual bool KeepCopy(const std::string& name, const std::string& copyName) = 0;
    // What the name is (matched without regard to letter case), a link not followed.
    virtual EntryKind KindOf(const std::string& name) = 0;
    // Deletes the file if it exists; true when it existed and is gone.
    virtual bool Remove(const std::string& name) = 0;
    // Creates the file anew (empty) for line writing; nothing when it cannot be
    // created, or when the name is a symbolic link, a folder, a FIFO or a device.
    virtual std::unique_ptr<LineFile> CreateLineFile(const std::string& name) = 0;
};
