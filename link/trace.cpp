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
    p.trace.traceFile = p.io.files->CreateLineFile(kTraceFile);
    p.trace.traceBytes = 0;
    if (p.trace.traceFile) return true;
    ReportProblemOnce(p, std::string("no trace is written: ") + p.io.files->LastWriteError());
    return false;
}

// Why the file `name` must stay as it is, or "" when it may be moved or replaced.
std::string WhyLeftAlone(Files& files, const char* name) {
    switch (files.KindOf(name)) {
        case EntryKind::Missing:
        case EntryKind::File: return "";
        case EntryKind::ReadOnlyFile: return std::string(name) + " is read-only";
        case EntryKind::Link: return std::string(name) + " is a symbolic link";
        case EntryKind::Other: return std::string(name) + " is not a regular file";
    }
    return "";
}

// debug.dat becomes debug.dat.1, replacing an older one; true when there is room
// for a new debug.dat. A trace is evidence: what cannot be moved is never emptied
// or removed, and then no trace is written (told once).
bool MoveTraceAside(Panel& p) {
    Files& files = *p.io.files;
    for (const char* name : {kTraceFile, kOlderTrace}) {
        if (const std::string why = WhyLeftAlone(files, name); !why.empty()) {
            ReportProblemOnce(p, why + ", so it is left as it is and no trace is written");
            return false;
        }
    }
    if (files.KindOf(kTraceFile) == EntryKind::Missing) return true;
    files.Remove(kOlderTrace);
    if (!files.KeepCopy(kTraceFile, kOlderTrace)) {
        ReportProblemOnce(p, "debug.dat could not be kept as debug.dat.1, so it is left as it is and no trace is written");
        return false;
    }
    files.Remove(kTraceFile);  // the copy may share its contents: a new file, not an emptied one
    return true;
}

// The full trace becomes the older one; the new one begins with a line saying so.
void RotateTrace(Panel& p) {
    p.trace.traceFile.reset();
    if (MoveTraceAside(p) && OpenTraceFile(p)) WriteTraceLine(p, std::string("continued from ") + kOlderTrace);
}

void TellTraceFailure(Panel& p) {
    if (p.trace.traceFailed) return;
    p.trace.traceFailed = true;
    p.trace.traceFile.reset();  // what follows a lost line would mislead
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
    p.trace.traceFailed = false;
    // The last run's trace is kept: after a crash or a kill it is all that tells what went out.
    if (!MoveTraceAside(p) || !OpenTraceFile(p)) return;
    LocalTime t = p.io.clock->Now();
    std::string date = TwoDigits(t.day) + "-" + TwoDigits(t.month) + "-" + ZeroPadded(t.year, 4);
    std::string time = TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
    WriteTraceLine(p, "KELDAR " + p.programVersion + "  " + date + "   " + time);
    WriteTraceLine(p, "Comport=" + NumberWithSign(p.config.comPort) + "  Speed=" + NumberWithSign(p.config.baudRate) + " Baud");
    // Problems met before the configuration turned tracing on belong in it too.
    for (const std::string& line : p.problemsTold) WriteTraceLine(p, line);
}

void WriteTraceLine(Panel& p, const std::string& text) {
    // Bytes from the radio and other programs are shown, never obeyed: no line of theirs
    // can start a line of its own in the trace or move a reader's cursor.
    p.trace.traceLine = CutText(VisibleText(text));
    if (!p.trace.traceFile) return;
    const long long bytes = static_cast<long long>(p.trace.traceLine.size()) + 2;
    if (p.trace.traceBytes > 0 && p.trace.traceBytes + bytes > p.trace.traceLimitBytes) {
        const std::string line = p.trace.traceLine;
        RotateTrace(p);
        p.trace.traceLine = line;
        if (!p.trace.traceFile) return;
    }
    if (!p.trace.traceFile->WriteLine(p.trace.traceLine)) return TellTraceFailure(p);
    p.trace.traceBytes += bytes;
}

void CloseTrace(Panel& p) { p.trace.traceFile.reset(); }

std::string KeyTraceLine(int keyCode) {
    if (keyCode == 13) return "*C/R";
    if (keyCode == 190 || keyCode == 110) return "*.";
    std::string line = "*";
    line += static_cast<char>(keyCode);
    if (keyCode >= 96 && keyCode <= 105) line += std::string(" (") + static_cast<char>(keyCode - 48) + ")";
    return line;
}
