// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/records.h"

#include "panel/text.h"

namespace {

// Turns band and channel records into fixed-width text lines and back. Both kinds of line share
// the two head digits (kind, mode) and the block from "A" to the preamp digit; a channel line puts
// two band digits between them. The readers check the exact length first, so the fixed offsets
// used after that stay inside the line. A field that fails gives no record at all, not a
// half-filled one.
constexpr std::size_t kBandLineLength = 26;
constexpr std::size_t kChannelLineLength = 28;
constexpr int kFrequencyDigits = 9;
constexpr int kShiftDigits = 8;
const std::string kNoTone = "999";

char KindCharacter(RecordKind kind) {
    switch (kind) {
        case RecordKind::Split: return '1';
        case RecordKind::Repeater: return '5';
        case RecordKind::Simplex: break;
    }
    return '0';
}

std::optional<RecordKind> KindOf(char c) {
    if (c == '0') return RecordKind::Simplex;
    if (c == '1') return RecordKind::Split;
    if (c == '5') return RecordKind::Repeater;
    return std::nullopt;
}

// The caller must have checked the line's length: substr throws when `at` lies beyond the end, and
// a short tail would pass as a shorter number.
std::optional<int> DigitsAt(std::string_view line, std::size_t at, int count) {
    const std::string_view digits = line.substr(at, static_cast<std::size_t>(count));
    if (!IsAllDigits(digits)) return std::nullopt;
    return WholeNumberOf(digits);
}

// "A<VFO A>B<VFO B or shift>TTTP", the part band lines and channel lines share.
std::string SharedFields(const BandRecord& r) {
    // The widths hold only while the values fit, since ZeroPadded does not cut: a ten-digit
    // frequency makes the line longer, and the readers then refuse it.
    std::string text = "A";
    text.append(ZeroPadded(r.vfoAHz, kFrequencyDigits)).append("B");
    // Sign and eight digits fill the same nine places as VFO B, so the tone stays at one offset:
    // minus 600 gives "-00000600".
    if (r.kind == RecordKind::Repeater)
        text.append(r.shift.minus ? "-" : "+").append(ZeroPadded(r.shift.khz, kShiftDigits));
    else
        text.append(ZeroPadded(r.vfoBHz, kFrequencyDigits));
    text.append(r.tone ? ToneDigits(*r.tone) : kNoTone);
    return text.append(r.preamp ? "1" : "0");
}

// Reads SharedFields from `at` into the record whose kind is already known.
bool ReadSharedFields(std::string_view line, std::size_t at, BandRecord& r) {
    // Offsets from `at`: 'A' 0, VFO A 1..9, 'B' 10, VFO B or shift 11..19, tone 20..22, preamp 23.
    // With `at` 2 the last one is 25, with `at` 4 it is 27, the ends of the two layouts.
    if (line[at] != 'A' || line[at + 10] != 'B') return false;
    const std::optional<int> vfoA = DigitsAt(line, at + 1, kFrequencyDigits);
    if (!vfoA) return false;
    r.vfoAHz = *vfoA;
    if (r.kind == RecordKind::Repeater) {
        const char sign = line[at + 11];
        const std::optional<int> khz = DigitsAt(line, at + 12, kShiftDigits);
        if ((sign != '+' && sign != '-') || !khz) return false;
        r.shift = {sign == '-', *khz};
        r.vfoBHz = 0;
    } else {
        const std::optional<int> vfoB = DigitsAt(line, at + 11, kFrequencyDigits);
        if (!vfoB) return false;
        r.vfoBHz = *vfoB;
    }
    const std::string_view tone = line.substr(at + 20, 3);
    if (!IsAllDigits(tone)) return false;
    // The tone is set here but not cleared for "999", so `r` must arrive without one, as the fresh
    // records of both callers do.
    if (tone != kNoTone) r.tone = WholeNumberOf(tone);
    const char preamp = line[at + 23];
    if (preamp != '0' && preamp != '1') return false;
    r.preamp = preamp == '1';
    return true;
}

bool ReadHead(std::string_view line, BandRecord& r) {
    const std::optional<RecordKind> kind = KindOf(line[0]);
    if (!kind || line[1] < '1' || line[1] > '7') return false;
    r.kind = *kind;
    r.mode = line[1] - '0';
    return true;
}

}  // namespace

std::string BandRecordText(const BandRecord& r) {
    std::string text(1, KindCharacter(r.kind));
    return text.append(std::to_string(r.mode)).append(SharedFields(r));
}

std::optional<BandRecord> BandRecordOf(std::string_view line) {
    BandRecord r;
    // The order matters: the length guards the indexing, and ReadHead sets the kind by which
    // ReadSharedFields chooses between shift and VFO B.
    if (line.size() != kBandLineLength || !ReadHead(line, r) || !ReadSharedFields(line, 2, r)) return std::nullopt;
    return r;
}

std::string ChannelText(const std::optional<ChannelRecord>& channel) {
    if (!channel) return "9";
    std::string text(1, KindCharacter(channel->kind));
    return text.append(std::to_string(channel->mode)).append(ZeroPadded(channel->band, 2)).append(SharedFields(*channel));
}

std::optional<ChannelRecord> ChannelOf(std::string_view line) {
    ChannelRecord r;
    if (line.size() != kChannelLineLength || !ReadHead(line, r)) return std::nullopt;
    // Any two digits pass, 00 and 99 too; the range is not checked here.
    const std::optional<int> band = DigitsAt(line, 2, 2);
    if (!band || !ReadSharedFields(line, 4, r)) return std::nullopt;
    r.band = *band;
    return r;
}

// ChannelOf gives none for an empty and for a malformed line alike; this tells them apart.
bool IsEmptyChannelLine(std::string_view line) { return line.empty() || line[0] == '9'; }

std::string ToneDigits(int tone) { return ZeroPadded(tone, 3); }

std::string VfoAText(const BandRecord& record) {
    std::string text = "A";  // appended: "A" + a temporary makes GCC 12 warn of an overlapping copy
    return text.append(ZeroPadded(record.vfoAHz, kFrequencyDigits));
}
