// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>

// How a record transmits: on VFO A, split on VFO B, or with the band's repeater shift.
enum class RecordKind { Simplex, Split, Repeater };

// The repeater shift a record keeps in place of VFO B.
struct RecordShift {
    bool minus = false;
    int khz = 0;  // at most eight digits
    bool operator==(const RecordShift&) const = default;
};

// What a band remembers: mode, both VFOs (or VFO A and the shift), tone and preamp.
struct BandRecord {
    RecordKind kind = RecordKind::Simplex;
    int mode = 1;     // the panel's mode number, 1..7
    int vfoAHz = 0;   // nine digits at most
    int vfoBHz = 0;   // not kept by a repeater record, which keeps `shift` there
    RecordShift shift;
    // A CTCSS tone number (up to 499) or a DCS code (500 up); none: no tone.
    std::optional<int> tone;
    bool preamp = false;
    bool operator==(const BandRecord&) const = default;
};

// A memory channel: a band record and the band it was stored on.
struct ChannelRecord : BandRecord {
    int band = 0;  // two digits; a recall takes only 1..14
    bool operator==(const ChannelRecord&) const = default;
};

// The record's line in savmem.dat: 26 characters, "KMA<9 digits>B<9 digits or
// sign and 8>TTTP" (kind, mode, the VFOs, tone "999" for none, preamp).
std::string BandRecordText(const BandRecord& record);
// A band line read back; none unless it has that layout exactly.
std::optional<BandRecord> BandRecordOf(std::string_view line);
// A channel's line: 28 characters, the band's two digits after the mode; "9" for
// an empty channel.
std::string ChannelText(const std::optional<ChannelRecord>& channel);
// A channel line read back; none for an empty channel and for any line that does
// not have the channel layout exactly.
std::optional<ChannelRecord> ChannelOf(std::string_view line);
// A channel line that says the channel is empty: it begins with "9" (or is empty).
bool IsEmptyChannelLine(std::string_view line);
// The tone of a record as the panel holds it while tuned: three digits.
std::string ToneDigits(int tone);
// "A" and the nine digits of VFO A, as the panel keeps the VFO A it tuned.
std::string VfoAText(const BandRecord& record);
