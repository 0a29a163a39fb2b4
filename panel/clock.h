// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() = 0;
    // Milliseconds on a clock that only moves forward, for deadlines and intervals.
    virtual long long SteadyMs() = 0;
    // Waits this long (nothing for 0 or less).
    virtual void SleepMs(int ms) = 0;
};
