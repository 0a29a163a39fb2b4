// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In-memory stand-ins for the platform services; each records what happened.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "panel/clock.h"
#include "panel/files.h"
#include "panel/messages.h"
#include "link/network.h"
#include "link/serial_ports.h"
#include "speech/screen.h"
#include "speech/sound.h"

class FakeClock;

class FakeSerialPorts : public SerialPorts {
public:
    // What answers a port: given the bytes written, the bytes it sends back.
    using Peer = std::function<std::string(const std::string&)>;

    struct Port {
        bool open = false;
        int speed = 0;
        int dataBits = 8, parity = 0, stopBits = 1;
        int readTimeout = 5;
        std::string written;                // every byte written, in order
        std::vector<std::string> writes;    // one entry per PortWrite
        std::string incoming;               // bytes waiting to be read
        int opens = 0;
        int openAttempts = 0;               // successful or not
        int answerDelayMs = 0;              // the peer's answers arrive this much later
        bool acceptsWrites = true;          // false: every write stalls until its deadline
        bool lost = false;                  // the line has hung up or failed
        std::deque<std::pair<long long, std::string>> arriving;  // (due time, bytes), in order
        bool pseudoTerminal = false;        // made by PortOpenPseudoTerminal, with its comN link
        int pseudoTerminalOpens = 0;
        bool peerGone = false;              // the program at the far end closed it
        std::string lastWords;              // owed after "TX0;" at a death (PortSetLastWords)
    };

    // The clock that times late bytes and write deadlines; without one nothing is late.
    FakeClock* clock = nullptr;

    // Ports that exist; all of 1..256 unless restricted.
    void OnlyThesePortsExist(std::set<int> ports) { existing_ = std::move(ports); }
    // The current folder holds a comN entry for this port.
    void AddFolderEntry(int port) { folderEntries_.insert(port); }
    // PortOpenPseudoTerminal fails (the system has no pseudo-terminals to give).
    bool pseudoTerminalsFail = false;
    // Opening this port fails with this reason.
    void FailOpening(int port, std::string reason, PortFault fault = PortFault::Other) {
        failures_[port] = std::move(reason);
        faults_[port] = fault;
    }
    void Attach(int port, Peer peer) { peers_[port] = std::move(peer); }
    void Deliver(int port, const std::string& bytes) { ports_[port].incoming += bytes; }
    // Bytes that arrive `ms` from now.
    void DeliverLater(int port, int ms, const std::string& bytes);
    // The other side hangs up: the line is lost until the port is opened again.
    void HangUp(int port) { ports_[port].lost = true; }
    // The device goes away (its line is lost and it cannot be opened) until replugged.
    void Unplug(int port);
    void Replug(int port) { unplugged_.erase(port); }
    Port& At(int port) { return ports_[port]; }
    // The commands written to a port, split after each ";".
    std::vector<std::string> Commands(int port);

    int PortOpen(int port, int speed) override;
    void PortSetFormat(int port, int dataBits, int parity, int stopBits) override;
    void PortSetReadTimeout(int port, int msPerByte) override;
    int PortWrite(int port, const std::string& bytes) override;
    int PortBytesWaiting(int port) override;
    std::string PortRead(int port, int maxCount) override;
    void PortClose(int port) override;
    bool PortWaitForInput(int port, int ms) override;
    bool PortLost(int port) override { return IsOpen(port) && ports_[port].lost; }
    // A pseudo-terminal's own comN link is an entry of the folder too, as on the real system.
    bool PortHasFolderEntry(int port) override {
        return folderEntries_.count(port) > 0 || (IsOpen(port) && ports_[port].pseudoTerminal);
    }
    int PortOpenPseudoTerminal(int port) override;
    bool PortPeerPresent(int port) override { return !ports_[port].peerGone; }
    void PortSetLastWords(int port, const std::string& bytes) override { ports_[port].lastWords = bytes; }
    std::string OpenFailure(int port) override;
    PortFault OpenFault(int port) override;

private:
    bool IsOpen(int port) { return IsPortNumber(port) && ports_[port].open; }
    long long Now() const;
    void Wait(int ms);
    // Moves the bytes that are due by now into the port's input.
    void TakeArrivals(Port& p);
    std::map<int, Port> ports_;
    std::map<int, Peer> peers_;
    std::set<int> existing_;
    std::set<int> unplugged_;
    std::set<int> folderEntries_;
    std::map<int, std::string> failures_;
    std::map<int, PortFault> faults_;
};

class FakeMessages : public Messages {
public:
    std::vector<std::string> lines;
    void Tell(const std::string& line) override { lines.push_back(line); }
};

class FakeSound : public Sound {
public:
    struct Play {
        std::string path;
        long long atMs = 0;  // when it was queued, by the clock (0 without one)
        int cutsBefore = 0;  // how many cuts came before it
    };
    // Files under this folder exist unless listed as missing.
    std::string folder = "wave/";
    std::set<std::string> missing;
    std::vector<Play> plays;
    // Every path asked for, heard or not.
    std::vector<std::string> requested;
    // Called after each play that is queued, for tests that act "while it sounds".
    std::function<void(const std::string&)> onPlay;
    // How long a recording plays, by its heard name ("delay"); 0 unless listed.
    std::map<std::string, int> lengthMs;
    FakeClock* clock = nullptr;
    int cuts = 0;
    int rests = 0;

    // What DeviceFailure says: "" is a working device.
    std::string deviceFailure;

    int Queue(const std::string& path) override;
    void Cut() override { ++cuts; }
    void Rest() override { ++rests; }
    std::string DeviceFailure() override { return deviceFailure; }
    // The names queued, without the folder and without ".wav": "7", "point", "lsb".
    std::vector<std::string> Heard() const;
    // The names queued since the last cut.
    std::vector<std::string> HeardSinceCut() const;
    void Clear() {
        plays.clear();
        requested.clear();
    }
};

class FakeScreen : public Screen {
public:
    struct PrintRecord {
        int x, y;          // text position of the last MoveTo
        int column;        // characters printed since that MoveTo
        std::string face;
        int points, weight;
        std::string text;
    };
    std::string title;
    int windowX = 0, windowY = 0, width = 0, height = 0;
    bool windowOpen = false;
    std::vector<PrintRecord> prints;
    std::deque<WindowEvent> events;

    void OpenWindow(const std::string& t, int x, int y, int w, int h) override;
    void CloseWindow() override { windowOpen = false; }
    void MoveTo(int x, int y) override;
    void SelectFont(const std::string& face, int points, int weight) override;
    void Print(const std::string& text) override;
    // Queued events; a close event when none is left. A queued Timer event stands
    // for a wait that runs out: the clock moves on by the timeout.
    WindowEvent WaitEvent(int timeoutMs) override;
    // Whether a stop after Suspend is held back (the panel is still unkeying).
    bool stopHeld = false;
    void HoldStop(bool held) override { stopHeld = held; }
    FakeClock* clock = nullptr;
    std::vector<int> waits;  // every timeout asked for
    // The texts printed at a position (starting a print there after a MoveTo).
    std::vector<std::string> PrintedAt(int x, int y) const;
    void Clear() { prints.clear(); }

private:
    int x_ = 0, y_ = 0, column_ = 0;
    std::string face_;
    int points_ = 0, weight_ = 0;
};

class FakeFiles : public Files {
public:
    std::map<std::string, std::string> files;  // exact names
    // WriteWhole of these names fails, leaving the old content.
    std::set<std::string> failingWrites;
    // Every name asked for by the panel, by any call, in order.
    std::vector<std::string> requested;
    // Stored files that exist but cannot be read, and names that are not regular files.
    std::set<std::string> unreadable;
    std::set<std::string> notFiles;
    // Stored files without any write permission bit: never replaced.
    std::set<std::string> readOnly;
    // Names that are symbolic links: read through, never written.
    std::set<std::string> links;
    // Line files of these names take no more lines (a full disk).
    std::set<std::string> failingLineWrites;
    // Every ReadHead asked for: name and byte limit.
    std::vector<std::pair<std::string, std::size_t>> headReads;

    std::optional<std::string> ReadAll(const std::string& name) override;
    FileHead ReadHead(const std::string& name, std::size_t maxBytes) override;
    bool WriteWhole(const std::string& name, const std::string& content) override;
    std::string LastWriteError() const override { return lastWriteError_; }
    bool KeepCopy(const std::string& name, const std::string& copyName) override;
    EntryKind KindOf(const std::string& name) override;
    bool Remove(const std::string& name) override;
    std::unique_ptr<LineFile> CreateLineFile(const std::string& name) override;
    // The stored name that matches without regard to case, or "".
    std::string Match(const std::string& name) const;
    // The content split into lines at CR LF.
    std::vector<std::string> Lines(const std::string& name) const;

private:
    std::string lastWriteError_;
};


// Time stands still unless something waits: sleeps, waiting reads, stalled
// writes, recordings with a length and the test itself move it on.
class FakeClock : public Clock {
public:
    LocalTime time{2026, 12, 18, 20, 15, 0};
    long long steadyMs = 1000000;
    std::vector<int> sleeps;  // every SleepMs asked for
    LocalTime Now() override { return time; }
    long long SteadyMs() override { return steadyMs; }
    void SleepMs(int ms) override {
        sleeps.push_back(ms);
        if (ms > 0) steadyMs += ms;
    }
    void Advance(int ms) { steadyMs += ms; }
};

// Programs connected over TCP, as the endpoint sees them.
class FakeNetwork : public NetworkService {
public:
    struct Client {
        std::string toPanel;      // sent by the program, not yet received by the panel
        std::string fromPanel;    // what the panel sent it
        bool gone = false;        // the program closed its end
        bool closed = false;      // the panel closed the connection
        bool stopsReading = false;  // what the panel sends piles up unread
        std::size_t unread = 0;
    };
    static constexpr std::size_t kBacklogLimit = 64 * 1024;

    std::string listenFailure;  // Listen gives this reason ("" listens)
    std::string address;
    int port = 0;
    std::map<int, Client> clients;

    // A program connects; its number.
    int Connect() {
        const int id = nextId_++;
        clients[id];
        connecting_.push_back(id);
        return id;
    }
    void Write(int id, const std::string& bytes) { clients[id].toPanel += bytes; }
    // What the panel sent a program since the last call.
    std::string Take(int id) { return std::exchange(clients[id].fromPanel, ""); }

    std::string Listen(const std::string& where, int onPort) override {
        if (!listenFailure.empty()) return listenFailure;
        address = where;
        port = onPort;
        return "";
    }
    int Accept() override {
        if (connecting_.empty()) return 0;
        const int id = connecting_.front();
        connecting_.pop_front();
        return id;
    }
    std::string Receive(int id, std::size_t maxBytes) override {
        Client& c = clients[id];
        if (c.closed) return "";
        std::string bytes = c.toPanel.substr(0, maxBytes);
        c.toPanel.erase(0, bytes.size());
        return bytes;
    }
    bool Gone(int id) override { return clients[id].gone && clients[id].toPanel.empty(); }
    bool Send(int id, const std::string& bytes) override {
        Client& c = clients[id];
        if (c.closed) return true;
        if (!c.stopsReading) {
            c.fromPanel += bytes;
            return true;
        }
        c.unread += bytes.size();
        return c.unread <= kBacklogLimit;
    }
    void Close(int id) override { clients[id].closed = true; }

private:
    int nextId_ = 1;
    std::deque<int> connecting_;
};
