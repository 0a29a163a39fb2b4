// SPDX-License-Identifier: GPL-3.0-or-later
// radiosim: a simulated Yaesu CAT transceiver on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sim/control.h"
#include "sim/pty_link.h"
#include "sim/radio.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a client hears from a radio set to another speed: a few bytes that are
// neither letters nor a ";".
constexpr char kLineNoise[] = "\xf8\x80\xfe";

constexpr const char* kUsage =
    "usage: radiosim --model N --link NAME [options]\n"
    "Serves a simulated Yaesu transceiver on a pseudo-terminal that NAME links to.\n"
    "\n"
    "  --model N       radio ID to simulate (570, 650, 670, 681, 682, 761, 800, 840,\n"
    "                  241, 251, 310, 362, 462, 583 or any other 1-9999); default 670\n"
    "  --link NAME     symbolic link to create for the port, e.g. com3 (required)\n"
    "  --delay MS      wait before each answer, in milliseconds; default 5\n"
    "  --latency MS    the same as --delay: a slow radio, still reading meanwhile\n"
    "  --baud N        understand the client only while its line speed is N bit/s;\n"
    "                  at any other speed answer with line noise, as a radio does\n"
    "  --speed N       send answers at N bit/s (10 bits a byte): a longer answer\n"
    "                  takes longer, and each waits for the one before\n"
    "  --hop MS        a further fixed delay on every answer, as a network hop adds\n"
    "  --log FILE      write each received command, its answer and a time stamp to FILE\n"
    "  --control FIFO  read control lines from the named pipe FIFO (made if missing)\n"
    "  --seed N        seed of the S-meter drift; default 1\n"
    "  --no-drift      keep the S-meter still\n"
    "  --off           start switched off (answers only PS until PS1)\n"
    "  --digits N      frequency fields of N digits (8 or 9) instead of the model's\n"
    "  --ignore LIST   never answer these queries, comma-separated (e.g. GT0,AG0,VX)\n"
    "  --frequency HZ  start on HZ, as the operator left the dial; default 7074000\n"
    "  --split         start transmitting on VFO B, as a radio left in split\n"
    "  --help          this text\n"
    "  --version       the version of radiosim\n"
    "\n"
    "Control lines, on standard input or the FIFO:\n"
    "  reading off|on  stop reading the port (the client's writes then wait, as on a\n"
    "                  full line), or read it again\n"
    "  reopen          close the pseudo-terminal and serve a new one at the same link,\n"
    "                  as a radio unplugged and plugged in again\n"
    "  garbage N       send N random bytes (1-4096)\n";

struct Options {
    int model = 670;
    std::string link;
    int delayMs = 5;
    int baud = 0;  // 0: any speed
    int speed = 0;  // answer bit/s; 0: answers take no time on the line
    int hopMs = 0;
    std::string logPath;
    std::string controlPath;
    std::uint32_t seed = 1;
    bool drift = true;
    bool startOff = false;
    int frequencyDigits = 0;  // 0: the model's own
    long startHz = 0;         // where the operator left the dial; 0: the radio's own start
    std::vector<std::string> ignoredQueries;
    bool split = false;
};

// Empty items are dropped, so "GT0,,VX" gives GT0 and VX, and an empty list gives no items. Spaces
// are kept as part of an item.
std::vector<std::string> CommaSeparated(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler. Server::Run tests it before each wait.
volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

// Accepts the text only when all of it is a number within low to high: "12x" fails because end
// stops at the x, "" and "abc" because end never moves. value is written even when the result is
// false, so use it only after true.
bool WholeNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// Reads one option that takes a value; false with error set when it is missing or bad.
bool TakeValueOption(const std::string& name, const char* value, Options& options, std::string& error) {
    long number = 0;
    if (!value) return error = name + " needs a value", false;
    if (name == "--link") options.link = value;
    else if (name == "--log") options.logPath = value;
    else if (name == "--control") options.controlPath = value;
    else if (name == "--model" && WholeNumber(value, 1, 9999, number)) options.model = static_cast<int>(number);
    else if ((name == "--delay" || name == "--latency") && WholeNumber(value, 0, 60000, number))
        options.delayMs = static_cast<int>(number);
    else if (name == "--baud" && WholeNumber(value, 1, 4000000, number)) options.baud = static_cast<int>(number);
    else if (name == "--speed" && WholeNumber(value, 50, 4000000, number)) options.speed = static_cast<int>(number);
    else if (name == "--hop" && WholeNumber(value, 0, 60000, number)) options.hopMs = static_cast<int>(number);
    else if (name == "--seed" && WholeNumber(value, 0, 4294967295L, number)) options.seed = static_cast<std::uint32_t>(number);
    else if (name == "--digits" && WholeNumber(value, 8, 9, number)) options.frequencyDigits = static_cast<int>(number);
    else if (name == "--ignore") options.ignoredQueries = CommaSeparated(value);
    else if (name == "--frequency" && WholeNumber(value, 30000, 470000000, number)) options.startHz = number;
    else return error = "bad value for " + name + ": " + value, false;
    return true;
}

enum class Parsed { Run, Help, Version, Error };

Parsed ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") return Parsed::Help;
        if (name == "--version") return Parsed::Version;
        if (name == "--no-drift") options.drift = false;
        else if (name == "--off") options.startOff = true;
        else if (name == "--split") options.split = true;
        else if (name == "--link" || name == "--log" || name == "--control" || name == "--model" ||
                 name == "--delay" || name == "--latency" || name == "--seed" || name == "--baud" ||
                 name == "--digits" || name == "--ignore" || name == "--frequency" || name == "--speed" ||
                 name == "--hop") {
            if (!TakeValueOption(name, i + 1 < argc ? argv[i + 1] : nullptr, options, error)) return Parsed::Error;
            ++i;
        } else {
            error = "unknown option " + name;
            return Parsed::Error;
        }
    }
    if (options.link.empty()) return error = "--link NAME is required", Parsed::Error;
    return Parsed::Run;
}

// Turns bytes outside printable ASCII into \x and two hex digits, so a newline becomes \x0a and
// cannot break a log entry in two. The loop variable is unsigned because bytes from 0x80 up could
// otherwise be negative and print as more than two digits.
std::string Printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= ' ' && c < 127) shown += static_cast<char>(c);
        else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

// strftime knows no fractions of a second, so the milliseconds are worked out separately from the
// same instant and padded to three digits: 7 ms is written as .007.
std::string TimeStamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    long millis = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03ld", text, millis);
    return full;
}

// Lines arriving in pieces from one control source.
struct LineSource {
    // -1 means there is no source, or that it has ended; Watched() then leaves it out.
    int fd = -1;
    // The start of a line whose newline has not arrived yet.
    std::string partial;
};

// Serves the port from a single thread. Run() waits for the terminal, the control sources and the
// next due answer; what is read goes to radio_, and whatever is to be sent passes through Queue()
// into outgoing_ until SendDueAnswers() writes it. Start() must have succeeded before Run() is
// called.
class Server {
public:
    // pty_ is created here but opened only in Start(), which can report an error. It is therefore
    // never null, and the destructor can use it even after a failed start.
    explicit Server(const Options& options)
        : options_(options), radio_(options.model), pty_(std::make_unique<sim::PseudoTerminal>()),
          garbage_(options.seed) {}
    ~Server();
    bool Start(std::string& error);
    void Run();

private:
    // Bytes for the client and the moment they may be sent.
    struct Outgoing {
        Clock::time_point due;
        std::string bytes;
    };

    bool OpenLog();
    bool OpenControlPipe(std::string& error);
    std::vector<pollfd> Watched() const;
    int MillisecondsToNextAnswer() const;
    void ReadFromClient();
    void ReadControl(LineSource& source);
    void ApplyControl(const std::string& line);
    bool ApplyLinkControl(const std::string& line, std::string& reply);
    std::string Reopen();
    std::string RandomBytes(int count);
    void Queue(std::string bytes);
    void SendDueAnswers();
    void Log(const std::string& line);

    Options options_;
    sim::Radio radio_;
    std::unique_ptr<sim::PseudoTerminal> pty_;
    // Seeded from --seed like the drift, so the same seed and the same garbage commands give the
    // same bytes again.
    std::mt19937 garbage_;
    bool readingStopped_ = false;
    // In order of due time, because each entry gets the same delay when it is added at the back.
    // Both the wait and the sending look only at the front and rely on this.
    std::deque<Outgoing> outgoing_;
    std::FILE* log_ = nullptr;
    LineSource stdin_{STDIN_FILENO, {}};
    LineSource fifo_;
    int fifoKeeper_ = -1;
    // Set only when this process created the pipe; one that was there before stays in place at
    // exit.
    bool madeFifo_ = false;
    // Until this time the master is not polled. The default lies in the past and means no pause.
    Clock::time_point masterQuietUntil_{};
};

// Also runs after a Start() that failed halfway, hence the checks on each descriptor. The link
// goes first, while pty_ still exists to give its path.
Server::~Server() {
    sim::RemoveLink(options_.link, pty_->clientPath());
    if (fifo_.fd >= 0) close(fifo_.fd);
    if (fifoKeeper_ >= 0) close(fifoKeeper_);
    if (madeFifo_) unlink(options_.controlPath.c_str());
    if (log_) std::fclose(log_);
}

bool Server::Start(std::string& error) {
    radio_.SetDrift(options_.drift);
    radio_.SeedDrift(options_.seed);
    if (options_.startOff) radio_.PowerOff();
    if (options_.frequencyDigits > 0) radio_.SetFrequencyDigits(options_.frequencyDigits);
    if (options_.startHz > 0) radio_.TurnKnob(static_cast<int>(options_.startHz - radio_.frequencyA()));
    for (const std::string& query : options_.ignoredQueries) radio_.IgnoreQuery(query);
    if (options_.split) radio_.LeaveInSplit();
    if (!options_.logPath.empty() && !OpenLog()) return error = "cannot write " + options_.logPath, false;
    if (!options_.controlPath.empty() && !OpenControlPipe(error)) return false;
    if (!pty_->Open(error)) return false;
    return sim::PlaceLink(options_.link, pty_->clientPath(), error);
}

// Appending, so that a log emptied from outside while we run never gains a hole of zeros.
bool Server::OpenLog() {
    // O_TRUNC gives each run an empty log, and the "a" mode of fdopen does not empty it again.
    int fd = open(options_.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    log_ = fdopen(fd, "a");
    // A failed fdopen does not take over the descriptor, so it is still ours to close.
    if (!log_) close(fd);
    return log_ != nullptr;
}

// Keeps a writer of our own open so that the pipe never reads as ended between writers.
bool Server::OpenControlPipe(std::string& error) {
    const char* path = options_.controlPath.c_str();
    struct stat existing {};
    if (stat(path, &existing) != 0) {
        // Mode 0600 lets only the owner write control lines.
        if (mkfifo(path, 0600) != 0) return error = "cannot make the pipe " + options_.controlPath, false;
        madeFifo_ = true;
    } else if (!S_ISFIFO(existing.st_mode)) {
        return error = options_.controlPath + " is not a named pipe", false;
    }
    // The reading end has to come first: a non-blocking open for writing fails with ENXIO while a
    // pipe has no reader. The non-blocking open for reading succeeds at once, without waiting for
    // a writer.
    fifo_.fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fifoKeeper_ = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo_.fd < 0 || fifoKeeper_ < 0) return error = "cannot open the pipe " + options_.controlPath, false;
    return true;
}

// Built anew for each wait, because the terminal can be replaced, a control source can end and
// reading can be switched off between two waits.
std::vector<pollfd> Server::Watched() const {
    std::vector<pollfd> fds;
    // Left out while reading is off, so the client's bytes stay in the terminal. Left out during
    // the pause too, because poll reports a hang-up at once, each time it is asked, and the loop
    // would spin.
    if (!readingStopped_ && Clock::now() >= masterQuietUntil_) fds.push_back({pty_->master(), POLLIN, 0});
    if (pty_->watch() >= 0) fds.push_back({pty_->watch(), POLLIN, 0});
    if (stdin_.fd >= 0) fds.push_back({stdin_.fd, POLLIN, 0});
    if (fifo_.fd >= 0) fds.push_back({fifo_.fd, POLLIN, 0});
    return fds;
}

// Wakes for the next delayed answer, or for the end of a pause after a hang-up.
int Server::MillisecondsToNextAnswer() const {
    // Stands for "nothing to wait for". The result is then -1, which Run() turns into a wait
    // without a time limit.
    Clock::time_point next = Clock::time_point::max();
    if (!outgoing_.empty()) next = outgoing_.front().due;
    if (masterQuietUntil_ > Clock::now()) next = std::min(next, masterQuietUntil_);
    if (next == Clock::time_point::max()) return -1;
    // Rounded up: 0.4 ms cut down to 0 would make ppoll return at once, again and again, until the
    // answer is due.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return wait < 0 ? 0 : static_cast<int>(wait);
}

void Server::Run() {
    sigset_t waitMask;
    // With a null set this changes nothing and only fetches the current mask. The stop signals are
    // then taken out of the copy, so ppoll lets them in just while it waits.
    sigprocmask(SIG_BLOCK, nullptr, &waitMask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waitMask, signal);
    while (!stopRequested) {
        std::vector<pollfd> fds = Watched();
        int waitMs = MillisecondsToNextAnswer();
        // Split into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns. For -1 the
        // value is not used, as ppoll gets a null pointer instead.
        timespec timeout{waitMs / 1000, (waitMs % 1000) * 1000000L};
        // A stop signal ends the wait with an error. Going back to the loop condition sees the
        // flag, and the unfilled revents are not looked at.
        if (ppoll(fds.data(), fds.size(), waitMs < 0 ? nullptr : &timeout, &waitMask) < 0) continue;
        for (const pollfd& fd : fds) {
            // Any event counts, not just POLLIN, since a hang-up or an error comes unasked and the
            // read functions have to find out about it.
            if (!fd.revents) continue;
            if (fd.fd == pty_->master()) ReadFromClient();
            else if (fd.fd == pty_->watch()) pty_->TakeClientEvents();
            else if (fd.fd == stdin_.fd) ReadControl(stdin_);
            else if (fd.fd == fifo_.fd) ReadControl(fifo_);
        }
        // Comes after the client events are taken and before sending, so answers meant for a
        // client that has left are not kept for the next one. Garbage queued with nobody connected
        // is dropped here too.
        if (!pty_->clientConnected()) outgoing_.clear();
        SendDueAnswers();
    }
}

// Reads once for each wake-up; bytes beyond the buffer make the next ppoll return at once.
void Server::ReadFromClient() {
    char buffer[4096];
    ssize_t length = read(pty_->master(), buffer, sizeof buffer);
    if (length < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (length <= 0) {
        // The client's end is gone for now: look again shortly rather than spin on the hang-up.
        masterQuietUntil_ = Clock::now() + std::chrono::milliseconds(100);
        return;
    }
    // The speed is compared for each read, so a change takes effect without a reopen. At a wrong
    // speed the bytes never reach radio_, and one read gets one burst of noise however many
    // commands it held.
    if (options_.baud != 0 && pty_->ClientSpeed() != options_.baud) {
        Log(Printable(std::string(buffer, length)) + " at " + std::to_string(pty_->ClientSpeed()) + " bit/s: noise");
        // The size is given less one, to leave out the terminating zero.
        Queue(std::string(kLineNoise, sizeof kLineNoise - 1));
        return;
    }
    for (const sim::Exchange& exchange : radio_.ReceiveCommands(std::string_view(buffer, length))) {
        // A command without an answer is logged without the arrow; Queue() then ignores the empty
        // string.
        Log(Printable(exchange.command) + (exchange.answer.empty() ? "" : " -> " + exchange.answer));
        Queue(exchange.answer);
    }
}

void Server::ReadControl(LineSource& source) {
    char buffer[1024];
    ssize_t length = read(source.fd, buffer, sizeof buffer);
    if (length < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (length <= 0) {
        // Standard input is not closed, which keeps descriptor 0 from being handed out to the next
        // file or terminal opened.
        if (source.fd != STDIN_FILENO) close(source.fd);
        source.fd = -1;  // standard input ended: keep serving the radio without it
        return;
    }
    source.partial.append(buffer, length);
    std::size_t end;
    // One read may hold several lines or part of one: "knob 1\nkno" applies "knob 1" and keeps
    // "kno" for the next read. Blank lines are skipped and get no reply.
    while ((end = source.partial.find('\n')) != std::string::npos) {
        std::string line = source.partial.substr(0, end);
        source.partial.erase(0, end + 1);
        if (line.find_first_not_of(" \t\r") != std::string::npos) ApplyControl(line);
    }
}

void Server::ApplyControl(const std::string& line) {
    std::string reply;
    if (!ApplyLinkControl(line, reply)) reply = sim::ApplyControlLine(radio_, line);
    // Only the first line of a longer reply goes to the log; the whole of it is printed.
    Log("control: " + Printable(line) + " -> " + reply.substr(0, reply.find('\n')));
    std::printf("%s\n", reply.c_str());
    // Output to a pipe is buffered in blocks, so without the flush a program waiting for the reply
    // would not see it.
    std::fflush(stdout);
    // A control line may make the radio send something by itself; it waits the same delay as an
    // answer.
    Queue(radio_.TakeUnsolicited());
}

// The faults of the line rather than of the radio: a full port, an unplugged
// cable, noise. False when the line is not one of these.
bool Server::ApplyLinkControl(const std::string& line, std::string& reply) {
    std::istringstream words(line);
    std::string name, argument, extra;
    words >> name >> argument >> extra;
    // A third word means the line is not handled here, and ApplyControl passes it on to
    // sim::ApplyControlLine.
    if (!extra.empty()) return false;
    if (name == "reading" && (argument == "off" || argument == "on")) {
        readingStopped_ = argument == "off";
        reply = pty_->HoldClientOutput(readingStopped_) ? "ok" : "ok (the client's writes are not held)";
    } else if (name == "reopen" && argument.empty()) {
        reply = Reopen();
    } else if (name == "garbage") {
        long count = 0;
        // Returns true although the count is bad: the line was recognised, so this error is the
        // reply. "garbage" alone ends here as well, with an empty argument.
        if (!WholeNumber(argument.c_str(), 1, 4096, count)) return reply = "error: \"garbage\" needs a count of 1-4096", true;
        Queue(RandomBytes(static_cast<int>(count)));
        reply = "ok";
    } else {
        return false;
    }
    return true;
}

// The new terminal is made before the old one closes, so it cannot be handed the
// old one's name: a client holding the old one sees it hang up.
std::string Server::Reopen() {
    auto fresh = std::make_unique<sim::PseudoTerminal>();
    std::string error;
    // On failure fresh is destroyed, and pty_ with its queued answers stays in use.
    if (!fresh->Open(error) || !sim::PlaceLink(options_.link, fresh->clientPath(), error)) return "error: " + error;
    // The queued answers belonged to the client of the old terminal. Replacing pty_ destroys that
    // terminal, and the new one starts with reading on and no pause.
    outgoing_.clear();
    pty_ = std::move(fresh);
    readingStopped_ = false;
    masterQuietUntil_ = {};
    return "ok";
}

std::string Server::RandomBytes(int count) {
    // Draws int because the standard does not allow char types for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(byte(garbage_));
    return bytes;
}

// An answer is due after the radio's delay and the hop, and after the time its bytes
// take on a line of the configured speed; on one line, never before the answer ahead.
void Server::Queue(std::string bytes) {
    if (bytes.empty()) return;
    const long long lineMs = options_.speed > 0 ? static_cast<long long>(bytes.size()) * 10000 / options_.speed : 0;
    auto due = Clock::now() + std::chrono::milliseconds(options_.delayMs + options_.hopMs);
    if (!outgoing_.empty()) due = std::max(due, outgoing_.back().due);
    outgoing_.push_back({due + std::chrono::milliseconds(lineMs), std::move(bytes)});
}

// Answers nobody is connected to hear are lost, as on a real serial line.
void Server::SendDueAnswers() {
    while (!outgoing_.empty() && outgoing_.front().due <= Clock::now()) {
        const std::string& bytes = outgoing_.front().bytes;
        // Nothing is sent twice: the entry is removed whether or not the write worked, and a full
        // port (EAGAIN) is not logged. bytes refers into the queue, so pop_front has to come last.
        if (pty_->clientConnected() && write(pty_->master(), bytes.data(), bytes.size()) < 0 && errno != EAGAIN)
            Log(std::string("write failed: ") + std::strerror(errno));
        outgoing_.pop_front();
    }
}

void Server::Log(const std::string& line) {
    if (!log_) return;
    std::fprintf(log_, "%s %s\n", TimeStamp().c_str(), line.c_str());
    // Flushed line by line, so the log can be followed while the program runs.
    std::fflush(log_);
}

// Has to run before Server::Run, which derives the mask for its wait from the one set here.
void InstallSignalHandlers() {
    sigset_t blocked;
    sigemptyset(&blocked);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&blocked, signal);
        sigaction(signal, &action, nullptr);
    }
    // Delivered only while waiting in ppoll, so a stop request can never be missed.
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    // A reader of our standard output that goes away must not kill the process before the link is
    // removed; the write then fails instead.
    signal(SIGPIPE, SIG_IGN);
    // Started in the background of a terminal, reading it must end standard input, not stop us.
    signal(SIGTTIN, SIG_IGN);
}

}  // namespace

// Exit status 0 stands for help, version or a normal stop, 1 for a failed start and 2 for a bad
// command line.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    Parsed parsed = ParseOptions(argc, argv, options, error);
    if (parsed == Parsed::Help) {
        std::printf("%s%s\n", kUsage, sim::ControlHelp().c_str());
        return 0;
    }
    if (parsed == Parsed::Version) {
        std::printf("radiosim %s\n", KELDAR_VERSION);
        return 0;
    }
    if (parsed == Parsed::Error) {
        std::fprintf(stderr, "radiosim: %s (see --help)\n", error.c_str());
        return 2;
    }
    InstallSignalHandlers();
    // A local object, so that returning runs the destructor and removes the link, after a failed
    // start as well as after a stop signal.
    Server server(options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "radiosim: %s\n", error.c_str());
        return 1;
    }
    // Goes to standard error because standard output carries the replies to control lines.
    std::fprintf(stderr, "radiosim: model %d serving on %s (delay %d ms)\n", options.model,
                 options.link.c_str(), options.delayMs);
    server.Run();
    return 0;
}
