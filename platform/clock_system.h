#pragma once
#include "panel/clock.h"

// The computer's clock in local time.
class SystemClock : public Clock {
public:
    LocalTime Now() override;
};
