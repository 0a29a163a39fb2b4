// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_files.h"

#include <algorithm>
#include <vector>

#include "panel/config.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/tables.h"
#include "panel/text.h"

namespace {

// Writes the panel's header state, band records and channels to savmem.dat, with a readable
// listing in memory.txt, and reads savmem.dat back. LoadMemories tells the layout by the first
// twelve characters of the file, takes, converts or replaces the content, and after a rewrite
// reads the result again, in at most three passes. A damaged or unknown file is copied aside
// before it is rewritten. When no copy can be made, or the file cannot be read,
// memoryFileLeftAlone is set and SaveMemories refuses while it stands. Loading has to come before
// the first save, which would otherwise overwrite the file unexamined.
const char* const kMemoryFile = "savmem.dat";
const char* const kListingFile = "memory.txt";
// Both marks are twelve characters long, and the readers compare exactly the first twelve
// characters of the header; a mark of another length would never match.
const std::string kCurrentMark = "KELDAR v3.2a";
const std::string kOldMark = "KELDAR v2.3c";
constexpr int kHeaderLines = 1;
// The old layout has one band line fewer than the current one, so its channel 0 is at index 14
// instead of 15.
constexpr int kOldBandLines = 13;
constexpr std::size_t kBandRecordLength = 26;
// 1 header + 14 bands + 100 channels = 115 lines.
constexpr std::size_t kFileLines = 1 + kBandCount + kChannelCount;
// Room for every line of the file even when some are very long (a line is cut at
// 255 characters as it is read); nothing beyond is read.
constexpr std::size_t kReadLimit = 1024 * 1024;
const std::string kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kBackupNameTries = 10;

bool IsFilled(const std::string& line) { return !IsEmptyChannelLine(line); }

// The band is one character counted up from '0', so two-digit bands still take one place: band 12
// is '<' (48 + 12 = 60). The reader looks for it at position 19, which needs a four-character
// programVersion: 12 for the mark, a space, 4, a space. With no valid band both the band and the
// noise reduction characters are left out.
std::string Header(const Panel& p) {
    std::string header = kCurrentMark + " " + p.programVersion;
    if (p.tuning.bandIndex >= 1 && p.tuning.bandIndex <= kBandCount) {
        const char nr = !p.settings.noiseReductionState ? '9' : *p.settings.noiseReductionState ? '1' : '0';
        header += std::string(" ") + static_cast<char>('0' + p.tuning.bandIndex) + nr;
    }
    return header;
}

// A line past the end reads as "", so the readers can walk the whole layout of a file that was cut
// short.
std::string LineAt(const std::vector<std::string>& lines, std::size_t i) { return i < lines.size() ? lines[i] : ""; }

// A band record that does not have the record's shape keeps the one it had.
void TakeBandRecord(BandRecord& slot, const std::string& line) {
    if (const std::optional<BandRecord> record = BandRecordOf(line)) slot = *record;
}

bool IsChannelRecord(const std::string& line) { return ChannelOf(line).has_value(); }

// A channel that is neither empty nor a whole record is read as empty.
std::optional<ChannelRecord> ChannelFromLine(const std::string& line) {
    return IsFilled(line) ? ChannelOf(line) : std::nullopt;
}

std::string WithoutTrailingBlanks(const std::string& line) {
    std::size_t end = line.find_last_not_of(" \t");
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

// What was wrong with a savmem.dat of the current layout, and the channels lost to it.
struct Damage {
    // A fault need not cost a channel: trailing blanks or a damaged band record are listed here
    // alone. Any() can look at the faults only, because wherever a channel is added to
    // lostChannels a fault is added too.
    std::vector<std::string> faults;
    std::vector<int> lostChannels;
    bool Any() const { return !faults.empty(); }
};

void CheckChannelLine(const std::string& line, int channel, Damage& damage) {
    std::string place = "line ";
    place.append(std::to_string(kHeaderLines + kBandCount + channel + 1)).append(" (channel ");
    place.append(ZeroPadded(channel, 2)).append(")");
    const std::string trimmed = WithoutTrailingBlanks(line);
    // This must agree with ReadCurrentLayout, which strips trailing blanks before parsing;
    // otherwise a channel reported as kept would be dropped. The fault still makes LoadMemories
    // rewrite the file without the blanks.
    if (trimmed != line && (IsChannelRecord(trimmed) || trimmed == "9"))
        return damage.faults.push_back(place + " ends in blanks; the channel is kept");
    // A line that marks a channel as empty is in order. A line with nothing in it goes on to be
    // reported as a fault, but not as a lost channel, since it held none.
    if (!IsFilled(line) && !line.empty()) return;
    if (IsFilled(line) && IsChannelRecord(line)) return;
    damage.faults.push_back(place + (line.empty() ? " is empty" : " is not a channel record"));
    if (!line.empty()) damage.lostChannels.push_back(channel);
}

// The lines of the file, a byte-order mark before a known header skipped and told.
std::vector<std::string> LinesOf(const std::string& bytes, Damage& damage) {
    std::string text = bytes;
    // Mid counts from 1, so position 4 is the first character after the three bytes of the mark.
    // Before any other header the bytes stay, and the file is then treated as one with an unknown
    // first line.
    if (StartsWith(text, kByteOrderMark) && Mid(text, 4, 12) == kCurrentMark) {
        text.erase(0, kByteOrderMark.size());
        damage.faults.push_back("a byte-order mark stood before its first line");
    }
    return SplitLines(text, kFileLines);
}

// Whether anything but blank lines follows the file's last line: what a save would drop.
bool HoldsMoreThanItsLines(const std::string& bytes) {
    const std::vector<std::string> all = SplitLines(bytes, SIZE_MAX, 1);
    // A file that reached the read limit counts as holding more, because what follows the limit
    // was never seen.
    return bytes.size() >= kReadLimit ||
           std::any_of(all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), kFileLines)), all.end(),
                       [](const std::string& line) { return !WithoutTrailingBlanks(line).empty(); });
}

void CheckCurrentLayout(const std::vector<std::string>& lines, const std::string& bytes, Damage& damage) {
    const std::size_t bytesRead = bytes.size();
    // LinesOf stops at kFileLines, so surplus lines cannot show up in `lines` and have to be
    // looked for in the raw bytes.
    if (lines.size() >= kFileLines && HoldsMoreThanItsLines(bytes))
        damage.faults.push_back(std::string("it holds more than its ").append(std::to_string(kFileLines)).append(
            " lines, which a save would drop"));
    if (lines.size() < kFileLines) {
        damage.faults.push_back(bytesRead >= kReadLimit
                                    ? std::string("it is longer than ").append(std::to_string(kReadLimit)).append(
                                          " bytes and was read only that far")
                                    : std::string("it ends after line ").append(std::to_string(lines.size())));
        // Channels whose lines are missing count as lost: with 60 lines, 60 - 15 = 45, so 45 to
        // 99. The comparison comes first because the unsigned subtraction would wrap around when
        // the file ends within the header or band lines.
        for (std::size_t c = lines.size() > kHeaderLines + kBandCount ? lines.size() - kHeaderLines - kBandCount : 0;
             c < static_cast<std::size_t>(kChannelCount); ++c)
            damage.lostChannels.push_back(static_cast<int>(c));
    }
    for (int b = 1; b <= kBandCount && static_cast<std::size_t>(b) < lines.size(); ++b) {
        if (!BandRecordOf(lines[static_cast<std::size_t>(b)]))
            damage.faults.push_back(std::string("line ").append(std::to_string(b + 1)).append(" (band record ")
                                        .append(std::to_string(b))
                                        .append(") is damaged; the band starts from its initial record"));
    }
    for (int c = 0; c < kChannelCount; ++c) {
        const std::size_t at = kHeaderLines + kBandCount + static_cast<std::size_t>(c);
        if (at < lines.size()) CheckChannelLine(lines[at], c, damage);
    }
}

void ReadCurrentLayout(Panel& p, const std::vector<std::string>& lines) {
    const std::string header = LineAt(lines, 0);
    // Position 19 for Mid is index 18 of the string. The cast keeps bytes above 127 from becoming
    // negative, and a header too short to have the character gives '0', hence band 0.
    int band = static_cast<unsigned char>(Mid(header, 19, 1).empty() ? '0' : header[18]) - 48;
    p.tuning.bandIndex = band >= 1 && band <= kBandCount ? band : 0;
    // Anything but '1' reads as off, including the '9' written for a state not known and a header
    // without the character.
    p.settings.noiseReductionState = Mid(header, 20, 1) == "1";
    for (int b = 1; b <= kBandCount; ++b)
        TakeBandRecord(p.bands.bandStack[static_cast<std::size_t>(b)], LineAt(lines, static_cast<std::size_t>(b)));
    // Each slot is assigned, so a missing or unreadable line clears its channel, whereas a bad
    // band line leaves the band's record as it was.
    for (int c = 0; c < kChannelCount; ++c)
        p.bands.memoryChannels[static_cast<std::size_t>(c)] =
            ChannelFromLine(WithoutTrailingBlanks(LineAt(lines, kHeaderLines + kBandCount + static_cast<std::size_t>(c))));
}

void ConvertOldLayout(Panel& p, const std::vector<std::string>& lines) {
    for (int c = 0; c < kChannelCount; ++c) {
        std::string line = LineAt(lines, kHeaderLines + kOldBandLines + static_cast<std::size_t>(c));
        // Old records lack the leading kind digit; "0" makes them simplex.
        // "104A007100000B0071000009990" becomes "0104A007100000B0071000009990". Lines starting
        // with '9' mark empty channels and must stay as they are.
        if (!line.empty() && line[0] != '9') line = "0" + line;
        p.bands.memoryChannels[static_cast<std::size_t>(c)] = ChannelFromLine(line);
    }
}

// Looks at the number of lines and the length of the band records, not at the channels, which
// CheckChannelLine judges. A false result makes LoadMemories write the file anew.
bool IsComplete(const std::vector<std::string>& lines) {
    if (lines.size() < kHeaderLines + kBandCount + kChannelCount) return false;
    for (int b = 1; b <= kBandCount; ++b)
        if (lines[static_cast<std::size_t>(b)].size() != kBandRecordLength) return false;
    return true;
}

// "14.074", "145.5": the MHz with the decimals it needs, at least one.
std::string MhzOf(int hz) {
    // The remainder is padded to six digits so that zeros after the point survive: 14074000 leaves
    // 74000, "074000", cut after the last non-zero digit to "074". For 7000000 no such digit
    // exists and one zero is kept, giving "7.0".
    std::string decimals = ZeroPadded(hz % 1000000, 6);
    std::size_t last = decimals.find_last_not_of('0');
    std::size_t keep = last == std::string::npos || last == 0 ? 1 : last + 1;
    return std::to_string(hz / 1000000) + "." + decimals.substr(0, keep);
}

std::string ChannelLine(int slot, const ChannelRecord& r) {
    static const char* const kModeWords[] = {"", "  LSB", "  USB", "  CW", "  AM", "  FMN", "  C4FM", "  FMW"};
    const bool repeater = r.kind == RecordKind::Repeater;
    std::string line = "Slot " + std::to_string(slot) + " A=" + MhzOf(r.vfoAHz);
    if (!repeater) line += "  B=" + MhzOf(r.vfoBHz);
    if (r.mode >= 1 && r.mode <= 7) line += kModeWords[r.mode];
    if (repeater) line += std::string("  Repeater  ") + (r.shift.minus ? "-" : "+") + std::to_string(r.shift.khz) + "Khz";
    // The seven spaces are as wide as "  split", so the tone starts in the same column either way.
    line += r.kind == RecordKind::Split ? "  split" : std::string(7, ' ');
    const std::string tone = r.tone ? ToneDigits(*r.tone) : "";
    // The first digit decides: tone 12 is "012" and listed as CTCSS, while 5 and above is DCS, the
    // same border at 500 that RecallTone uses for dcsSelected.
    if (r.tone) line += std::string("   ") + (tone[0] <= '4' ? "CTCSS=" : "DCS=") + tone;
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
    // The first try has no suffix and the second ends in "-2", so the number tells which try made
    // the copy.
    return attempt == 0 ? name : name + "-" + std::to_string(attempt + 1);
}

// Keeps a file whose header is not ours beside it before it is replaced; false
// when no copy could be made, and then it must not be replaced.
bool KeepForeignFile(Panel& p) {
    // The time is taken once for all tries, so their names differ by the suffix alone.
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

// "channel 05 was lost", "channels 05 11 33 to 99 were lost".
std::string ChannelList(std::vector<int> channels) {
    // The runs below are found by comparing neighbours, which needs ascending numbers without
    // duplicates.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    if (channels.empty()) return "no channel was lost";
    std::string list = channels.size() == 1 ? "channel" : "channels";
    for (std::size_t i = 0; i < channels.size();) {
        std::size_t end = i;
        while (end + 1 < channels.size() && channels[end + 1] == channels[end] + 1) ++end;
        list.append(" ").append(ZeroPadded(channels[i], 2));
        // A range is written from three channels up. 5 and 6 are listed as "05 06", since i then
        // moves on by one; 33 to 99 becomes one range and i jumps past its end.
        if (end >= i + 2) list.append(" to ").append(ZeroPadded(channels[end], 2));
        i = end >= i + 2 ? end + 1 : i + 1;
    }
    return list + (channels.size() == 1 ? " was lost" : " were lost");
}

std::string Faults(const Damage& damage) {
    std::string text;
    for (const std::string& fault : damage.faults) text.append(text.empty() ? "" : "; ").append(fault);
    return text;
}

// Keeps a damaged file beside it before anything is rewritten; false when no copy
// could be made, and then it must not be rewritten.
bool KeepDamagedFile(Panel& p, const Damage& damage) {
    const LocalTime now = p.io.clock->Now();
    // The message is put together before the tries, so faults and lost channels are reported
    // whether or not a copy succeeds.
    const std::string what = std::string(kMemoryFile) + " is damaged: " + Faults(damage) + "; " +
                             ChannelList(damage.lostChannels);
    for (int attempt = 0; attempt < kBackupNameTries; ++attempt) {
        const std::string copy = BackupName(now, attempt);
        if (!p.io.files->KeepCopy(kMemoryFile, copy)) continue;
        ReportProblem(p, what + ". The file as it was is kept as " + copy);
        return true;
    }
    ReportProblem(p, what + ". No copy of it could be made, so it is left as it is and never saved over in this run");
    return false;
}

void LeaveUnreadableFile(Panel& p, FileHead::Status status) {
    // Set so that SaveMemories refuses; a later StoreChannel would otherwise replace a file whose
    // content was never seen.
    p.bands.memoryFileLeftAlone = true;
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
            const std::optional<ChannelRecord>& record = p.bands.memoryChannels[static_cast<std::size_t>(bank * 10 + slot)];
            if (!record) continue;
            // The bank heading is added at the bank's first filled slot, so banks without channels
            // do not appear. Channel 37 is listed under "Bank3" as "Slot 7".
            if (!bankShown) lines.insert(lines.end(), {"  ", "Bank" + std::to_string(bank)});
            bankShown = any = true;
            lines.push_back(ChannelLine(slot, *record));
        }
    }
    if (!any) lines.push_back("Empty");
    return JoinLines(lines);
}

bool SaveMemories(Panel& p) {
    if (p.bands.memoryFileLeftAlone) {
        ReportProblem(p, std::string("channels not saved: ") + kMemoryFile + " is left as it was found at start");
        return false;
    }
    std::vector<std::string> lines = {Header(p)};
    // bandStack is counted from 1 to match the band numbers, so entry 0 is not saved and band b
    // lands on index b of the file's lines.
    for (int b = 1; b <= kBandCount; ++b) lines.push_back(BandRecordText(p.bands.bandStack[static_cast<std::size_t>(b)]));
    for (const auto& channel : p.bands.memoryChannels) lines.push_back(ChannelText(channel));
    if (!Save(p, kMemoryFile, JoinLines(lines))) {
        // The listing says what savmem.dat holds: it would list channels that it does not.
        ReportProblem(p, std::string(kListingFile) + " is not written either, so that it lists only what " +
                             kMemoryFile + " holds");
        return false;
    }
    return Save(p, kListingFile, MemoryListing(p));
}

void LoadMemories(Panel& p) {
    bool foreignKept = false;
    bool damageKept = false;
    // A file that cannot be rewritten is read as far as it goes; the loop never spins.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileHead file = p.io.files->ReadHead(kMemoryFile, kReadLimit);
        if (file.status == FileHead::Status::Missing) {
            // Only a file missing on the first pass counts as a first start; on a later pass this
            // function has already saved one.
            if (attempt == 0) p.tuning.bandFromRadio = true;
            p.io.files->Remove("memory.dat");
            if (!SaveMemories(p)) return;
            // The file just written goes through the next pass like any other, which returns once
            // it proves complete.
            continue;
        }
        if (file.status != FileHead::Status::Read) return LeaveUnreadableFile(p, file.status);
        Damage damage;
        // An empty file has no mark, so after the copy it passes all the branches below and
        // reaches the save. damageKept prevents a second copy if it is still empty on the next
        // pass.
        if (file.bytes.empty() && !damageKept) {
            // Emptied by a crash or a full disk: as damaged as a cut one, and kept so.
            damage.faults.push_back("it is empty");
            for (int c = 0; c < kChannelCount; ++c) damage.lostChannels.push_back(c);
            if (!KeepDamagedFile(p, damage)) {
                p.bands.memoryFileLeftAlone = true;
                return;
            }
            damageKept = true;
        }
        std::vector<std::string> lines = LinesOf(file.bytes, damage);
        const std::string mark = Mid(LineAt(lines, 0), 1, 12);
        if (mark == kCurrentMark) {
            if (!damageKept) CheckCurrentLayout(lines, file.bytes, damage);
            // The copy has to be made before any save. If it fails, the channels that can be read
            // are still taken for this run, but the flag keeps the file from being rewritten.
            if (damage.Any() && !KeepDamagedFile(p, damage)) {
                ReadCurrentLayout(p, lines);
                p.bands.memoryFileLeftAlone = true;
                return;
            }
            damageKept = damageKept || damage.Any();
            ReadCurrentLayout(p, lines);
            // A file that was damaged goes on to the save even when complete, so that the repaired
            // state reaches the disk and the next pass reads it.
            if (IsComplete(lines) && !damage.Any()) return;
        } else if (mark == kOldMark) {
            ConvertOldLayout(p, lines);
        } else if (!file.bytes.empty() && !foreignKept) {
            if (!KeepForeignFile(p)) {
                p.bands.memoryFileLeftAlone = true;
                return;
            }
            foreignKept = true;
        }
        // A converted, foreign or short file is replaced by the state now held.
        if (!SaveMemories(p)) return;
    }
}
