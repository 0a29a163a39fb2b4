// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hamlib's rigctld in-process: a radio's state behind the extended protocol, with
// the answers rigctld 4.5 gives for its dummy model (model 1), recorded. A test
// takes functions and levels away, and makes the daemon die, stall or refuse.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "link/rigctld_service.h"
#include "tests/support/fakes.h"

class FakeRigctld : public RigctldService {
public:
    FakeClock* clock = nullptr;  // WaitForInput advances it when nothing comes

    // What the radio offers, as "\dump_state" gives it (the dummy offers everything).
    std::uint64_t getFunctions = ~0ULL, setFunctions = ~0ULL;
    std::uint64_t getLevels = 0xfffffffff7ffffffULL, setLevels = 0xffffff7083ffffffULL;
    // The radio's state.
    long long frequency = 145000000, otherFrequency = 145000000;
    std::string mode = "FM";
    int passband = 15000;
    int ptt = 0;
    int split = 0;
    std::string vfo = "VFOA";
    std::map<std::string, double> levels;
    std::map<std::string, int> functions;
    std::string shift = "None";
    int ctcss = 0;

    bool listening = true;  // a connection is taken
    int radioSpeed = 0;     // not 0: a daemon started at another speed finds no radio and ends
    bool stalled = false;   // requests are taken but not answered until it is false again
    // Every line received, in order, and the daemon's starts and stops among them
    // ("start 1 3 38400", "stop").
    std::vector<std::string> log;
    int starts = 0;

    // The daemon ends: the connection closes with it.
    void Die();
    // The lines received that are requests (no "start" or "stop").
    std::vector<std::string> Requests() const;
    void ClearLog() { log.clear(); }

    std::string StartDaemon(int model, int port, int speed) override;
    bool DaemonRunning() override { return running_; }
    int DaemonPort() override { return running_ ? 4532 : 0; }
    void StopDaemon() override;
    std::string Connect(const std::string& host, int port) override;
    Link LinkState() override { return link_; }
    bool Send(const std::string& bytes) override;
    std::string Receive() override;
    bool WaitForInput(int ms) override;
    void Disconnect() override { link_ = Link::Closed; }
    std::string LinkFailure() override { return link_ == Link::Open ? "" : "Connection refused"; }

private:
    std::string Answer(const std::string& line);
    std::vector<std::string> DumpState() const;

    bool running_ = false;
    Link link_ = Link::Closed;
    std::string input_;
    std::string output_;
    std::vector<std::string> held_;  // lines taken while stalled
};
