// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

InputWatch::InputWatch(std::function<void()> wake) : wake_(std::move(wake)) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
    thread_ = std::thread([this] { Run(); });
}

InputWatch::~InputWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    armed_.notify_one();
    if (pipe_[1] >= 0) (void)!write(pipe_[1], "x", 1);
    thread_.join();
    for (int fd : pipe_)
        if (fd >= 0) close(fd);
}

void InputWatch::Arm(std::vector<int> descriptors) {
    bool polling = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (armedNow_ && descriptors == descriptors_) return;  // already watching these
        polling = armedNow_;
        descriptors_ = std::move(descriptors);
        armedNow_ = true;
    }
    armed_.notify_one();
    // Only a poll() already under way on other descriptors needs interrupting.
    if (polling && pipe_[1] >= 0) (void)!write(pipe_[1], "x", 1);
}

void InputWatch::Run() {
    std::vector<pollfd> watched;
    // A hung-up line stays "readable" until the loop closes it: it wakes the loop
    // once, then is left out until the descriptors change, never a busy loop.
    std::vector<int> broken;
    std::vector<int> brokenAmong;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            armed_.wait(lock, [this] { return stop_ || armedNow_; });
            if (stop_) return;
            if (descriptors_ != brokenAmong) broken.clear();
            brokenAmong = descriptors_;
            watched.clear();
            for (int fd : descriptors_)
                if (std::find(broken.begin(), broken.end(), fd) == broken.end()) watched.push_back({fd, POLLIN, 0});
        }
        watched.push_back({pipe_[0], POLLIN, 0});
        const int ready = poll(watched.data(), watched.size(), -1);
        if (ready < 0 && errno != EINTR) return;
        if (watched.back().revents != 0) {
            char drain[64];
            while (read(pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        bool input = false;
        for (std::size_t i = 0; i + 1 < watched.size(); ++i) {
            const short events = watched[i].revents;
            if (events == 0) continue;
            input = true;
            if ((events & POLLIN) == 0) broken.push_back(watched[i].fd);
        }
        if (!input) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            armedNow_ = false;  // until the loop has read what came
        }
        wake_();
    }
}
