#pragma once
#include "app/clock.h"

// The computer's clock in local time.
class SystemClock : public Clock {
public:
    LocalTime Now() override;
};
