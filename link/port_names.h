// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

// The device that port number `port` names. An entry of the current directory
// called "comN" in any letter case wins (the lower-case spelling when several are
// listed); without one, ports 1-32 are /dev/ttyS0-31, 33-64 /dev/ttyUSB0-31 and
// 65-96 /dev/ttyACM0-31. "" when the port names no device.
std::string DeviceForPort(int port, const std::vector<std::string>& currentDirEntries);
// The entry "comN" of the current directory for `port` in any letter case (the
// lower-case spelling when several are listed); "" when there is none.
std::string FolderEntryForPort(int port, const std::vector<std::string>& currentDirEntries);
