#include "memory/memory_files.h"

#include <vector>

#include "panel/config.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/tables.h"
#include "panel/text.h"

namespace {

const char* const kMemoryFile = "savmem.dat";
const char* const kListingFile = "memory.txt";
const std::string kCurrentMark = "KELDAR v3.2a";
const std::string kOldMark = "KELDAR v2.3c";
constexpr int kHeaderLines = 1;
constexpr int kOldBandLines = 13;
constexpr std::size_t kBandRecordLength = 26;
constexpr std::size_t kChannelRecordLength = 28;
constexpr std::size_t kFileLines = 1 + kBandCount + kChannelCount;
// Room for every line of the file even when some are overlong; nothing beyond is read.
constexpr std::size_t kReadLimit = 64 * 1024;
constexpr int kFrequencyDigits = 9;
constexpr int kBackupNameTries = 10;

bool IsFilled(const std::string& record) { return !record.empty() && record[0] != '9'; }

std::string Header(const Panel& p) {
    std::string header = kCurrentMark + " " + p.programVersion;
    if (p.bandIndex >= 1 && p.bandIndex <= kBandCount) {
        int nr = p.noiseReductionState;
        header += std::string(" ") + static_cast<char>('0' + p.bandIndex) +
                  static_cast<char>(nr >= 0 && nr <= 9 ? '0' + nr : '0');
    }
    return header;
}

std::string LineAt(const std::vector<std::string>& lines, std::size_t i) { return i < lines.size() ? lines[i] : ""; }

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A band record that does not have the record's shape keeps the one it had; its
// frequencies go to the radio as they stand, so both must be nine digits.
void TakeBandRecord(std::string& slot, const std::string& line) {
    const bool knownMode = line.size() > 1 && line[1] >= '1' && line[1] <= '7';
    const bool frequencies = AllDigits(Mid(line, 4, kFrequencyDigits)) && AllDigits(Mid(line, 14, kFrequencyDigits));
    if (line.size() == kBandRecordLength && knownMode && Mid(line, 3, 1) == "A" && Mid(line, 13, 1) == "B" &&
        frequencies)
        slot = line;
}

// A channel that is neither empty nor a whole record is read as empty.
std::string ChannelFromLine(const std::string& line) {
    return IsFilled(line) && line.size() == kChannelRecordLength ? line : "9";
}

void ReadCurrentLayout(Panel& p, const std::vector<std::string>& lines) {
    const std::string header = LineAt(lines, 0);
    int band = static_cast<unsigned char>(Mid(header, 19, 1).empty() ? '0' : header[18]) - 48;
    p.bandIndex = band >= 1 && band <= kBandCount ? band : 0;
    p.noiseReductionState = Mid(header, 20, 1) == "1" ? 1 : 0;
    for (int b = 1; b <= kBandCount; ++b) TakeBandRecord(p.bandStack[b], LineAt(lines, static_cast<std::size_t>(b)));
    for (int c = 0; c < kChannelCount; ++c)
        p.memoryChannels[c] = ChannelFromLine(LineAt(lines, kHeaderLines + kBandCount + static_cast<std::size_t>(c)));
}

void ConvertOldLayout(Panel& p, const std::vector<std::string>& lines) {
    for (int c = 0; c < kChannelCount; ++c) {
        std::string line = LineAt(lines, kHeaderLines + kOldBandLines + static_cast<std::size_t>(c));
        if (!line.empty() && line[0] != '9') line = "0" + line;
        p.memoryChannels[c] = line.empty() ? "9" : ChannelFromLine(line);
    }
}

bool IsComplete(const std::vector<std::string>& lines) {
    if (lines.size() < kHeaderLines + kBandCount + kChannelCount) return false;
    for (int b = 1; b <= kBandCount; ++b)
        if (lines[static_cast<std::size_t>(b)].size() != kBandRecordLength) return false;
    return true;
}

std::string MhzOfRecord(const std::string& record, int at) {
    std::string whole = std::to_string(WholeNumberOf(Mid(record, at, 3)));
    std::string decimals = Mid(record, at + 3, 6);
    std::size_t last = decimals.find_last_not_of('0');
    std::size_t keep = last == std::string::npos || last == 0 ? 1 : last + 1;
    return whole + "." + decimals.substr(0, keep);
}

std::string ChannelLine(int slot, const std::string& r) {
    static const char* const kModeWords[] = {"", "  LSB", "  USB", "  CW", "  AM", "  FMN", "  C4FM", "  FMW"};
    const bool repeater = r[0] == '5';
    std::string line = "Slot " + std::to_string(slot) + " A=" + MhzOfRecord(r, 6);
    if (!repeater) line += "  B=" + MhzOfRecord(r, 16);
    int mode = WholeNumberOf(Mid(r, 2, 1));
    if (mode >= 1 && mode <= 7) line += kModeWords[mode];
    if (repeater) line += "  Repeater  " + Mid(r, 16, 1) + std::to_string(WholeNumberOf(Mid(r, 17, 8))) + "Khz";
    line += r[0] == '1' ? "  split" : std::string(7, ' ');
    std::string tone = Mid(r, 25, 3);
    if (tone != "999") line += std::string("   ") + (tone[0] <= '4' ? "CTCSS=" : "DCS=") + tone;
    return line;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

std::string BackupName(const LocalTime& t, int attempt) {
    std::string name = std::string(kMemoryFile) + ".bad-" + ZeroPadded(t.year, 4) + ZeroPadded(t.month, 2) +
                       ZeroPadded(t.day, 2) + "-" + ZeroPadded(t.hour, 2) + ZeroPadded(t.minute, 2) +
                       ZeroPadded(t.second, 2);
    return attempt == 0 ? name : name + "-" + std::to_string(attempt + 1);
}

// Keeps a file whose header is not ours beside it before it is replaced; false
// when no copy could be made, and then it must not be replaced.
bool KeepForeignFile(Panel& p) {
    const LocalTime now = p.io.clock->Now();
    for (int attempt = 0; attempt < kBackupNameTries; ++attempt) {
        const std::string copy = BackupName(now, attempt);
        if (!p.io.files->KeepCopy(kMemoryFile, copy)) continue;
        ReportProblem(p, std::string(kMemoryFile) + " has a first line keldar does not know; it is kept as " +
                             copy + " and replaced by the initial channels");
        return true;
    }
    ReportProblem(p, std::string(kMemoryFile) + " has a first line keldar does not know and no copy of it could " +
                         "be made; it is left as it is and this run starts from the initial channels");
    return false;
}

void LeaveUnreadableFile(Panel& p, FileHead::Status status) {
    p.memoryFileLeftAlone = 1;
    const char* why = status == FileHead::Status::NotAFile ? "is not a regular file" : "cannot be read";
    ReportProblem(p, std::string(kMemoryFile) + " " + why +
                         "; it is left as it is, never saved over in this run, and the channels start empty");
}

bool Save(Panel& p, const char* name, const std::string& content) {
    if (p.io.files->WriteWhole(name, content)) return true;
    ReportProblem(p, std::string("could not save ") + name + ": " + p.io.files->LastWriteError());
    return false;
}

}  // namespace

std::string MemoryListing(const Panel& p) {
    std::vector<std::string> lines = {"Memory Bank Information", "  "};
    bool any = false;
    for (int bank = 0; bank < 10; ++bank) {
        bool bankShown = false;
        for (int slot = 0; slot < 10; ++slot) {
            const std::string& record = p.memoryChannels[bank * 10 + slot];
            if (!IsFilled(record) || record.size() != kChannelRecordLength) continue;
            if (!bankShown) lines.insert(lines.end(), {"  ", "Bank" + std::to_string(bank)});
            bankShown = any = true;
            lines.push_back(ChannelLine(slot, record));
        }
    }
    if (!any) lines.push_back("Empty");
    return JoinLines(lines);
}

bool SaveMemories(Panel& p) {
    if (p.memoryFileLeftAlone != 0) {
        ReportProblem(p, std::string("channels not saved: ") + kMemoryFile + " is left as it was found at start");
        return false;
    }
    std::vector<std::string> lines = {Header(p)};
    for (int b = 1; b <= kBandCount; ++b) lines.push_back(p.bandStack[b]);
    for (const auto& channel : p.memoryChannels) lines.push_back(channel);
    const bool saved = Save(p, kMemoryFile, JoinLines(lines));
    const bool listed = Save(p, kListingFile, MemoryListing(p));
    return saved && listed;
}

void LoadMemories(Panel& p) {
    bool foreignKept = false;
    // A file that cannot be rewritten is read as far as it goes; the loop never spins.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileHead file = p.io.files->ReadHead(kMemoryFile, kReadLimit);
        if (file.status == FileHead::Status::Missing) {
            p.io.files->Remove("memory.dat");
            if (!SaveMemories(p)) return;
            continue;
        }
        if (file.status != FileHead::Status::Read) return LeaveUnreadableFile(p, file.status);
        std::vector<std::string> lines = SplitLines(file.bytes, kFileLines);
        const std::string mark = Mid(LineAt(lines, 0), 1, 12);
        if (mark == kCurrentMark) {
            ReadCurrentLayout(p, lines);
            if (IsComplete(lines)) return;
        } else if (mark == kOldMark) {
            ConvertOldLayout(p, lines);
        } else if (!file.bytes.empty() && !foreignKept) {
            if (!KeepForeignFile(p)) {
                p.memoryFileLeftAlone = 1;
                return;
            }
            foreignKept = true;
        }
        // A converted, foreign or short file is replaced by the state now held.
        if (!SaveMemories(p)) return;
    }
}
