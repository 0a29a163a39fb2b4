// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock_system.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Checks the clock against the C library and against itself: the fields are turned back into
// seconds and compared with readings taken around the call, and a sleep is measured on the steady
// clock.
TEST(SystemClockTest, NowIsTheCurrentLocalTime) {
    std::time_t before = std::time(nullptr);
    LocalTime now = SystemClock().Now();
    std::time_t after = std::time(nullptr);
    std::tm fields{};
    fields.tm_year = now.year - 1900;
    fields.tm_mon = now.month - 1;
    fields.tm_mday = now.day;
    fields.tm_hour = now.hour;
    fields.tm_min = now.minute;
    fields.tm_sec = now.second;
    // A negative value makes mktime work out itself whether daylight-saving time applies.
    fields.tm_isdst = -1;
    std::time_t back = std::mktime(&fields);
    EXPECT_GE(back, before - 1);  // a daylight-saving change may make the hour ambiguous
    EXPECT_LE(back, after + 1);
}

TEST(SystemClockTest, SleepWaitsOnTheSteadyClock) {
    SystemClock clock;
    long long before = clock.SteadyMs();
    clock.SleepMs(30);
    long long slept = clock.SteadyMs() - before;
    EXPECT_GE(slept, 30);
    EXPECT_LT(slept, 1000);
    before = clock.SteadyMs();
    // A negative length must return at once.
    clock.SleepMs(-5);
    EXPECT_LT(clock.SteadyMs() - before, 20);
}

}  // namespace
