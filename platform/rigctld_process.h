// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "link/rigctld_service.h"

// Hamlib's rigctld as a child process and a non-blocking TCP connection to it (or
// to one already running). The daemon is started with an argument list, never
// through a shell, and ends with keldar: at Stop, and by the kernel's parent-death
// signal should keldar die without its way out.
class RigctldProcess : public RigctldService {
public:
    RigctldProcess() = default;
    ~RigctldProcess() override;
    RigctldProcess(const RigctldProcess&) = delete;
    RigctldProcess& operator=(const RigctldProcess&) = delete;

    std::string StartDaemon(int model, int port, int speed) override;
    bool DaemonRunning() override;
    int DaemonPort() override { return daemonPort_; }
    void StopDaemon() override;

    std::string Connect(const std::string& host, int port) override;
    Link LinkState() override;
    bool Send(const std::string& bytes) override;
    std::string Receive() override;
    bool WaitForInput(int ms) override;
    void Disconnect() override;
    std::string LinkFailure() override { return failure_; }

    // The daemon started here; 0 when none runs.
    pid_t DaemonProcess() const { return pid_; }
    // The connection's socket, for the loop to wait on; none while closed.
    std::vector<int> Descriptors() const;

    // The words the daemon is started with (for a check that nothing else can get in).
    static std::vector<std::string> DaemonArguments(int model, const std::string& device, int speed, int tcpPort);

private:
    void Close(const std::string& why);

    pid_t pid_ = 0;
    int daemonPort_ = 0;
    int fd_ = -1;
    Link link_ = Link::Closed;
    std::string failure_;
    bool keyed_ = false;  // the last transmit request sent was a keying
};
