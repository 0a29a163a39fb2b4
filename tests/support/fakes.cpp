// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fakes.h"

#include <algorithm>
#include <cctype>

// Fakes for serial ports, sound, screen and files that keep their state in memory and record what
// the program did, so a test can script the outside world and look at the result. Waiting moves a
// shared fake clock instead of taking time, and bytes due later reach a port when that clock has
// passed their moment. A screen wait takes the next scripted event. File names are looked up
// through one match that ignores letter case, so reads, writes and removals agree on which stored
// file is meant.
std::vector<std::string> FakeSerialPorts::Commands(int port) {
    std::vector<std::string> out;
    std::string current;
    for (char c : ports_[port].written) {
        current += c;
        if (c == ';') {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// Without a clock time stands at 0, and bytes set for a later moment do not fall due.
long long FakeSerialPorts::Now() const { return clock ? clock->steadyMs : 0; }

void FakeSerialPorts::Wait(int ms) {
    if (clock && ms > 0) clock->Advance(ms);
}

// Stops at the first delivery that is not yet due, so bytes keep the order in which they were
// scheduled: one due at 50 ms behind one due at 100 ms waits for it.
void FakeSerialPorts::TakeArrivals(Port& p) {
    while (!p.arriving.empty() && p.arriving.front().first <= Now()) {
        p.incoming += p.arriving.front().second;
        p.arriving.pop_front();
    }
}

void FakeSerialPorts::DeliverLater(int port, int ms, const std::string& bytes) {
    // The delay is turned into a fixed moment: 50 ms asked for at 1000 is due at 1050.
    ports_[port].arriving.emplace_back(Now() + ms, bytes);
}

// The port stays marked open but lost, so writes return 0 and waits return false at once. What was
// written before stays for the test, while bytes not yet read are gone.
void FakeSerialPorts::Unplug(int port) {
    unplugged_.insert(port);
    ports_[port].lost = true;
    ports_[port].incoming.clear();
    ports_[port].arriving.clear();
}

int FakeSerialPorts::PortOpen(int port, int speed) {
    if (!IsPortNumber(port)) return 0;
    // Counted before the refusals below, so a test can see failed attempts as well; opens counts
    // the successes.
    ++ports_[port].openAttempts;
    // An empty existing_ sets no limit; once it has entries, the other ports are missing.
    if (!existing_.empty() && !existing_.count(port)) return 0;
    if (unplugged_.count(port)) return 0;
    if (failures_.count(port)) return 0;
    Port& p = ports_[port];
    p.open = true;
    // Opening again ends the lost state and puts speed, format and read timeout back to fresh
    // values. The bytes written and received earlier are not cleared.
    p.lost = false;
    p.speed = speed;
    p.dataBits = 8;
    p.parity = 0;
    p.stopBits = 1;
    p.readTimeout = 5;
    ++p.opens;
    return 1;
}

void FakeSerialPorts::PortSetFormat(int port, int dataBits, int parity, int stopBits) {
    if (!IsOpen(port)) return;
    Port& p = ports_[port];
    p.dataBits = dataBits;
    p.parity = parity;
    // 1 stays 1, and whatever else is asked for is stored as 2.
    p.stopBits = stopBits == 1 ? 1 : 2;
}

void FakeSerialPorts::PortSetReadTimeout(int port, int msPerByte) {
    if (IsOpen(port)) ports_[port].readTimeout = msPerByte;
}

int FakeSerialPorts::PortWrite(int port, const std::string& bytes) {
    if (!IsOpen(port) || ports_[port].lost) return 0;
    Port& p = ports_[port];
    if (!p.acceptsWrites) {
        // A write of 10 bytes to a blocked port costs 1050 ms on the clock. The port is then lost,
        // so the next write fails at once without waiting again.
        Wait(1000 + 5 * static_cast<int>(bytes.size()));  // the real port's write deadline
        p.lost = true;
        return 0;
    }
    p.written += bytes;
    p.writes.push_back(bytes);
    // The peer sees the bytes of one write as one piece, after they were recorded. Its answer can
    // be read at once or is scheduled; an empty one is not scheduled, as its arrival would make
    // PortWaitForInput report input where there are no bytes.
    if (auto peer = peers_.find(port); peer != peers_.end()) {
        std::string answer = peer->second(bytes);
        if (p.answerDelayMs > 0 && !answer.empty())
            DeliverLater(port, p.answerDelayMs, answer);
        else
            p.incoming += answer;
    }
    return static_cast<int>(bytes.size());
}

int FakeSerialPorts::PortBytesWaiting(int port) {
    if (!IsOpen(port)) return 0;
    // Deliveries that have come due must be moved over first, or the count would miss them.
    TakeArrivals(ports_[port]);
    return static_cast<int>(ports_[port].incoming.size());
}

bool FakeSerialPorts::PortWaitForInput(int port, int ms) {
    if (!IsOpen(port) || ports_[port].lost) return false;
    Port& p = ports_[port];
    TakeArrivals(p);
    if (!p.incoming.empty()) return true;
    // A delivery inside the window ends the wait early: waiting 100 ms at 1000 for bytes due at
    // 1030 leaves the clock at 1030. With nothing due, the full time passes. A negative wait
    // counts as 0.
    long long until = Now() + std::max(ms, 0);
    if (!p.arriving.empty() && p.arriving.front().first <= until) {
        Wait(static_cast<int>(p.arriving.front().first - Now()));
        TakeArrivals(p);
        return true;
    }
    Wait(std::max(ms, 0));
    return false;
}

// Returns what is there, up to maxCount, and does not wait; the read timeout is stored but plays
// no part here.
std::string FakeSerialPorts::PortRead(int port, int maxCount) {
    if (!IsOpen(port) || maxCount <= 0) return "";
    Port& p = ports_[port];
    TakeArrivals(p);
    std::string out = p.incoming.substr(0, static_cast<std::size_t>(maxCount));
    p.incoming.erase(0, out.size());
    return out;
}

void FakeSerialPorts::PortClose(int port) {
    if (!IsPortNumber(port)) return;
    ports_[port].open = false;
    ports_[port].pseudoTerminal = false;
}

int FakeSerialPorts::PortOpenPseudoTerminal(int port) {
    if (!IsPortNumber(port) || pseudoTerminalsFail) return 0;
    Port& p = ports_[port];
    // Opening a pseudo-terminal that is already open succeeds without clearing its bytes or
    // counting a new open.
    if (p.open && p.pseudoTerminal) return 1;
    p.incoming.clear();  // a new pseudo-terminal holds nothing from an earlier one
    p.open = p.pseudoTerminal = true;
    ++p.pseudoTerminalOpens;
    return 1;
}

PortFault FakeSerialPorts::OpenFault(int port) {
    // An open port reports no fault even if a failure is set for it. The count comes before the
    // index so that asking does not create an entry.
    if (ports_.count(port) && ports_[port].open) return PortFault::None;
    if (failures_.count(port)) return faults_[port];
    return PortFault::Missing;
}

std::string FakeSerialPorts::OpenFailure(int port) {
    if (ports_.count(port) && ports_[port].open) return "";
    if (failures_.count(port)) return failures_[port];
    return "cannot open port " + std::to_string(port) + ": no such device";
}

// A path is requested even when it cannot play, but enters plays only if it lies in the folder and
// is not missing. The length is looked up by the bare name, "tx" for "tx.wav" in that folder; a
// name without a length lasts 0 ms.
int FakeSound::Queue(const std::string& path) {
    requested.push_back(path);
    if (path.rfind(folder, 0) != 0 || missing.count(path)) return -1;
    plays.push_back({path, clock ? clock->steadyMs : 0, cuts});
    if (onPlay) onPlay(path);
    auto length = lengthMs.find(Heard().back());
    return length == lengthMs.end() ? 0 : length->second;
}

std::vector<std::string> FakeSound::HeardSinceCut() const {
    std::vector<std::string> all = Heard(), out;
    // Heard gives one name per play in the same order, so one index serves both lists. A play
    // counts when no cut has come since it was queued.
    for (std::size_t i = 0; i < plays.size(); ++i)
        if (plays[i].cutsBefore == cuts) out.push_back(all[i]);
    return out;
}

std::vector<std::string> FakeSound::Heard() const {
    std::vector<std::string> out;
    for (const auto& play : plays) {
        std::string name = play.path.substr(folder.size());
        // The ending must be lower case, and a name that is nothing but ".wav" is kept whole.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".wav") name.resize(name.size() - 4);
        out.push_back(name);
    }
    return out;
}

void FakeScreen::OpenWindow(const std::string& t, int x, int y, int w, int h) {
    title = t;
    windowX = x;
    windowY = y;
    width = w;
    height = h;
    windowOpen = true;
}

void FakeScreen::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    column_ = 0;
}

void FakeScreen::SelectFont(const std::string& face, int points, int weight) {
    face_ = face;
    points_ = points;
    weight_ = weight;
}

void FakeScreen::Print(const std::string& text) {
    std::string shown = text;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    prints.push_back({x_, y_, column_, face_, points_, weight_, shown});
    // Counts characters since the last MoveTo while x_ stays: "AB" and then "C" are recorded at
    // columns 0 and 2 of the same position.
    column_ += static_cast<int>(shown.size());
}

WindowEvent FakeScreen::WaitEvent(int timeoutMs) {
    waits.push_back(timeoutMs);
    // A script that has run out closes the window, so a loop that ends on Close comes to its end.
    if (events.empty()) return {EventKind::Close, 0};
    WindowEvent e = events.front();
    events.pop_front();
    // A scripted Timer means that the wait ran out: the clock moves by the whole timeout and the
    // caller gets Other.
    if (e.kind == EventKind::Timer) {
        if (clock) clock->Advance(timeoutMs);
        return {EventKind::Other, 0};
    }
    return e;
}

std::vector<std::string> FakeScreen::PrintedAt(int x, int y) const {
    std::vector<std::string> out;
    // Column 0 keeps out text that continued an earlier print from the same position.
    for (const auto& p : prints)
        if (p.x == x && p.y == y && p.column == 0) out.push_back(p.text);
    return out;
}

namespace {
std::string Folded(std::string s) {
    // std::tolower is undefined for negative values, so a char goes through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class FakeLineFile : public LineFile {
public:
    // Keeps a reference, so the FakeFiles must outlive the line file. Written lines go straight
    // into its map and can be read at once.
    FakeLineFile(FakeFiles& files, std::string name) : files_(files), name_(std::move(name)) {}
    bool WriteLine(const std::string& text) override {
        if (files_.failingLineWrites.count(name_)) return false;
        files_.files[name_] += text + "\r\n";
        return true;
    }

private:
    FakeFiles& files_;
    std::string name_;
};
}  // namespace

// The exact spelling wins over one that differs in case. "" means that nothing matched.
std::string FakeFiles::Match(const std::string& name) const {
    if (files.count(name)) return name;
    for (const auto& [stored, content] : files)
        if (Folded(stored) == Folded(name)) return stored;
    return "";
}

std::optional<std::string> FakeFiles::ReadAll(const std::string& name) {
    requested.push_back(name);
    std::string found = Match(name);
    if (found.empty() || unreadable.count(found) || notFiles.count(found)) return std::nullopt;
    return files[found];
}

FileHead FakeFiles::ReadHead(const std::string& name, std::size_t maxBytes) {
    requested.push_back(name);
    headReads.emplace_back(name, maxBytes);
    std::string found = Match(name);
    // The order decides the status: a missing name comes first, and an entry marked both as no
    // file and as unreadable reports NotAFile.
    if (found.empty()) return {FileHead::Status::Missing, ""};
    if (notFiles.count(found)) return {FileHead::Status::NotAFile, ""};
    if (unreadable.count(found)) return {FileHead::Status::Unreadable, ""};
    return {FileHead::Status::Read, files[found].substr(0, maxBytes)};
}

bool FakeFiles::WriteWhole(const std::string& name, const std::string& content) {
    requested.push_back(name);
    std::string found = Match(name);
    // An existing file keeps its stored spelling: writing "LOG.TXT" over "log.txt" changes
    // "log.txt" and adds no second file.
    std::string target = found.empty() ? name : found;
    // A refusal leaves the old content untouched and sets the error text; the first reason that
    // applies is the one told.
    if (failingWrites.count(Folded(name)) || failingWrites.count(name)) {
        lastWriteError_ = "the disk is full";
        return false;
    }
    if (readOnly.count(target)) {
        lastWriteError_ = "the file is read-only";
        return false;
    }
    if (links.count(target)) {
        lastWriteError_ = target + " is a symbolic link";
        return false;
    }
    if (notFiles.count(target)) {
        lastWriteError_ = target + " is not a regular file";
        return false;
    }
    files[target] = content;
    return true;
}

bool FakeFiles::KeepCopy(const std::string& name, const std::string& copyName) {
    requested.push_back(name);
    std::string found = Match(name);
    // An existing copy is not overwritten, and one whose name differs in letter case counts as
    // existing.
    if (found.empty() || unreadable.count(found) || !Match(copyName).empty()) return false;
    files[copyName] = files[found];
    return true;
}

EntryKind FakeFiles::KindOf(const std::string& name) {
    requested.push_back(name);
    const std::string found = Match(name);
    // Links and other entries may be marked without having content in files, so the name as given
    // is checked when nothing matched.
    const std::string target = found.empty() ? name : found;
    if (links.count(target)) return EntryKind::Link;
    if (notFiles.count(target)) return EntryKind::Other;
    if (found.empty()) return EntryKind::Missing;
    return readOnly.count(found) ? EntryKind::ReadOnlyFile : EntryKind::File;
}

bool FakeFiles::Remove(const std::string& name) {
    requested.push_back(name);
    std::string found = Match(name);
    if (found.empty()) return false;
    files.erase(found);
    return true;
}

std::unique_ptr<LineFile> FakeFiles::CreateLineFile(const std::string& name) {
    requested.push_back(name);
    std::string found = Match(name);
    std::string target = found.empty() ? name : found;
    if (links.count(target) || notFiles.count(target)) {
        lastWriteError_ = target + (links.count(target) ? " is a symbolic link" : " is not a regular file");
        return nullptr;
    }
    // An existing file is emptied on creation, before the first line is written.
    files[target] = "";
    return std::make_unique<FakeLineFile>(*this, target);
}

std::vector<std::string> FakeFiles::Lines(const std::string& name) const {
    std::vector<std::string> out;
    std::string found = Match(name);
    if (found.empty()) return out;
    const std::string& text = files.at(found);
    std::size_t start = 0;
    // A line end at the end of the text opens no further line: "a\r\n" gives one line, "a\r\nb"
    // gives two.
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}
