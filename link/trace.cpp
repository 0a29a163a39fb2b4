// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/trace.h"

#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/text.h"

namespace {

const char* const kTraceFile = "debug.dat";
const char* const kOlderTrace = "debug.dat.1";

std::string TwoDigits(int v) { return ZeroPadded(v, 2); }

bool OpenTraceFile(Panel& p) {
    p.traceFile = p.io.files->CreateLineFile(kTraceFile);
    p.traceBytes = 0;
    if (p.traceFile) return true;
    ReportProblemOnce(p, std::string("no trace is written: ") + p.io.files->LastWriteError());
    return false;
}

// The full trace becomes the older one; the new one begins with a line saying so.
void RotateTrace(Panel& p) {
    p.traceFile.reset();
    Files& files = *p.io.files;
    files.Remove(kOlderTrace);
    if (!files.KeepCopy(kTraceFile, kOlderTrace)) ReportProblemOnce(p, "the full debug.dat could not be kept as debug.dat.1");
    files.Remove(kTraceFile);  // the copy may share its contents: a new file, not an emptied one
    if (OpenTraceFile(p)) WriteTraceLine(p, std::string("continued from ") + kOlderTrace);
}

void TellTraceFailure(Panel& p) {
    if (p.traceFailed == 1) return;
    p.traceFailed = 1;
    p.traceFile.reset();  // what follows a lost line would mislead
    ReportProblem(p, "debug.dat could not be written (the disk may be full); the trace stops here");
}

}  // namespace

// Built front to back: a literal put before a temporary string ("x" + f()) makes
// GCC 12 at -O3 warn of an overlapping copy (-Wrestrict) that cannot happen.
std::string NumberWithSign(int value) {
    std::string text = value >= 0 ? " " : "";
    return text.append(std::to_string(value));
}

void StartTrace(Panel& p) {
    p.traceFailed = 0;
    if (!OpenTraceFile(p)) return;
    LocalTime t = p.io.clock->Now();
    std::string date = TwoDigits(t.day) + "-" + TwoDigits(t.month) + "-" + ZeroPadded(t.year, 4);
    std::string time = TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
    WriteTraceLine(p, "KELDAR " + p.programVersion + "  " + date + "   " + time);
    WriteTraceLine(p, "Comport=" + NumberWithSign(p.comPort) + "  Speed=" + NumberWithSign(p.baudRate) + " Baud");
    // Problems met before the configuration turned tracing on belong in it too.
    for (const std::string& line : p.problemsTold) WriteTraceLine(p, line);
}

void WriteTraceLine(Panel& p, const std::string& text) {
    p.traceLine = CutText(text);
    if (!p.traceFile) return;
    const long long bytes = static_cast<long long>(p.traceLine.size()) + 2;
    if (p.traceBytes > 0 && p.traceBytes + bytes > p.traceLimitBytes) {
        const std::string line = p.traceLine;
        RotateTrace(p);
        p.traceLine = line;
        if (!p.traceFile) return;
    }
    if (!p.traceFile->WriteLine(p.traceLine)) return TellTraceFailure(p);
    p.traceBytes += bytes;
}

void CloseTrace(Panel& p) { p.traceFile.reset(); }

std::string KeyTraceLine(int keyCode) {
    if (keyCode == 13) return "*C/R";
    if (keyCode == 190 || keyCode == 110) return "*.";
    std::string line = "*";
    line += static_cast<char>(keyCode);
    if (keyCode >= 96 && keyCode <= 105) line += std::string(" (") + static_cast<char>(keyCode - 48) + ")";
    return line;
}
