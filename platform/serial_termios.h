// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/serial_ports.h"

namespace sim {
class PseudoTerminal;
}

// Sets data bits (5..8), parity (0 none, 1 odd, 2 even, 3 mark, 4 space) and stop
// bits (1 gives one, any other count two) in `tio`; false, leaving it unchanged,
// for a data-bit count or parity code no line has.
bool SetLineFormat(termios& tio, int dataBits, int parity, int stopBits);

// The kind of an open() or lock failure's errno, as the operator is told it.
PortFault FaultOfError(int error);
// What opening `device` failed of, for a person: the device, the reason (errno
// `error`; for EBUSY the `holders`, when known), and for a permission error that
// the user needs the dialout group.
std::string OpenFailureText(const std::string& device, int error, const std::string& holders = "");

// The port table over Linux terminal devices. A port number names the device of
// DeviceForPort (a comN link in the current directory, else /dev/ttyS*, ttyUSB*,
// ttyACM*). Ports are opened exclusively, raw, without flow control; reads follow
// the timeouts set, and a hang-up of the other side ends any wait at once.
class TermiosSerialPorts : public SerialPorts {
public:
    TermiosSerialPorts() = default;
    ~TermiosSerialPorts() override;
    TermiosSerialPorts(const TermiosSerialPorts&) = delete;
    TermiosSerialPorts& operator=(const TermiosSerialPorts&) = delete;

    // Fails for a missing or busy device and for a speed the table does not know;
    // a successful open replaces (and closes) what the slot held.
    int PortOpen(int port, int speed) override;
    // Data bits 5..8; parity 0 none, 1 odd, 2 even, 3 mark, 4 space. Other data bits
    // or parity codes leave the line settings unchanged.
    void PortSetFormat(int port, int dataBits, int parity, int stopBits) override;
    // Any value below 0 other than -1 counts as 0 ms per byte; with 0 only the
    // 1000 ms allowance applies, counted from the start of the read.
    void PortSetReadTimeout(int port, int msPerByte) override;
    // Returns early with the count so far when the other side hangs up, and by the
    // deadline when it stops taking bytes; both mark the line lost.
    int PortWrite(int port, const std::string& bytes) override;
    int PortBytesWaiting(int port) override;
    std::string PortRead(int port, int maxCount) override;
    void PortClose(int port) override;
    bool PortWaitForInput(int port, int ms) override;
    bool PortLost(int port) override;
    void PortSetLastWords(int port, const std::string& bytes) override;
    bool PortHasFolderEntry(int port) override;
    // The link is "comN" in lower case, made only where no entry for the port
    // exists (a dangling link into /dev/pts/ left by a killed run is replaced).
    int PortOpenPseudoTerminal(int port) override;
    bool PortPeerPresent(int port) override;
    std::string OpenFailure(int port) override;
    PortFault OpenFault(int port) override;

    // A pseudo-terminal made for another program is read only when this says its
    // descriptor may have bytes (the loop's last wait found it readable): no failed
    // read at every look. Unset, it is always read.
    void ReadPseudoTerminalsWhen(std::function<bool(int fd)> mayHaveInput) { mayHaveInput_ = std::move(mayHaveInput); }

    // The file descriptor of an open slot, -1 otherwise; for inspecting line settings.
    int DescriptorOf(int port) const;
    // The descriptors of every open slot (and of a pseudo-terminal's watch of its
    // clients), for a loop that sleeps until one of them has bytes.
    std::vector<int> OpenDescriptors() const;

    static constexpr int kMsBetweenBytes = 1000;
    static constexpr int kDefaultMsPerByte = 5;
    static constexpr int kNoWait = -1;
    static constexpr int kWriteMsAllowance = 1000;
    // How often PortLost asks the system whether a line hung up or its name leads
    // elsewhere; a failed read or write tells at once.
    static constexpr int kMsBetweenLineChecks = 1000;

private:
    // Which symbolic link a name was: its inode and its change time (0: no link).
    struct LinkId {
        ino_t inode = 0;
        long long changedNs = 0;
        bool operator==(const LinkId&) const = default;
    };
    static LinkId LinkIdentity(const std::string& entry);

    struct Slot {
        int fd = -1;
        int msPerByte = kDefaultMsPerByte;
        bool lost = false;
        std::string device;      // the name it was opened under
        dev_t deviceNumber = 0;  // the device that name led to then
        // Set for a pseudo-terminal made for another program: fd is its master,
        // `link` the comN link to the other side.
        std::shared_ptr<sim::PseudoTerminal> pty;
        std::string link;
        termios settingsBefore{};  // the line's settings at the open, put back at the close
        bool hasSettingsBefore = false;
        LinkId opened;  // the comN link `device` was when it was opened
        std::optional<std::chrono::steady_clock::time_point> checked;  // PortLost's last look at the system
    };
    Slot* OpenSlot(int port);
    static bool PseudoTerminalClientConnected(Slot& slot);
    std::string ReadWithTimeouts(Slot& slot, int maxCount);

    void RememberIfPtyGone(const Slot& slot, int port);
    void NoteOpenDescriptors();

    std::array<Slot, kLastPort + 1> slots_{};
    std::array<std::string, kLastPort + 1> openFailures_{};
    std::array<PortFault, kLastPort + 1> openFaults_{};
    // A comN link that led to a pseudo-terminal which hung up, as it was then. While
    // it stays the same link its number may come to anyone's new pseudo-terminal (a
    // stranger's session, another radio), so it is not opened again; a new link is.
    std::array<LinkId, kLastPort + 1> goneLinks_{};
    std::function<bool(int fd)> mayHaveInput_;
    bool MayHaveInput(int fd) const { return !mayHaveInput_ || mayHaveInput_(fd); }
    std::vector<int> openDescriptors_;
};
