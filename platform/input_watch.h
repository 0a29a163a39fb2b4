// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Wakes a loop that sleeps in the window system's wait when bytes arrive on file
// descriptors it cannot wait on itself (the serial ports, the relay, sockets). A
// thread of its own sleeps in poll() on the descriptors it was armed with and,
// when one is readable, calls `wake` once; it sleeps again only when armed anew,
// after the loop has read what came.
class InputWatch {
public:
    explicit InputWatch(std::function<void()> wake);
    ~InputWatch();
    InputWatch(const InputWatch&) = delete;
    InputWatch& operator=(const InputWatch&) = delete;

    // Watches these descriptors (replacing the last ones) until one is readable.
    void Arm(std::vector<int> descriptors);

private:
    void Run();

    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable armed_;
    std::vector<int> descriptors_;
    bool armedNow_ = false;
    bool stop_ = false;
    int pipe_[2] = {-1, -1};  // interrupts the poll when re-armed or stopped
    std::thread thread_;
};
