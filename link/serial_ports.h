// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct RadioModel;

// Why a port did not open, in the kinds the operator is told by voice.
enum class PortFault {
    None,          // it opened
    Missing,       // no device, or a serial port with no UART behind it
    NoPermission,  // the user may not use the device
    InUse,         // another program holds it
    Other,         // anything else (a speed the line cannot take, a failing device)
};

// The port table: ports numbered 1..256, one open handle per number.
// A number outside 1..256, or a slot that is not open, makes every
// operation do nothing and return 0.
class SerialPorts {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 256;

    virtual ~SerialPorts() = default;

    // Opens the device of `port` exclusively at `speed`, 8N1, read timeouts
    // 1000 ms between bytes and 5 ms per requested byte. 1 on success, else 0.
    virtual int PortOpen(int port, int speed) = 0;
    // Sets data bits and parity; stopBits 1 gives one stop bit, any other count two.
    virtual void PortSetFormat(int port, int dataBits, int parity, int stopBits) = 0;
    // -1: reads return at once with what is there; else 1000 ms between bytes
    // and msPerByte per requested byte.
    virtual void PortSetReadTimeout(int port, int msPerByte) = 0;
    // Writes the bytes within a deadline of 1000 ms plus 5 ms a byte; the count
    // written. A write that cannot finish by then drops the rest and counts as a
    // lost line (PortLost).
    virtual int PortWrite(int port, const std::string& bytes) = 0;
    // Received bytes waiting in the driver.
    virtual int PortBytesWaiting(int port) = 0;
    // Reads up to maxCount bytes, waiting as the read timeouts allow.
    virtual std::string PortRead(int port, int maxCount) = 0;
    // Closes an open slot; an empty slot is left alone. A slot holding a
    // pseudo-terminal also removes the comN link made for it.
    virtual void PortClose(int port) = 0;
    // Waits up to `ms` for received bytes; true when some are waiting. Returns at
    // once, false, for an empty slot or a lost line.
    virtual bool PortWaitForInput(int port, int ms) = 0;
    // Whether the line of an open slot is lost: the other side hung up, the device
    // failed or is gone from its name, or a write could not finish. Stays so until
    // the slot is closed; false for an empty slot.
    virtual bool PortLost(int port) = 0;

    // Whether the current folder has a comN entry (any letter case) naming the
    // device of `port`. A link left by an earlier run to a pseudo-terminal that
    // no longer exists does not count.
    virtual bool PortHasFolderEntry(int port) = 0;
    // Puts a new pseudo-terminal in the slot of `port` and makes comN in the
    // current folder a link to its other side, for another program to open;
    // 1 on success, else 0. A slot that already holds one keeps it, so the other
    // program stays connected.
    virtual int PortOpenPseudoTerminal(int port) = 0;
    // What the port is owed after "TX0;" should the program die without its orderly
    // way out (the settings a tune carrier changed); "" owes nothing more.
    virtual void PortSetLastWords(int /*port*/, const std::string& /*bytes*/) {}
    // Whether another program holds the far end of a pseudo-terminal slot; true
    // for every other open slot, whose far end the port cannot see.
    virtual bool PortPeerPresent(int /*port*/) { return true; }
    // Why the last PortOpen of `port` failed, naming the device and what the
    // user can do about it; "" when it opened.
    virtual std::string OpenFailure(int port) = 0;
    // The kind of the last PortOpen failure of `port`; None when it opened.
    virtual PortFault OpenFault(int port) { return OpenFailure(port).empty() ? PortFault::None : PortFault::Other; }

    // Whether the device behind `port` can carry a CAT command (without its ";")
    // at all: false for what a radio behind Hamlib cannot do. A serial line
    // carries everything.
    virtual bool PortTakes(int /*port*/, const std::string& /*command*/) { return true; }
    // The model row the device behind `port` gives itself (a radio behind Hamlib);
    // none for a serial line, whose radio says its ID.
    virtual const RadioModel* PortModel(int /*port*/) { return nullptr; }

    // How long the device behind `port` has lately taken to answer, in ms, when that
    // is longer than a serial radio's few (a rigctld at a remote station); else 0.
    virtual int PortAnswerMs(int /*port*/) { return 0; }

    static bool IsPortNumber(int port) { return port >= kFirstPort && port <= kLastPort; }
};
