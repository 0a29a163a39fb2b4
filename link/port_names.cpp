// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_names.h"

#include "link/serial_ports.h"

#include <algorithm>
#include <array>

namespace {

// Resolves a port number in two steps: first the directory listing the caller passes in, then a
// fixed table of device ranges. The number is checked before either step, and an empty string
// means "nothing found" throughout. No directory is read here, so the result follows from the
// arguments.
struct DeviceRange {
    int firstPort;
    const char* prefix;  // the device of firstPort is prefix + "0"
};

constexpr int kPortsPerRange = 32;
constexpr std::array<DeviceRange, 3> kDeviceRanges{{
    {1, "/dev/ttyS"},
    {33, "/dev/ttyUSB"},
    {65, "/dev/ttyACM"},
}};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal takes no end for `b` and would read past a
// shorter one.
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::string FolderEntryForPort(int port, const std::vector<std::string>& entries) {
    if (!SerialPorts::IsPortNumber(port)) return "";
    const std::string wanted = "com" + std::to_string(port);
    if (std::find(entries.begin(), entries.end(), wanted) != entries.end()) return wanted;
    // Reached only without an exact lower-case entry; the first match in listing order is taken.
    auto match = std::find_if(entries.begin(), entries.end(),
                              [&](const std::string& entry) { return EqualIgnoringAsciiCase(entry, wanted); });
    return match == entries.end() ? std::string() : *match;
}

namespace {

std::string FixedDeviceForPort(int port) {
    for (const DeviceRange& range : kDeviceRanges) {
        // Port 40 gives 39 in the first range, too high, then 7 in the second: /dev/ttyUSB7.
        int index = port - range.firstPort;
        if (index >= 0 && index < kPortsPerRange) return range.prefix + std::to_string(index);
    }
    return "";
}

}  // namespace

std::string DeviceForPort(int port, const std::vector<std::string>& currentDirEntries) {
    if (!SerialPorts::IsPortNumber(port)) return "";
    std::string link = FolderEntryForPort(port, currentDirEntries);
    return link.empty() ? FixedDeviceForPort(port) : link;
}
