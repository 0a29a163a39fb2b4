// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files_std.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/case_insensitive.h"

#include <algorithm>
#include <cstdint>

namespace {

// Writes all of `bytes`, resuming after partial writes and interruptions.
bool WriteFully(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a replacement should carry: the old file's, or what a new file gets.
mode_t ModeForReplacement(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool WriteAndSync(int fd, const std::string& content, mode_t mode) {
    return WriteFully(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
}

class UnbufferedLineFile : public LineFile {
public:
    explicit UnbufferedLineFile(int fd) : fd_(fd) {}
    ~UnbufferedLineFile() override { close(fd_); }
    UnbufferedLineFile(const UnbufferedLineFile&) = delete;
    UnbufferedLineFile& operator=(const UnbufferedLineFile&) = delete;

    bool WriteLine(const std::string& text) override { return WriteFully(fd_, text + "\r\n"); }

private:
    int fd_;
};

constexpr char kTempPrefix[] = ".keldar-write-";
constexpr std::size_t kTempRandomLength = 6;  // the XXXXXX of mkostemp

bool IsOwnTemporary(const std::string& entry) {
    const std::size_t prefix = sizeof kTempPrefix - 1;
    return entry.size() == prefix + kTempRandomLength && entry.compare(0, prefix, kTempPrefix) == 0;
}

// Opens a regular file for reading. A FIFO or a device is refused before it is
// opened (opening a FIFO waits for a writer; a device may be a radio's port),
// and checked again after, in case the name changed in between.
FileHead::Status OpenRegular(const std::string& name, int& fd) {
    fd = -1;
    auto path = ResolvePathIgnoringCase(name);
    struct stat info {};
    if (!path || stat(path->c_str(), &info) != 0) {
        return path && errno != ENOENT ? FileHead::Status::Unreadable : FileHead::Status::Missing;
    }
    if (!S_ISREG(info.st_mode)) return FileHead::Status::NotAFile;
    fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FileHead::Status::Unreadable;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        fd = -1;
        return FileHead::Status::NotAFile;
    }
    return FileHead::Status::Read;
}

// Reads up to maxBytes; false on a read error.
bool ReadUpTo(int fd, std::size_t maxBytes, std::string& content) {
    char buffer[65536];
    while (content.size() < maxBytes) {
        std::size_t want = std::min(sizeof buffer, maxBytes - content.size());
        ssize_t n = read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

bool IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// "name is a symbolic link (to where)": the words of a refusal.
std::string LinkRefusal(const std::string& path) {
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    std::string to = length > 0 ? " to " + std::string(target, static_cast<std::size_t>(length)) : "";
    return path + " is a symbolic link" + to + "; keldar writes only files of this folder, so it is left as it is";
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// A copy made byte by byte, for folders where a second link cannot be made.
bool CopyBytes(const std::string& from, const std::string& to) {
    int in = -1;
    if (OpenRegular(from, in) != FileHead::Status::Read) return false;
    struct stat info {};
    fstat(in, &info);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteFully(out, std::string(buffer, static_cast<std::size_t>(n)));
    }
    ok = ok && fsync(out) == 0;
    if (out >= 0 && close(out) != 0) ok = false;
    close(in);
    if (!ok && out >= 0) unlink(to.c_str());
    return ok;
}

}  // namespace

std::optional<std::string> RealFiles::ReadAll(const std::string& name) {
    int fd = -1;
    if (OpenRegular(name, fd) != FileHead::Status::Read) return std::nullopt;
    std::string content;
    bool ok = ReadUpTo(fd, SIZE_MAX, content);
    close(fd);
    if (!ok) return std::nullopt;
    return content;
}

FileHead RealFiles::ReadHead(const std::string& name, std::size_t maxBytes) {
    FileHead head;
    int fd = -1;
    head.status = OpenRegular(name, fd);
    if (head.status != FileHead::Status::Read) return head;
    if (!ReadUpTo(fd, maxBytes, head.bytes)) {
        head.status = FileHead::Status::Unreadable;
        head.bytes.clear();
    }
    close(fd);
    return head;
}

bool RealFiles::WriteWhole(const std::string& name, const std::string& content) {
    const std::string target = PathForWriting(name);
    // rename() would replace the link by a file, and writing through it could reach
    // any file the user may write.
    if (IsSymbolicLink(target)) {
        lastWriteError_ = LinkRefusal(target);
        return false;
    }
    if (IsReadOnlyFile(target)) {
        lastWriteError_ = target + " is read-only, so it is left as it is";
        return false;
    }
    // rename() would put a file in the place of a FIFO or a device someone made there.
    if (struct stat info {}; lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        lastWriteError_ = target + " is not a regular file (a FIFO, a device or a folder), so it is left as it is";
        return false;
    }
    const std::string folder = FolderOf(target);
    std::string temp = (folder == "." ? std::string() : folder + "/") + kTempPrefix + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        lastWriteError_ = "the folder cannot be written to (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    bool written = WriteAndSync(fd, content, ModeForReplacement(target));
    int writeErrno = errno;
    bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), target.c_str()) != 0) {
        lastWriteError_ = std::strerror(written && closed ? errno : writeErrno);
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool RealFiles::KeepCopy(const std::string& name, const std::string& copyName) {
    auto source = ResolvePathIgnoringCase(name);
    const std::string copy = PathForWriting(copyName);
    if (!source || Exists(copy)) return false;
    // A second name for a link would only be another link: its contents are copied.
    const bool sameFile = !IsSymbolicLink(*source) && link(source->c_str(), copy.c_str()) == 0;
    if (!sameFile && !CopyBytes(*source, copy)) return false;
    SyncFolder(FolderOf(copy));
    return true;
}

int RealFiles::RemoveStaleTemporaries(const std::string& folder) {
    int removed = 0;
    for (const std::string& entry : DirectoryEntries(folder)) {
        if (!IsOwnTemporary(entry)) continue;
        const std::string path = folder + "/" + entry;
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

EntryKind RealFiles::KindOf(const std::string& name) {
    auto path = ResolvePathIgnoringCase(name);
    struct stat info {};
    if (!path || lstat(path->c_str(), &info) != 0) return EntryKind::Missing;
    if (S_ISLNK(info.st_mode)) return EntryKind::Link;
    if (!S_ISREG(info.st_mode)) return EntryKind::Other;
    return (info.st_mode & 0222) == 0 ? EntryKind::ReadOnlyFile : EntryKind::File;
}

bool RealFiles::Remove(const std::string& name) {
    auto path = ResolvePathIgnoringCase(name);
    return path && unlink(path->c_str()) == 0;
}

std::unique_ptr<LineFile> RealFiles::CreateLineFile(const std::string& name) {
    const std::string target = PathForWriting(name);
    // A FIFO would hold the open until someone reads it; a device is no trace file;
    // a link could lead out of the folder.
    struct stat info {};
    if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        lastWriteError_ = S_ISLNK(info.st_mode) ? LinkRefusal(target)
                                                : target + " is not a regular file (a folder, FIFO or device)";
        return nullptr;
    }
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0666);
    if (fd < 0) {
        lastWriteError_ = target + " cannot be created (" + std::strerror(errno) + ")";
        return nullptr;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        lastWriteError_ = target + " is not a regular file";
        close(fd);
        return nullptr;
    }
    return std::make_unique<UnbufferedLineFile>(fd);
}
