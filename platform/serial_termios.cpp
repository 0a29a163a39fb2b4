// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_termios.h"

#include <fcntl.h>
#include <poll.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "link/port_names.h"
#include "platform/device_holders.h"
#include "platform/case_insensitive.h"
#include "platform/last_resort.h"
#include "sim/pty_link.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

struct SpeedCode {
    int bitsPerSecond;
    speed_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},       {2400, B2400},
    {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},
    {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

std::optional<speed_t> SpeedCodeOf(int bitsPerSecond) {
    for (const SpeedCode& s : kSpeeds) {
        if (s.bitsPerSecond == bitsPerSecond) return s.code;
    }
    return std::nullopt;
}

std::optional<tcflag_t> DataBitsFlag(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        case 8: return CS8;
        default: return std::nullopt;
    }
}

// Parity codes as serial-port settings number them: none, odd, even, mark, space.
std::optional<tcflag_t> ParityFlags(int parity) {
    switch (parity) {
        case 0: return tcflag_t{0};
        case 1: return tcflag_t{PARENB | PARODD};
        case 2: return tcflag_t{PARENB};
        case 3: return tcflag_t{PARENB | CMSPAR | PARODD};
        case 4: return tcflag_t{PARENB | CMSPAR};
        default: return std::nullopt;
    }
}

void CloseDevice(int fd) {
    ioctl(fd, TIOCNXCL);  // so the next user, whoever it is, may open the device
    close(fd);
}

// Raw 8N1 at `speed`, no flow control, reads never held back by the driver.
bool ApplyOpenSettings(int fd, speed_t speed) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    SetLineFormat(tio, 8, 0, 1);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// The error of a device that is a terminal of the operator's, not a radio's line.
constexpr int kOperatorsTerminal = -1;

// The device number of the controlling terminal of a process (from its
// /proc/PID/stat), 0 without one.
dev_t ControllingTerminalIn(const std::string& statPath) {
    FILE* stat = std::fopen(statPath.c_str(), "re");
    if (!stat) return 0;
    char buffer[1024];
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[n] = '\0';
    const char* after = std::strrchr(buffer, ')');  // the program name may hold blanks
    int tty = 0;
    if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %d", &tty) != 1) return 0;
    return static_cast<dev_t>(tty);
}

// A terminal some process has as its controlling terminal is someone's terminal
// window or console; a pseudo-terminal made for a radio belongs to no session.
bool IsSomeonesControllingTerminal(dev_t device) {
    for (const std::string& entry : DirectoryEntries("/proc")) {
        if (entry.empty() || entry.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ControllingTerminalIn("/proc/" + entry + "/stat") == device) return true;
    }
    return false;
}

bool IsTerminalOfStandardStream(dev_t device) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (isatty(fd) && fstat(fd, &st) == 0 && st.st_rdev == device) return true;
    }
    return false;
}

// The terminal keldar runs in (or any terminal window of a session), /dev/tty, the
// console and the virtual consoles are where someone types: commands written there would land on the screen and the
// settings would leave it without echo. Serial lines and pseudo-terminals made for
// a radio are other devices.
bool IsOperatorsTerminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned int major = ::major(st.st_rdev), minor = ::minor(st.st_rdev);
    const bool ttyOrConsole = major == 5 && (minor == 0 || minor == 1);
    const bool virtualConsole = major == 4 && minor < 64;
    return ttyOrConsole || virtualConsole || IsTerminalOfStandardStream(st.st_rdev) ||
           IsSomeonesControllingTerminal(st.st_rdev);
}

// The character device `path` names now; 0 when it names none.
dev_t DeviceNumberAt(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    return st.st_rdev;
}

// Whether `fd` may be the one program on its device: it takes the advisory lock
// (which, unlike TIOCEXCL, also holds root back) and no other program has the
// device open without locking it, as rigctld does. `holders` names who is there.
bool TakeDeviceAlone(int fd, const std::string& device, std::string& holders) {
    bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    holders = HoldersText(OtherHoldersOf(DeviceNumberAt(device)));
    return locked && holders.empty();
}

// An open, locked, configured descriptor for `device`, or -1 with the errno of
// what failed in `error` (EBUSY: `holders` names the programs that have it).
// `before` receives the line settings found at the open.
int OpenExclusive(const std::string& device, speed_t speed, int& error, termios& before, std::string& holders) {
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        if (error == EBUSY) holders = HoldersText(OtherHoldersOf(DeviceNumberAt(device)));
        return -1;
    }
    if (IsOperatorsTerminal(fd)) {
        error = kOperatorsTerminal;
        close(fd);
        return -1;
    }
    tcgetattr(fd, &before);
    // TIOCEXCL does not stop root, so the lock is what keeps a second user out.
    if (!TakeDeviceAlone(fd, device, holders)) {
        error = EBUSY;
        close(fd);  // busy: the exclusive flag belongs to whoever holds the device
        return -1;
    }
    if (ioctl(fd, TIOCEXCL) != 0 || !ApplyOpenSettings(fd, speed)) {
        error = errno;
        CloseDevice(fd);
        return -1;
    }
    return fd;
}

}  // namespace

PortFault FaultOfError(int error) {
    switch (error) {
        case ENOENT: case ENODEV: case ENXIO: case ENOTDIR: return PortFault::Missing;
        case EACCES: case EPERM: return PortFault::NoPermission;
        case EBUSY: return PortFault::InUse;
        default: return PortFault::Other;
    }
}

std::string OpenFailureText(const std::string& device, int error, const std::string& holders) {
    std::string text = "cannot open " + device + ": ";
    if (error == EBUSY) return text + "in use by " + (holders.empty() ? "another program" : holders);
    if (error == kOperatorsTerminal)
        return text + "it is a terminal you type in (or a console), not a radio's serial port; it is left alone";
    text += std::strerror(error);
    if (error == EACCES || error == EPERM)
        text += "; your user needs to be in the dialout group (sudo adduser $USER dialout, then log in again)";
    return text;
}

namespace {

// /dev/ttyS0..31 exist on most PCs whether or not a UART is behind them; the
// driver says which have none. Other devices are not asked.
bool IsSerialPortWithoutUart(const std::string& device, int fd) {
    char resolved[PATH_MAX];
    if (!realpath(device.c_str(), resolved) || std::string(resolved).rfind("/dev/ttyS", 0) != 0) return false;
    serial_struct info{};
    return ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
}

// A comN link named with what it leads to, so that a wrong link shows as such.
std::string DeviceWithTarget(const std::string& device) {
    char target[PATH_MAX];
    ssize_t length = readlink(device.c_str(), target, sizeof target - 1);
    if (length <= 0) return device;
    return device + " (a link to " + std::string(target, static_cast<std::size_t>(length)) + ")";
}

enum class ReadOutcome { kData, kNothing, kEnded };

// One non-blocking read appended to `out`. In raw mode without a minimum count an
// empty line reads as 0 bytes, so only errors other than EAGAIN mean the line ended.
ReadOutcome ReadAvailable(int fd, std::string& out, int maxCount) {
    char buffer[4096];
    std::size_t want = std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(maxCount) - out.size());
    for (;;) {
        ssize_t n = read(fd, buffer, want);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            return ReadOutcome::kData;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return ReadOutcome::kNothing;
        return ReadOutcome::kEnded;
    }
}

enum class WaitOutcome { kReady, kTimedOut, kHungUp };

// Waits up to `timeout` (negative: without limit) for `events` on `fd`. A hang-up
// or error counts as ready only while unread input is left to be fetched.
WaitOutcome WaitFor(int fd, short events, Milliseconds timeout) {
    pollfd p{fd, events, 0};
    int ms = timeout.count() < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeout.count(), INT_MAX));
    for (;;) {
        int ready = poll(&p, 1, ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return WaitOutcome::kTimedOut;
        if (ready < 0 || !(p.revents & events)) return WaitOutcome::kHungUp;
        bool broken = p.revents & (POLLHUP | POLLERR | POLLNVAL);
        return broken && !(p.revents & POLLIN) ? WaitOutcome::kHungUp : WaitOutcome::kReady;
    }
}

// Whether the line reports a hang-up or an error right now, without waiting.
bool LineBroken(int fd) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

dev_t DeviceNumberOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    return st.st_rdev;
}

// A pseudo-terminal vanishes with the program that made it, so a dangling link
// into /dev/pts/ can only be what a killed run left behind.
bool IsLeftoverPtyLink(const std::string& entry) {
    char target[512];
    ssize_t length = readlink(entry.c_str(), target, sizeof target - 1);
    if (length < 0) return false;
    target[length] = '\0';
    struct stat pointed {};
    return std::string(target).rfind("/dev/pts/", 0) == 0 && stat(entry.c_str(), &pointed) != 0 && errno == ENOENT;
}

}  // namespace

bool SetLineFormat(termios& tio, int dataBits, int parity, int stopBits) {
    std::optional<tcflag_t> size = DataBitsFlag(dataBits);
    std::optional<tcflag_t> parityFlags = ParityFlags(parity);
    if (!size || !parityFlags) return false;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= *size | *parityFlags | (stopBits == 1 ? 0 : CSTOPB);
    return true;
}

TermiosSerialPorts::~TermiosSerialPorts() {
    for (int port = kFirstPort; port <= kLastPort; ++port) PortClose(port);
}

TermiosSerialPorts::Slot* TermiosSerialPorts::OpenSlot(int port) {
    if (!IsPortNumber(port) || slots_[port].fd < 0) return nullptr;
    return &slots_[port];
}

std::vector<int> TermiosSerialPorts::OpenDescriptors() const { return openDescriptors_; }

// Kept at every open and close: the loop asks before each wait.
// A pseudo-terminal's watch of its clients is one of them: a program that opens
// it is taken note of at once, not when its first command comes.
void TermiosSerialPorts::NoteOpenDescriptors() {
    openDescriptors_.clear();
    for (const Slot& slot : slots_) {
        if (slot.fd >= 0) openDescriptors_.push_back(slot.fd);
        if (slot.pty && slot.pty->watch() >= 0) openDescriptors_.push_back(slot.pty->watch());
    }
}

int TermiosSerialPorts::DescriptorOf(int port) const {
    return IsPortNumber(port) ? slots_[port].fd : -1;
}

int TermiosSerialPorts::PortOpen(int port, int speed) {
    if (!IsPortNumber(port)) return 0;
    std::string& failure = openFailures_[port];
    PortFault& fault = openFaults_[port];
    std::optional<speed_t> code = SpeedCodeOf(speed);
    if (!code) {
        failure = "cannot use " + std::to_string(speed) + " bit/s, a speed serial lines do not have";
        fault = PortFault::Other;
        return 0;
    }
    std::string device = DeviceForPort(port, DirectoryEntries("."));
    if (device.empty()) {
        failure = "no device: make a link com" + std::to_string(port) + " in this folder to it";
        fault = PortFault::Missing;
        return 0;
    }
    const LinkId opened = LinkIdentity(device);
    if (goneLinks_[port].inode != 0 && opened == goneLinks_[port]) {
        failure = DeviceWithTarget(device) + " led to a pseudo-terminal that has gone; waiting for a new link";
        return 0;
    }
    goneLinks_[port] = LinkId{};
    int error = 0;
    termios before{};
    std::string holders;
    int fd = OpenExclusive(device, *code, error, before, holders);
    if (fd < 0) {
        failure = OpenFailureText(DeviceWithTarget(device), error, holders);
        fault = FaultOfError(error);
        return 0;
    }
    if (IsSerialPortWithoutUart(device, fd)) {
        CloseDevice(fd);
        failure = "cannot open " + DeviceWithTarget(device) + ": its driver reports no UART behind it";
        fault = PortFault::Missing;
        return 0;
    }
    failure.clear();
    fault = PortFault::None;
    PortClose(port);
    slots_[port] = Slot{fd, kDefaultMsPerByte, false, device, DeviceNumberOf(fd), nullptr, "", before, true, opened, std::nullopt};
    NoteOpenDescriptors();
    return 1;
}

std::string TermiosSerialPorts::OpenFailure(int port) {
    return IsPortNumber(port) ? openFailures_[port] : "no such port: " + std::to_string(port);
}

PortFault TermiosSerialPorts::OpenFault(int port) {
    return IsPortNumber(port) ? openFaults_[port] : PortFault::Missing;
}

void TermiosSerialPorts::PortSetFormat(int port, int dataBits, int parity, int stopBits) {
    Slot* slot = OpenSlot(port);
    if (!slot) return;
    termios tio{};
    if (tcgetattr(slot->fd, &tio) == 0 && SetLineFormat(tio, dataBits, parity, stopBits)) {
        tcsetattr(slot->fd, TCSANOW, &tio);
    }
}

void TermiosSerialPorts::PortSetReadTimeout(int port, int msPerByte) {
    if (Slot* slot = OpenSlot(port)) slot->msPerByte = msPerByte == kNoWait ? kNoWait : std::max(msPerByte, 0);
}

// The deadline is generous for any speed a radio runs at (a byte takes about 3 ms
// at 4800 baud), so a write that misses it is a line that no longer takes bytes.
int TermiosSerialPorts::PortWrite(int port, const std::string& bytes) {
    Slot* slot = OpenSlot(port);
    if (!slot || slot->lost) return 0;
    // An answer for a program that has left would be read by the next one as its own.
    if (slot->pty && !PseudoTerminalClientConnected(*slot)) return 0;
    const auto deadline = SteadyClock::now() + Milliseconds(kWriteMsAllowance) +
                          Milliseconds(static_cast<std::int64_t>(kDefaultMsPerByte) * bytes.size());
    if (!slot->pty) NoteKeyingAhead(slot->fd, bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(slot->fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyClock::now());
        bool mayWait = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left.count() > 0;
        if (!mayWait || WaitFor(slot->fd, POLLOUT, left) != WaitOutcome::kReady) {
            // A program that stops reading its end loses what it did not read, not the relay.
            if (!slot->pty) slot->lost = true;
            break;
        }
    }
    // What a dying program owes the radio: the answers to another program owe nothing.
    if (!slot->pty) NoteTransmitCommands(slot->fd, std::string_view(bytes).substr(0, done));
    return static_cast<int>(done);
}

int TermiosSerialPorts::PortBytesWaiting(int port) {
    Slot* slot = OpenSlot(port);
    if (slot && slot->pty) PseudoTerminalClientConnected(*slot);
    int count = 0;
    if (!slot || ioctl(slot->fd, FIONREAD, &count) != 0) return 0;
    return std::max(count, 0);
}

std::string TermiosSerialPorts::PortRead(int port, int maxCount) {
    Slot* slot = OpenSlot(port);
    if (!slot || maxCount <= 0) return "";
    // What the last program left unread is dropped when it closed, before anyone reads.
    if (slot->pty && MayHaveInput(slot->pty->watch())) PseudoTerminalClientConnected(*slot);
    if (slot->pty && !MayHaveInput(slot->fd)) return "";
    if (slot->msPerByte != kNoWait) return ReadWithTimeouts(*slot, maxCount);
    std::string out;
    if (ReadAvailable(slot->fd, out, maxCount) == ReadOutcome::kEnded) slot->lost = true;
    return out;
}

// Like a serial driver's interval and total timeouts: the allowance between bytes
// starts with the first byte, the total one with the read. Without a total
// allowance the first byte gets the between-bytes one, so no read waits forever.
// A line that polls readable but yields nothing has hung up: the read ends there.
std::string TermiosSerialPorts::ReadWithTimeouts(Slot& slot, int maxCount) {
    const auto start = SteadyClock::now();
    const auto total = Milliseconds(static_cast<std::int64_t>(slot.msPerByte) * maxCount);
    std::optional<SteadyClock::time_point> lastByte;
    std::string out;
    bool pollSaidReady = false;
    for (;;) {
        ReadOutcome outcome = ReadAvailable(slot.fd, out, maxCount);
        if (outcome == ReadOutcome::kEnded) slot.lost = true;
        if (outcome == ReadOutcome::kEnded || static_cast<int>(out.size()) >= maxCount) return out;
        if (outcome == ReadOutcome::kNothing && pollSaidReady) return out;
        auto now = SteadyClock::now();
        if (outcome == ReadOutcome::kData) lastByte = now;
        auto deadline = total.count() > 0 ? start + total : now + Milliseconds(kMsBetweenBytes);
        if (lastByte || total.count() <= 0) {
            deadline = std::min(deadline, lastByte.value_or(start) + Milliseconds(kMsBetweenBytes));
        }
        auto left = std::chrono::ceil<Milliseconds>(deadline - now);
        if (left.count() <= 0 || WaitFor(slot.fd, POLLIN, left) != WaitOutcome::kReady) return out;
        pollSaidReady = true;
    }
}

TermiosSerialPorts::LinkId TermiosSerialPorts::LinkIdentity(const std::string& entry) {
    struct stat st {};
    if (lstat(entry.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return LinkId{};
    return LinkId{st.st_ino, static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

void TermiosSerialPorts::PortSetLastWords(int port, const std::string& bytes) {
    if (Slot* slot = OpenSlot(port); slot && !slot->pty) NoteLastWords(slot->fd, bytes);
}

void TermiosSerialPorts::RememberIfPtyGone(const Slot& slot, int port) {
    if (slot.lost && IsPseudoTerminalSlave(slot.deviceNumber)) goneLinks_[port] = slot.opened;
}

void TermiosSerialPorts::PortClose(int port) {
    if (Slot* slot = OpenSlot(port)) {
        RememberIfPtyGone(*slot, port);
        if (slot->pty) {
            sim::RemoveLink(slot->link, slot->pty->clientPath());  // the master closes with the pty
        } else {
            ForgetTransmitter(slot->fd);
            // The next program finds the line as keldar found it.
            if (slot->hasSettingsBefore) tcsetattr(slot->fd, TCSANOW, &slot->settingsBefore);
            CloseDevice(slot->fd);
        }
        *slot = Slot{};
        NoteOpenDescriptors();
    }
}

bool TermiosSerialPorts::PortWaitForInput(int port, int ms) {
    Slot* slot = OpenSlot(port);
    if (!slot || PortLost(port)) return false;
    if (PortBytesWaiting(port) > 0) return true;
    const WaitOutcome outcome = WaitFor(slot->fd, POLLIN, Milliseconds(std::max(ms, 0)));
    const bool bytes = PortBytesWaiting(port) > 0;
    // Readable with nothing to read: the other side hung up.
    if (outcome == WaitOutcome::kHungUp || (outcome == WaitOutcome::kReady && !bytes && LineBroken(slot->fd)))
        slot->lost = true;
    return bytes;
}

// A device unplugged, or a link name pointed at another device, shows as a name
// that no longer leads to the device the slot holds.
// A read or write that fails marks the line at once; the line's state and the
// name are asked of the system at most once a second, not at every look.
bool TermiosSerialPorts::PortLost(int port) {
    Slot* slot = OpenSlot(port);
    if (!slot) return false;
    if (slot->lost) return true;
    const auto now = SteadyClock::now();
    if (slot->checked && now - *slot->checked < Milliseconds(kMsBetweenLineChecks)) return false;
    slot->checked = now;
    if (LineBroken(slot->fd) || DeviceNumberAt(slot->device) != slot->deviceNumber) slot->lost = true;
    return slot->lost;
}

// Takes the news of the other program opening and closing its end; a close of the
// last one drops what it left unread, as a serial port's last close does.
bool TermiosSerialPorts::PseudoTerminalClientConnected(Slot& slot) {
    if (slot.pty->watch() >= 0) slot.pty->TakeClientEvents();
    return slot.pty->clientConnected();
}

bool TermiosSerialPorts::PortHasFolderEntry(int port) {
    std::string entry = FolderEntryForPort(port, DirectoryEntries("."));
    return !entry.empty() && !IsLeftoverPtyLink(entry);
}

bool TermiosSerialPorts::PortPeerPresent(int port) {
    Slot* slot = OpenSlot(port);
    return !slot || !slot->pty || PseudoTerminalClientConnected(*slot);
}

int TermiosSerialPorts::PortOpenPseudoTerminal(int port) {
    if (!IsPortNumber(port)) return 0;
    if (slots_[port].pty) return 1;
    std::string entry = FolderEntryForPort(port, DirectoryEntries("."));
    if (!entry.empty()) {
        if (!IsLeftoverPtyLink(entry)) return 0;
        unlink(entry.c_str());
    }
    auto pty = std::make_shared<sim::PseudoTerminal>();
    std::string error;
    if (!pty->Open(error)) return 0;
    const std::string link = "com" + std::to_string(port);
    // symlink() never replaces: an entry made meanwhile by someone else stays theirs.
    if (symlink(pty->clientPath().c_str(), link.c_str()) != 0) return 0;
    PortClose(port);
    slots_[port] = Slot{pty->master(), kDefaultMsPerByte, false, "", 0, pty, link, termios{}, false, LinkId{}, std::nullopt};
    NoteOpenDescriptors();
    return 1;
}
