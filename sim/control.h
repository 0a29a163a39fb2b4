// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>

#include "sim/radio.h"

namespace sim {

// The operator's hand on the simulated radio, one text line at a time:
// "knob HZ", "freq HZ", "smeter N", "swr N", "alc N", "drift on|off", "seed N",
// "power on|off", "status", "help".

// Applies one control line to the radio; returns the reply ("ok", a status line, or "error: ...").
std::string ApplyControlLine(Radio& radio, std::string_view line);

// The control lines and what they do, one per line.
std::string ControlHelp();

}  // namespace sim
