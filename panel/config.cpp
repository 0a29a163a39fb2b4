#include "panel/config.h"

#include "panel/panel.h"
#include "panel/text.h"

namespace {

constexpr std::size_t kLineLimit = 255;

// All the digits at the end of the line, so that "com=100" is port 100 and not 0.
int TrailingNumber(const std::string& line) {
    std::size_t start = line.size();
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9') --start;
    return WholeNumberOf(std::string_view(line).substr(start));
}

int PowerFromLine(const std::string& line) {
    int watts = 0;
    if (line.size() >= 7 && line.size() <= 9) watts = WholeNumberOf(Right(line, static_cast<int>(line.size()) - 6));
    return watts < 5 ? 5 : watts;
}

void ReadShift(const std::string& line, int signAt, int length, int& minus, std::string& shift) {
    minus = Mid(line, signAt, 1) == "-" ? 1 : 0;
    shift = Mid(line, signAt + 1, length);
}

int DigitAt(const std::string& line, int at) { return WholeNumberOf(Mid(line, at, 1)); }

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (line.size() < kLineLimit) line += c;
    }
    if (open) lines.push_back(line);
    return lines;
}

int ReadConfiguration(Panel& p) {
    auto content = p.io.files->ReadAll("keldar.cfg");
    if (!content) return 1;
    std::vector<std::string> lines = SplitLines(*content);
    lines.resize(14);  // missing lines read as empty
    int n = 0;
    auto next = [&]() -> const std::string& {
        p.commandText = CutText(lines[n]);
        return lines[n++];
    };
    p.comPort = TrailingNumber(next());
    p.baudRate = WholeNumberOf(Mid(next(), 7));
    p.txPower = PowerFromLine(next());
    p.txPowerConfigured = p.txPower;
    p.meterSelection = DigitAt(next(), 5);
    p.tunerState = DigitAt(next(), 5);
    p.bandCoverage = Mid(next(), 9, 1);
    p.powerControl = DigitAt(next(), 8);
    p.dcsAllowed = DigitAt(next(), 5);
    ReadShift(next(), 7, 3, p.shift10mMinus, p.shift10m);
    ReadShift(next(), 6, 3, p.shift6mMinus, p.shift6m);
    ReadShift(next(), 6, 3, p.shift2mMinus, p.shift2m);
    ReadShift(next(), 7, 4, p.shift70cmMinus, p.shift70cm);
    p.relayPort = TrailingNumber(next());
    p.traceEnabled = DigitAt(next(), 7);
    return 0;
}
