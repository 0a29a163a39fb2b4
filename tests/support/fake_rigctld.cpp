// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fake_rigctld.h"

#include <cstdio>
#include <sstream>

namespace {

// Hamlib's bit numbers of the functions and levels the fake knows by name.
const std::map<std::string, int>& FunctionBits() {
    // The values are shift counts, not masks: Offered tests TUNER as (mask >> 30) & 1.
    static const std::map<std::string, int> bits = {{"NB", 1},  {"COMP", 2}, {"VOX", 3},  {"TONE", 4},
                                                    {"TSQL", 5}, {"FBKIN", 7}, {"ANF", 8}, {"NR", 9},
                                                    {"MON", 12}, {"TUNER", 30}};
    return bits;
}
const std::map<std::string, int>& LevelBits() {
    // Entries from 32 up need the 64-bit masks. With the default setLevels, bits 28, 29, 30 and 32
    // are clear, so SWR, ALC, STRENGTH and RFPOWER_METER can be read but not set, while bits 37
    // and 38 let MONITOR_GAIN and NB be set.
    static const std::map<std::string, int> bits = {
        {"PREAMP", 0}, {"ATT", 1},      {"AF", 3},   {"RF", 4},     {"SQL", 5},       {"NR", 8},
        {"RFPOWER", 12}, {"MICGAIN", 13}, {"KEYSPD", 14}, {"COMP", 16}, {"AGC", 17},   {"SWR", 28},
        {"ALC", 29},   {"STRENGTH", 30}, {"RFPOWER_METER", 32}, {"MONITOR_GAIN", 37}, {"NB", 38}};
    return bits;
}

// An unknown name and a clear bit give the same false, so Answer refuses both with the same code.
bool Offered(const std::map<std::string, int>& bits, std::uint64_t mask, const std::string& name) {
    auto at = bits.find(name);
    return at != bits.end() && ((mask >> at->second) & 1U) != 0;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Hex(std::uint64_t mask) {
    char text[32];
    // The cast makes the argument fit %llx whatever type std::uint64_t is; 0x, 16 digits and the
    // final zero take 19 of the 32 bytes.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(mask));
    return text;
}

std::string Six(double value) {
    char text[32];
    // Six decimals whatever the value: 0.5 becomes "0.500000".
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Builds one whole answer: the header line, a line for each value, and the RPRT line that ends it.
// A frequency read gives "get_freq:", "Frequency: 145000000", "RPRT 0".
std::string Reply(const std::string& header, const std::vector<std::string>& values, int code = 0) {
    std::string text = header + "\n";
    for (const std::string& v : values) text += v + "\n";
    return text + "RPRT " + std::to_string(code) + "\n";
}

}  // namespace

// Each string becomes one line of the reply, so the order here is part of the protocol and the
// four masks must keep their places near the end.
std::vector<std::string> FakeRigctld::DumpState() const {
    // As rigctld 4.5.4 -m 1 sends it, with the masks the test chose.
    return {"1", "1", "0",
            "150000.000000 1500000000.000000 0x1ff -1 -1 0x77e00007 0xf", "0 0 0 0 0 0 0",
            "150000.000000 1500000000.000000 0x1ff 5000 100000 0x77e00007 0xf", "0 0 0 0 0 0 0",
            "0x1ff 1", "0x1ff 0", "0 0",
            "0xc 2400", "0xc 1800", "0xc 3000", "0xc 0", "0x2 500", "0x2 2400", "0x2 50", "0x2 0", "0 0",
            "9990", "9990", "10000", "0", "10 ", "10 20 30 ",
            Hex(getFunctions), Hex(setFunctions), Hex(getLevels), Hex(setLevels),
            "0xffffffffffffffff", "0xffffffffffffffbf"};
}

// Unread answers and held requests go with the connection. The log and the radio's state stay, so
// a daemon started again reports the same frequency and mode.
void FakeRigctld::Die() {
    running_ = false;
    link_ = Link::Closed;
    output_.clear();
    held_.clear();
}

// A leading "+" marks a request of the extended protocol; the daemon's own log entries begin with
// a letter and drop out.
std::vector<std::string> FakeRigctld::Requests() const {
    std::vector<std::string> requests;
    for (const std::string& line : log)
        if (line.starts_with("+")) requests.push_back(line);
    return requests;
}

// Returns "" even when the speed does not match the radio. With radioSpeed 38400, a start at 9600
// is logged and counted, but DaemonRunning stays false, and that is where the caller learns of it.
std::string FakeRigctld::StartDaemon(int model, int port, int speed) {
    log.push_back("start " + std::to_string(model) + " " + std::to_string(port) + " " + std::to_string(speed));
    ++starts;
    running_ = radioSpeed == 0 || speed == radioSpeed;
    return "";
}

// The log entry depends on running_, so it must come before Die clears it; a second stop adds
// nothing to the log.
void FakeRigctld::StopDaemon() {
    if (running_) log.push_back("stop");
    Die();
}

// A refused connection also returns "": the outcome shows in LinkState and LinkFailure. The
// half-received line of an earlier connection is dropped too, or it would run into the first new
// request.
std::string FakeRigctld::Connect(const std::string&, int) {
    link_ = listening ? Link::Open : Link::Closed;
    input_.clear();
    output_.clear();
    held_.clear();  // a new connection: what the old one asked is no one's
    return "";
}

bool FakeRigctld::Send(const std::string& bytes) {
    if (link_ != Link::Open) return false;
    input_ += bytes;
    // Requests may come in pieces or several at once. "+f" waits in input_ until its line end
    // arrives; "+f\n+m\n" is taken as two requests in order.
    for (std::size_t end = input_.find('\n'); end != std::string::npos; end = input_.find('\n')) {
        const std::string line = input_.substr(0, end);
        input_.erase(0, end + 1);
        log.push_back(line);
        if (stalled)
            held_.push_back(line);
        else
            output_ += Answer(line);
    }
    return true;
}

std::string FakeRigctld::Receive() {
    // Requests held during a stall are answered here, in the order they came, at the first read
    // after stalled is cleared. They see the radio's state as it is now, not as it was when they
    // were sent.
    if (!stalled && !held_.empty()) {
        for (const std::string& line : held_) output_ += Answer(line);
        held_.clear();
    }
    std::string bytes;
    bytes.swap(output_);
    return bytes;
}

bool FakeRigctld::WaitForInput(int ms) {
    // Held requests count as input once the stall is over, since the next Receive turns them into
    // answers. Otherwise the fake clock jumps by the whole wait and no real time passes.
    if (!output_.empty() || (!stalled && !held_.empty())) return true;
    if (clock && ms > 0) clock->Advance(ms);
    return false;
}

// Carries out one request on the radio's state and returns the complete reply. The first
// character, the "+", is cut off, the first word picks the command and the rest are its arguments.
std::string FakeRigctld::Answer(const std::string& line) {
    const std::vector<std::string> w = Words(line.substr(1));
    if (w.empty()) return "RPRT -1\n";
    const std::string& c = w[0];
    auto arg = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    // A set command repeats its arguments in the header: "+M USB 2400" is answered with "set_mode:
    // USB 2400".
    auto echo = [&](const std::string& name) {
        std::string header = name + ":";
        for (std::size_t i = 1; i < w.size(); ++i) header += " " + w[i];
        return header;
    };
    if (c == "\\dump_state") return Reply("dump_state:", DumpState());
    if (c == "f") return Reply("get_freq:", {"Frequency: " + std::to_string(frequency)});
    // The comma operator stores the new value first and then returns the reply; the other setters
    // written this way work alike.
    if (c == "F") return frequency = std::stoll(arg(1)), Reply(echo("set_freq"), {});
    if (c == "i") return Reply("get_split_freq:", {"TX Frequency: " + std::to_string(otherFrequency)});
    if (c == "I") return otherFrequency = std::stoll(arg(1)), Reply(echo("set_split_freq"), {});
    if (c == "m") return Reply("get_mode:", {"Mode: " + mode, "Passband: " + std::to_string(passband)});
    if (c == "M") {
        mode = arg(1);
        // A passband of 0 or less changes the mode and keeps the width: after "+M USB 0" it is
        // still 15000 if nothing else was set.
        if (std::stoi(arg(2)) > 0) passband = std::stoi(arg(2));
        return Reply(echo("set_mode"), {});
    }
    if (c == "t") return Reply("get_ptt:", {"PTT: " + std::to_string(ptt)});
    if (c == "T") return ptt = std::stoi(arg(1)), Reply(echo("set_ptt"), {});
    if (c == "s") return Reply("get_split_vfo:", {"Split: " + std::to_string(split), "TX VFO: " + std::string(split ? "VFOB" : "VFOA")});
    if (c == "S") return split = std::stoi(arg(1)), Reply(echo("set_split_vfo"), {});
    if (c == "v") return Reply("get_vfo:", {"VFO: " + vfo});
    if (c == "V") return vfo = arg(1), Reply(echo("set_vfo"), {});
    if (c == "r") return Reply("get_rptr_shift:", {"Rptr Shift: " + shift});
    // "0" is stored as "None", the word the read command reports for no shift.
    if (c == "R") return shift = arg(1) == "0" ? "None" : arg(1), Reply(echo("set_rptr_shift"), {});
    if (c == "c") return Reply("get_ctcss_tone:", {"CTCSS Tone: " + std::to_string(ctcss)});
    if (c == "C") return ctcss = std::stoi(arg(1)), Reply(echo("set_ctcss_tone"), {});
    if (c == "G") return Reply(echo("vfo_op"), {});
    if (c == "\\get_powerstat") return Reply("get_powerstat:", {"Power Status: 1"});
    if (c == "\\set_powerstat") return Reply(echo("set_powerstat"), {});
    const bool isFunction = c == "u" || c == "U";
    const bool isLevel = c == "l" || c == "L";
    if (isFunction || isLevel) {
        const bool setting = c == "U" || c == "L";
        const std::string name = arg(1);
        // Reading and setting have separate masks, so a test can offer a level for reading and
        // refuse to set it.
        const std::uint64_t mask = isFunction ? (setting ? setFunctions : getFunctions) : (setting ? setLevels : getLevels);
        const std::string header = echo(isFunction ? (setting ? "set_func" : "get_func") : (setting ? "set_level" : "get_level"));
        // This check comes before the maps are touched, so a refused name leaves no entry in
        // functions or levels.
        if (!Offered(isFunction ? FunctionBits() : LevelBits(), mask, name)) return Reply(header, {}, -11);
        if (isFunction && setting) return functions[name] = std::stoi(arg(2)), Reply(header, {});
        // A function that was not set before reads as 0, because operator[] creates it so; the
        // levels below do the same.
        if (isFunction) return Reply(header, {std::to_string(functions[name])});
        if (setting) return levels[name] = std::stod(arg(2)), Reply(header, {});
        // STRENGTH is reported as a whole number with the fraction cut off, -12.7 as -12; the
        // other levels have six decimals.
        if (name == "STRENGTH") return Reply(header, {std::to_string(static_cast<int>(levels[name]))});
        return Reply(header, {Six(levels[name])});
    }
    // A command not handled above is echoed with code -4 and changes nothing.
    return Reply(echo(c), {}, -4);
}
