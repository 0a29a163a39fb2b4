#include "panel/config.h"

#include <string_view>

#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/text.h"

namespace {

constexpr std::size_t kLineLimit = 255;
constexpr std::size_t kConfigLines = 15;
// Enough for fourteen full lines with room for overlong ones; nothing beyond is read.
constexpr std::size_t kConfigReadLimit = 64 * 1024;
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// The speeds the Linux serial driver can be set to.
constexpr int kSerialSpeeds[] = {300,    600,     1200,    1800,    2400,    4800,    9600,    19200,
                                 38400,  57600,   115200,  230400,  460800,  500000,  576000,  921600,
                                 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

bool IsSerialSpeed(int speed) {
    for (int offered : kSerialSpeeds)
        if (offered == speed) return true;
    return false;
}

// Editors leave blanks and tabs after a value; the rules that count characters
// from the end of a line see the line without them.
std::string WithoutTrailingBlanks(const std::string& line) {
    std::size_t end = line.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

// All the digits at the end of the line, so that "com=100" is port 100 and not 0.
int TrailingNumber(const std::string& rawLine) {
    const std::string line = WithoutTrailingBlanks(rawLine);
    std::size_t start = line.size();
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9') --start;
    return WholeNumberOf(std::string_view(line).substr(start));
}

int PowerFromLine(const std::string& rawLine) {
    const std::string line = WithoutTrailingBlanks(rawLine);
    int watts = 0;
    if (line.size() >= 7 && line.size() <= 9) watts = WholeNumberOf(Right(line, static_cast<int>(line.size()) - 6));
    return watts < 5 ? 5 : watts;
}

void ReadShift(const std::string& line, int signAt, int length, int& minus, std::string& shift) {
    minus = Mid(line, signAt, 1) == "-" ? 1 : 0;
    shift = Mid(line, signAt + 1, length);
}

int DigitAt(const std::string& line, int at) { return WholeNumberOf(Mid(line, at, 1)); }

std::string Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return "";
    const std::size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

// Four numbers 0-255 with dots between them.
bool IsIpv4Address(const std::string& text) {
    int parts = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('.', at);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(at, end - at);
        if (part.empty() || part.size() > 3 || !IsAllDigits(part) || std::stoi(part) > 255) return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

void ApplyEndpointLine(Panel& p, const std::string& line) {
    const EndpointSetting setting = ReadEndpointLine(line);
    if (!setting.problem.empty()) ReportProblem(p, "keldar.cfg line 15: " + setting.problem);
    p.rigctldAddress = setting.address;
    p.rigctldPort = setting.port;
}

}  // namespace

EndpointSetting ReadEndpointLine(const std::string& line) {
    EndpointSetting setting;
    const std::size_t equals = line.find('=');
    const std::string value = Trimmed(equals == std::string::npos ? line : line.substr(equals + 1));
    if (value.empty()) return setting;
    const std::size_t colon = value.rfind(':');
    const std::string port = colon == std::string::npos ? value : value.substr(colon + 1);
    const std::string address = colon == std::string::npos ? setting.address : value.substr(0, colon);
    if (!IsAllDigits(port) || port.size() > 5 || std::stoi(port) > 65535) {
        setting.problem = "\"" + value + "\" is not a port from 0 to 65535; the network endpoint stays off";
        return setting;
    }
    if (address != "localhost" && !IsIpv4Address(address)) {
        setting.problem = "\"" + address + "\" is not an IPv4 address; the network endpoint stays off";
        return setting;
    }
    setting.port = std::stoi(port);
    if (address != "localhost") setting.address = address;
    return setting;
}

std::vector<std::string> SplitLines(const std::string& text, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size() && lines.size() < maxLines; ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR CR LF is what a file gets from passing twice through a line-end converter.
            if (c == '\r' && text.compare(i + 1, 2, "\r\n") == 0) ++i;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (line.size() < kLineLimit) line += c;
    }
    if (open && lines.size() < maxLines) lines.push_back(line);
    return lines;
}

int ReadConfiguration(Panel& p) {
    FileHead file = p.io.files->ReadHead("keldar.cfg", kConfigReadLimit);
    if (file.status == FileHead::Status::NotAFile) {
        ReportProblem(p, "keldar.cfg is not a regular file (a FIFO, a device or a folder); it is not read");
    }
    if (file.status != FileHead::Status::Read) return 1;
    std::string_view text = file.bytes;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines = SplitLines(std::string(text), kConfigLines);
    lines.resize(kConfigLines);  // missing lines read as empty
    int n = 0;
    auto next = [&]() -> const std::string& {
        p.commandText = CutText(lines[n]);
        return lines[n++];
    };
    p.comPort = TrailingNumber(next());
    p.baudRate = WholeNumberOf(Mid(next(), 7));
    if (!IsSerialSpeed(p.baudRate)) {
        ReportProblem(p, "keldar.cfg line 2: speed " + std::to_string(p.baudRate) +
                             " is not a speed the serial port offers");
    }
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
    ApplyEndpointLine(p, next());
    return 0;
}
