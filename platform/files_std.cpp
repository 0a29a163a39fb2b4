#include "platform/files_std.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/case_insensitive.h"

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

    void WriteLine(const std::string& text) override { WriteFully(fd_, text + "\r\n"); }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> RealFiles::ReadAll(const std::string& name) {
    auto path = ResolvePathIgnoringCase(name);
    if (!path) return std::nullopt;
    int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return content;
}

bool RealFiles::WriteWhole(const std::string& name, const std::string& content) {
    const std::string target = PathForWriting(name);
    const std::string folder = FolderOf(target);
    std::string temp = (folder == "." ? std::string() : folder + "/") + ".keldar-write-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = WriteAndSync(fd, content, ModeForReplacement(target));
    bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool RealFiles::Remove(const std::string& name) {
    auto path = ResolvePathIgnoringCase(name);
    return path && unlink(path->c_str()) == 0;
}

std::unique_ptr<LineFile> RealFiles::CreateLineFile(const std::string& name) {
    const std::string target = PathForWriting(name);
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<UnbufferedLineFile>(fd);
}
