// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A process that has a device open: its pid and its name as /proc gives it.
struct DeviceHolder {
    pid_t pid = 0;
    std::string name;
};

// The processes other than this one that have the character device `device` open,
// found through /proc. The program serving a pseudo-terminal (the holder
// of its master) is the device's other end, not a second user, and is left out.
// Processes /proc does not let us look at (another user's, without root) are missed.
std::vector<DeviceHolder> OtherHoldersOf(dev_t device);

// Whether `device` is the client end (slave) of a Unix98 pseudo-terminal.
bool IsPseudoTerminalSlave(dev_t device);

// "rigctld (pid 1234)", several joined by ", "; empty for none.
std::string HoldersText(const std::vector<DeviceHolder>& holders);
