// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace {

// Unix98 pseudo-terminal slaves: majors 136 to 143, 256 minors each.
constexpr unsigned kFirstPtsMajor = 136;
constexpr unsigned kLastPtsMajor = 143;

std::optional<int> PtsIndexOf(dev_t device) {
    if (major(device) < kFirstPtsMajor || major(device) > kLastPtsMajor) return std::nullopt;
    // Major 137 with minor 5 gives (137 - 136) * 256 + 5 = 261.
    return static_cast<int>((major(device) - kFirstPtsMajor) * 256 + minor(device));
}

std::string ProcessName(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    // The process may have ended since /proc was listed; the name then reads as empty and a
    // general word stands in.
    return name.empty() ? "a program" : name;
}

// The pseudo-terminal index the master open as /proc/PID/fdinfo/FD shows it, or -1.
int MasterIndexOf(const std::string& pid, const std::string& fd) {
    std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
    std::string key;
    int index = -1;
    while (info >> key) {
        // Descriptors whose fdinfo has no such key, or no number after it, give -1, which matches
        // no index.
        if (key == "tty-index:") return info >> index ? index : -1;
    }
    return -1;
}

struct ProcessFds {
    bool holdsDevice = false;
    bool holdsMaster = false;
};

// Goes through the open descriptors of one process. Both flags can be set, and both stay false
// when its fd folder cannot be opened.
ProcessFds LookAt(const std::string& pid, dev_t device, std::optional<int> ptsIndex) {
    ProcessFds found;
    const std::string folder = "/proc/" + pid + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (fds == nullptr) return found;
    while (dirent* entry = readdir(fds)) {
        const std::string fd = entry->d_name;
        if (fd == "." || fd == "..") continue;
        char target[64];
        // readlink does not end the text with a zero, so the length it returns bounds each later
        // use of target.
        ssize_t length = readlink((folder + "/" + fd).c_str(), target, sizeof target - 1);
        if (length < 5 || std::string(target, 5) != "/dev/") continue;
        struct stat st {};
        // stat follows the /proc link to the open file itself, so st_rdev is the number of the
        // device really held.
        if (stat((folder + "/" + fd).c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        // Compared by device number, not by path, so a device opened under another name is found
        // too.
        if (st.st_rdev == device) found.holdsDevice = true;
        else if (ptsIndex && std::string(target, static_cast<std::size_t>(length)).find("ptmx") != std::string::npos &&
                 MasterIndexOf(pid, fd) == *ptsIndex)
            found.holdsMaster = true;
    }
    closedir(fds);
    return found;
}

}  // namespace

bool IsPseudoTerminalSlave(dev_t device) { return PtsIndexOf(device).has_value(); }

std::vector<DeviceHolder> OtherHoldersOf(dev_t device) {
    std::vector<DeviceHolder> holders;
    // Device number 0 is taken as no device and has no holders.
    if (device == 0) return holders;
    const std::optional<int> ptsIndex = PtsIndexOf(device);
    const std::string self = std::to_string(getpid());
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return holders;
    while (dirent* process = readdir(processes)) {
        const std::string pid = process->d_name;
        // Only all-digit names in /proc are processes; this process is skipped, since only others
        // are wanted.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        ProcessFds found = LookAt(pid, device, ptsIndex);
        // A terminal program may hold both the master and the slave of its pair; holding the
        // master is enough to leave it out.
        if (found.holdsDevice && !found.holdsMaster)
            holders.push_back(DeviceHolder{static_cast<pid_t>(std::stol(pid)), ProcessName(pid)});
    }
    closedir(processes);
    return holders;
}

std::string HoldersText(const std::vector<DeviceHolder>& holders) {
    std::string text;
    for (const DeviceHolder& holder : holders) {
        // The separator goes before each holder except the first, so none trails at the end.
        if (!text.empty()) text += ", ";
        text += holder.name + " (pid " + std::to_string(holder.pid) + ")";
    }
    return text;
}
