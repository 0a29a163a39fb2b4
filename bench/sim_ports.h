// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio port of the benchmark: the in-process simulated radio behind the
// port table, with the moment of every write noted.
#include <chrono>
#include <string>
#include <vector>

#include "link/serial_ports.h"
#include "sim/radio.h"

class SimulatedRadioPorts : public SerialPorts {
public:
    using Clock = std::chrono::steady_clock;
    struct Write {
        Clock::time_point at;
        std::string bytes;
    };

    explicit SimulatedRadioPorts(int model) : radio_(model) { radio_.SeedDrift(14074); }

    // Keeps a note of each write from now on (and forgets older ones).
    void StartNoting() {
        notes_.clear();
        noting_ = true;
    }
    void StopNoting() { noting_ = false; }
    const std::vector<Write>& Writes() const { return notes_; }

    int PortOpen(int port, int) override { return (open_ = IsPortNumber(port)) ? 1 : 0; }
    void PortSetFormat(int, int, int, int) override {}
    void PortSetReadTimeout(int, int) override {}
    int PortWrite(int port, const std::string& bytes) override {
        if (!open_ || !IsPortNumber(port)) return 0;
        if (noting_) notes_.push_back({Clock::now(), bytes});
        incoming_ += radio_.Receive(bytes);
        return static_cast<int>(bytes.size());
    }
    int PortBytesWaiting(int) override { return open_ ? static_cast<int>(incoming_.size()) : 0; }
    std::string PortRead(int, int maxCount) override {
        if (!open_ || maxCount <= 0) return "";
        std::string out = incoming_.substr(0, static_cast<std::size_t>(maxCount));
        incoming_.erase(0, out.size());
        return out;
    }
    void PortClose(int) override { open_ = false; }
    // The simulated radio answers within the write, so its bytes are there at once.
    bool PortWaitForInput(int, int) override { return open_ && !incoming_.empty(); }
    bool PortLost(int) override { return false; }
    // Only the radio's port exists here: no comN entries, no pseudo-terminal to make for a relay.
    bool PortHasFolderEntry(int) override { return false; }
    int PortOpenPseudoTerminal(int) override { return 0; }
    std::string OpenFailure(int port) override { return IsPortNumber(port) ? "" : "no such port"; }

private:
    sim::Radio radio_;
    bool open_ = false;
    bool noting_ = false;
    std::string incoming_;
    std::vector<Write> notes_;
};
