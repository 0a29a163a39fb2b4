// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "panel/clock.h"

// The computer's clock in local time, and its monotonic clock for intervals.
class SystemClock : public Clock {
public:
    LocalTime Now() override;
    long long SteadyMs() override;
    void SleepMs(int ms) override;
};
