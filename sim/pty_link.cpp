// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pty_link.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace sim {
namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool MakeRaw(int fd) {
    termios mode{};
    if (tcgetattr(fd, &mode) != 0) return false;
    cfmakeraw(&mode);
    mode.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&mode, B38400);
    cfsetospeed(&mode, B38400);
    return tcsetattr(fd, TCSANOW, &mode) == 0;
}

}  // namespace

PseudoTerminal::~PseudoTerminal() {
    for (int fd : {watch_, ownClientEnd_, master_})
        if (fd >= 0) close(fd);
}

bool PseudoTerminal::Open(std::string& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) return error = SystemError("posix_openpt"), false;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) return error = SystemError("unlockpt"), false;
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return error = SystemError("ptsname"), false;
    clientPath_ = name;
    ownClientEnd_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (ownClientEnd_ < 0) return error = SystemError("open " + clientPath_), false;
    if (!MakeRaw(ownClientEnd_)) return error = SystemError("raw mode on " + clientPath_), false;
    // Without the watch the radio still works; it just cannot tell when clients come and go.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
        close(watch_);
        watch_ = -1;
    }
    return true;
}

namespace {

// Descriptors open on `path` in every process, found through /proc; `complete` is
// false when some process could not be looked at (another user's, without root).
int OpenersOf(const std::string& path, bool& complete) {
    complete = true;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return complete = false, 0;
    int count = 0;
    while (dirent* process = readdir(processes)) {
        const std::string pid = process->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DIR* fds = opendir(fdFolder.c_str());
        if (fds == nullptr) {
            if (errno == EACCES) complete = false;
            continue;
        }
        while (dirent* fd = readdir(fds)) {
            char target[256];
            const std::string link = fdFolder + "/" + fd->d_name;
            ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
            if (length > 0 && path.compare(0, std::string::npos, target, static_cast<std::size_t>(length)) == 0)
                ++count;
        }
        closedir(fds);
    }
    closedir(processes);
    return count;
}

}  // namespace

// The kernel merges identical events that are not read yet, so two quick opens (or
// closes) arrive as one and a running count drifts: missing a last close would leave
// a client's exclusive mode set, and the next client could not open the port. The
// events only say that something changed; who holds the port is asked of /proc.
void PseudoTerminal::TakeClientEvents() {
    alignas(inotify_event) char buffer[4096];
    ssize_t length;
    int counted = clients_;
    bool changed = false;
    bool closed = false;
    while ((length = read(watch_, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_OPEN) ++counted;
            if (event->mask & IN_CLOSE) {
                closed = true;
                if (counted > 0) --counted;
            }
            if (event->mask & IN_Q_OVERFLOW) counted = 1;
            changed = true;
            at += sizeof(inotify_event) + event->len;
        }
    }
    if (!changed) return;
    bool complete = false;
    const int openers = std::max(OpenersOf(clientPath_, complete) - 1, 0);  // less our own end
    clients_ = complete ? openers : std::max(openers, counted);
    if (closed && clients_ == 0) OnLastClientClosed();
}

bool PseudoTerminal::HoldClientOutput(bool hold) {
    return ownClientEnd_ >= 0 && tcflow(ownClientEnd_, hold ? TCOOFF : TCOON) == 0;
}

void PseudoTerminal::OnLastClientClosed() {
    tcflush(ownClientEnd_, TCIFLUSH);
    ioctl(ownClientEnd_, TIOCNXCL);
}

bool PlaceLink(const std::string& link, const std::string& target, std::string& error) {
    struct stat existing {};
    if (lstat(link.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = link + " exists and is not a symbolic link; not replacing it";
        return false;
    }
    // A new link renamed over the old one: clients never see the name missing.
    std::string temporary = link + ".radiosim-" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0) return error = SystemError("symlink " + link), false;
    if (rename(temporary.c_str(), link.c_str()) != 0) {
        error = SystemError("rename to " + link);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void RemoveLink(const std::string& link, const std::string& target) {
    char pointed[512];
    ssize_t length = readlink(link.c_str(), pointed, sizeof pointed - 1);
    if (length < 0) return;
    pointed[length] = '\0';
    if (target == pointed) unlink(link.c_str());
}

// The master of a pseudo-terminal reports the settings its client made.
int PseudoTerminal::ClientSpeed() const {
    struct SpeedCode {
        speed_t code;
        int bitsPerSecond;
    };
    static constexpr SpeedCode kSpeeds[] = {
        {B300, 300},     {B600, 600},     {B1200, 1200},     {B2400, 2400},     {B4800, 4800},
        {B9600, 9600},   {B19200, 19200}, {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
        {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    termios mode{};
    if (master_ < 0 || tcgetattr(master_, &mode) != 0) return 0;
    speed_t code = cfgetospeed(&mode);
    for (const SpeedCode& speed : kSpeeds)
        if (speed.code == code) return speed.bitsPerSecond;
    return 0;
}

}  // namespace sim
