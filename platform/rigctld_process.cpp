// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rigctld_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "link/port_names.h"
#include "platform/case_insensitive.h"
#include "platform/last_resort.h"

namespace {

// Starts rigctld on a loopback port, talks to it over a non-blocking socket and ends it.
// StartDaemon picks the port and forks; the caller then passes DaemonPort to Connect, asks
// LinkState until Connecting turns to Open, and trades bytes with Send and Receive. The daemon
// (pid_, daemonPort_) and the connection (fd_, link_) are kept apart: stopping the one does not
// reset the other. Transmit requests are also reported to the last-resort code under the socket's
// number, until Disconnect withdraws it.
constexpr int kStopWaitMs = 1500;  // what rigctld is given to close the radio's port on SIGTERM

// Where the program of that name would be run from; "" when PATH has none.
std::string FoundOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    // `<=` lets an empty last entry count: "/usr/bin:" tries /usr/bin/rigctld and then ./rigctld,
    // as an empty entry means the current folder.
    while (at <= folders.size()) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = (end > at ? folders.substr(at, end - at) : ".") + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

// A loopback port no one listens on now, as the system hands one out.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // Port 0 in the zeroed address asks the system to choose, and getsockname reads the choice.
    // The socket is closed again because rigctld has to bind that port itself.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

[[noreturn]] void RunDaemon(const std::string& program, const std::vector<std::string>& words) {
    // Ends with keldar, however keldar ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    // The pointers lead into `words`, which stays alive until execv replaces the process; execv
    // needs the null at the end.
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
}

}  // namespace

// An end without the panel's way out (an exception) still unkeys what was keyed here.
RigctldProcess::~RigctldProcess() {
    // The answer is awaited because StopDaemon's SIGTERM could otherwise end the daemon before it
    // has passed the unkeying on to the radio.
    if (keyed_ && link_ == Link::Open && Send("T 0\n")) WaitForInput(kStopWaitMs);
    Disconnect();
    StopDaemon();
}

std::vector<std::string> RigctldProcess::DaemonArguments(int model, const std::string& device, int speed, int tcpPort) {
    return {"rigctld",
            "--model=" + std::to_string(model),
            "--rig-file=" + device,
            "--serial-speed=" + std::to_string(speed),
            "--listen-addr=127.0.0.1",
            "--port=" + std::to_string(tcpPort),
            // keldar keys the transmitter by CAT command, as on its own link.
            "--ptt-type=RIG"};
}

std::string RigctldProcess::StartDaemon(int model, int port, int speed) {
    StopDaemon();
    const std::string program = FoundOnPath("rigctld");
    if (program.empty()) return "rigctld is not installed (Debian's libhamlib-utils package brings it)";
    const std::string device = DeviceForPort(port, DirectoryEntries("."));
    if (device.empty()) return "port " + std::to_string(port) + " names no device";
    const int tcpPort = FreeLoopbackPort();
    if (tcpPort == 0) return "no loopback TCP port is free for rigctld";
    const std::vector<std::string> words = DaemonArguments(model, device, speed, tcpPort);
    const pid_t pid = fork();
    if (pid < 0) return std::string("rigctld cannot be started: ") + std::strerror(errno);
    // The child does not return from here. A failed execv is not reported by StartDaemon: it shows
    // later, when DaemonRunning reaps the child.
    if (pid == 0) RunDaemon(program, words);
    pid_ = pid;
    daemonPort_ = tcpPort;
    return "";
}

// Also reaps: once waitpid reports anything but "still running", pid_ is zeroed, so that no later
// kill can reach a process that was given the same number.
bool RigctldProcess::DaemonRunning() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = 0;
    daemonPort_ = 0;
    return false;
}

void RigctldProcess::StopDaemon() {
    if (!DaemonRunning()) return;
    kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
    while (DaemonRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Still set only if the daemon outlasted the wait, as DaemonRunning zeroes it on reaping;
    // SIGKILL cannot be caught, so the blocking waitpid ends.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
    daemonPort_ = 0;
}

std::string RigctldProcess::Connect(const std::string& host, int port) {
    Disconnect();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); error != 0)
        return "\"" + host + "\" cannot be found: " + gai_strerror(error);
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        return std::string("no socket: ") + std::strerror(errno);
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int result = connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (result != 0 && errno != EINPROGRESS) {
        const std::string why = std::strerror(errno);
        close(fd);
        failure_ = why;
        link_ = Link::Closed;
        return "";  // told by LinkState, as a refusal that comes later is
    }
    fd_ = fd;
    link_ = result == 0 ? Link::Open : Link::Connecting;
    failure_.clear();
    return "";
}

RigctldService::Link RigctldProcess::LinkState() {
    if (link_ != Link::Connecting) return link_;
    // A connect in progress makes the socket writable once it is decided, for success and failure
    // alike; SO_ERROR tells which.
    pollfd watch{fd_, POLLOUT, 0};
    if (poll(&watch, 1, 0) <= 0) return link_;
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
        Close(std::strerror(error));
        return link_;
    }
    link_ = Link::Open;
    return link_;
}

bool RigctldProcess::Send(const std::string& bytes) {
    if (link_ != Link::Open) return false;
    NoteSocketTransmitRequests(fd_, bytes);
    if (bytes.find("T 1\n") != std::string::npos) keyed_ = true;
    if (bytes.find("T 0\n") != std::string::npos) keyed_ = false;
    std::size_t sent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that could end the program.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= until) break;
        pollfd watch{fd_, POLLOUT, 0};
        poll(&watch, 1, 50);
    }
    if (sent == bytes.size()) return true;
    // Part of a request may be out already, and the next one would run on from it, so the
    // connection is given up.
    Close("a request could not be written");
    return false;
}

std::string RigctldProcess::Receive() {
    std::string bytes;
    if (link_ != Link::Open) return bytes;
    char buffer[4096];
    // Reads until the socket is empty; bytes that came before an end or an error are still
    // returned after Close.
    for (;;) {
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            NoteSocketAnswers(fd_, std::string_view(buffer, static_cast<std::size_t>(n)));
            bytes.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) Close("rigctld closed the connection");
        else if (errno != EAGAIN && errno != EINTR) Close(std::strerror(errno));
        if (n < 0 && errno == EINTR) continue;
        return bytes;
    }
}

bool RigctldProcess::WaitForInput(int ms) {
    if (fd_ < 0) {
        // Sleeps even without a socket, so that a caller's waiting loop does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 1)));
        return false;
    }
    pollfd watch{fd_, static_cast<short>(link_ == Link::Connecting ? POLLOUT : POLLIN), 0};
    return poll(&watch, 1, ms) > 0;
}

void RigctldProcess::Disconnect() {
    if (fd_ >= 0) {
        // Before close: the system may give the same number to the next file opened.
        ForgetTransmitter(fd_);
        close(fd_);
    }
    fd_ = -1;
    link_ = Link::Closed;
}

// Disconnect leaves failure_ alone, so the reason set here stays readable through LinkFailure
// until a later Connect changes it.
void RigctldProcess::Close(const std::string& why) {
    Disconnect();
    failure_ = why;
}

std::vector<int> RigctldProcess::Descriptors() const {
    if (fd_ < 0) return {};
    return {fd_};
}
