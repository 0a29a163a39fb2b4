#include "link/trace.h"

#include "panel/panel.h"
#include "panel/text.h"

namespace {
std::string TwoDigits(int v) { return ZeroPadded(v, 2); }
}  // namespace

// Built front to back: a literal put before a temporary string ("x" + f()) makes
// GCC 12 at -O3 warn of an overlapping copy (-Wrestrict) that cannot happen.
std::string NumberWithSign(int value) {
    std::string text = value >= 0 ? " " : "";
    return text.append(std::to_string(value));
}

void StartTrace(Panel& p) {
    p.traceFile = p.io.files->CreateLineFile("debug.dat");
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
    if (p.traceFile) p.traceFile->WriteLine(p.traceLine);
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
