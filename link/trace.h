// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Moves the last run's "debug.dat" to "debug.dat.1" (replacing an older one),
// creates "debug.dat" anew and writes its two header lines (version, date and
// time; port and speed). A read-only or linked debug.dat or debug.dat.1 is left
// as it is; then, as when the file cannot be created (a folder, a FIFO), stderr
// says so once and tracing writes nothing.
void StartTrace(Panel& p);
// Writes one line to the trace file when it is open, control characters and bytes
// outside ASCII escaped (VisibleText). At traceLimitBytes the file moves to
// "debug.dat.1" (replacing an older one) and a new one begins; a line that cannot
// be written is told once on stderr.
void WriteTraceLine(Panel& p, const std::string& text);
// Closes the trace file (nothing happens when it was never opened).
void CloseTrace(Panel& p);
// The trace line of a key press: "*C/R", "*.", "*e (5)", "*F", ...
std::string KeyTraceLine(int keyCode);
// A number as the program's number-to-text conversion writes it: a leading blank
// when it is not negative.
std::string NumberWithSign(int value);
