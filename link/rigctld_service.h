// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Hamlib's rigctld as the radio: the daemon keldar starts for a Hamlib model, and
// the TCP connection to it or to one already running. Nothing here waits longer
// than it is asked to.
class RigctldService {
public:
    enum class Link { Closed, Connecting, Open };

    virtual ~RigctldService() = default;

    // Starts rigctld for Hamlib model `model` on the device of serial port `port`
    // (as keldar names ports) at `speed`, listening on a loopback port of its own;
    // "" once it runs, else why it could not be started.
    virtual std::string StartDaemon(int model, int port, int speed) = 0;
    // Whether the daemon started here still runs.
    virtual bool DaemonRunning() = 0;
    // The loopback TCP port the daemon started here listens on; 0 when none runs.
    virtual int DaemonPort() = 0;
    // Ends the daemon started here, if any, within a bounded wait.
    virtual void StopDaemon() = 0;

    // Begins a connection to rigctld (ending any other); "" when begun, else why not.
    virtual std::string Connect(const std::string& host, int port) = 0;
    // Where the connection stands; a connection in progress is carried on by asking.
    virtual Link LinkState() = 0;
    // Sends what the connection will take; false when it is lost.
    virtual bool Send(const std::string& bytes) = 0;
    // What has come from rigctld; "" when nothing has.
    virtual std::string Receive() = 0;
    // Waits up to `ms` for bytes from rigctld; true when some are there.
    virtual bool WaitForInput(int ms) = 0;
    // Ends the connection.
    virtual void Disconnect() = 0;
    // Why the connection closed or could not be made; "" while it stands.
    virtual std::string LinkFailure() = 0;
};
