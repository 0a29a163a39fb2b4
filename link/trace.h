#pragma once
#include <string>

struct Panel;

// Creates "debug.dat" anew and writes its two header lines (version, date and
// time; port and speed). Tracing writes nothing when the file cannot be created.
void StartTrace(Panel& p);
// Writes one line to the trace file when it is open.
void WriteTraceLine(Panel& p, const std::string& text);
// Closes the trace file (nothing happens when it was never opened).
void CloseTrace(Panel& p);
// The trace line of a key press: "*C/R", "*.", "*e (5)", "*F", ...
std::string KeyTraceLine(int keyCode);
// A number as the program's number-to-text conversion writes it: a leading blank
// when it is not negative.
std::string NumberWithSign(int value);
