// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Tells a problem the operator cannot hear: to the messages, and to the trace
// when it is open.
void ReportProblem(Panel& p, const std::string& line);
// The same, but a line already told is not told again: a port retried every
// second or a recording played a thousand times is said once. A trace started
// later begins with the lines told so far. true when the line was told now.
bool ReportProblemOnce(Panel& p, const std::string& line);
// Has the layer that speaks say a problem's recording too (through the panel's
// reports; nothing when none is wired).
void TellOperator(Panel& p, const char* recording);
