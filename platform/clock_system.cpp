// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock_system.h"

#include <chrono>
#include <ctime>
#include <thread>

// Reads calendar time through localtime_r, which fills the caller's own buffer, and takes
// intervals from steady_clock, which setting the date does not move.
LocalTime SystemClock::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return {};
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

long long SystemClock::SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
