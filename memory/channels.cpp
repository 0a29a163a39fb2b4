// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/channels.h"

#include <algorithm>

#include "panel/config.h"
#include "panel/files.h"
#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "functions/mode_band.h"
#include "functions/repeater.h"
#include "panel/tick_counter.h"
#include "link/cat.h"
#include "memory/memory_files.h"
#include "speech/say.h"

namespace {

constexpr const char* kMemoryFile = "savmem.dat";
constexpr std::size_t kFirstChannelLine = 1 + kBandCount;  // after the header and the band records

bool IsChannelIndex(int index) { return index >= 0 && index < kChannelCount; }

// The frequency of a "A"/"B" frequency text; none when it holds no whole frequency.
std::optional<int> HeardHz(const std::string& vfoText) {
    const std::string digits = Mid(vfoText, 2, 9);
    if (vfoText.size() != 10 || !IsAllDigits(digits)) return std::nullopt;
    return WholeNumberOf(digits);
}

// The panel tuned after the radio last reported its frequency: until the report of
// that tuning comes, the frequency tuned is the one the radio is on.
bool TuningNotYetReported(const Panel& p) { return p.frequencyHeardSettings != p.settingsSent; }

// VFO A as the radio last reported it; the current frequency before any report,
// and while a tuning of VFO A is not yet reported.
int VfoAHz(const Panel& p) {
    if (p.vfoBActive != 1 && TuningNotYetReported(p)) return p.frequencyHz;
    return HeardHz(p.vfoAText).value_or(p.frequencyHz);
}

// VFO B as the radio last reported it while in use (as tuned, while that tuning is
// not yet reported); otherwise equal to VFO A.
int VfoBHz(const Panel& p, int vfoA) {
    if (!p.vfoBActive) return vfoA;
    if (TuningNotYetReported(p)) return p.frequencyHz;
    return HeardHz(p.vfoBText).value_or(vfoA);
}

// Both frequencies, or VFO A and the band's repeater shift.
void TakeFrequencies(const Panel& p, ChannelRecord& record) {
    if (p.shiftSelection == 1) {
        record.vfoAHz = VfoAHz(p);
        record.shift = RecordShiftOfBand(p, p.bandIndex);
        return;
    }
    record.vfoAHz = p.bandIndex == kBandCount ? p.frequencyHz : VfoAHz(p);
    record.vfoBHz = p.bandIndex == kBandCount ? p.frequencyHz : VfoBHz(p, record.vfoAHz);
}

std::optional<int> ToneToStore(const Panel& p) {
    // A tone still being typed is not a tone yet.
    const bool typed = p.toneActive && !p.toneEntryPending;
    if (!typed || p.toneText.size() != 3 || !IsAllDigits(p.toneText)) return std::nullopt;
    return WholeNumberOf(p.toneText);
}

ChannelRecord CurrentChannel(const Panel& p) {
    ChannelRecord record;
    record.kind = p.shiftSelection ? RecordKind::Repeater : p.vfoBActive ? RecordKind::Split : RecordKind::Simplex;
    record.mode = p.modeNumber;
    record.band = p.bandIndex;
    TakeFrequencies(p, record);
    record.tone = ToneToStore(p);
    record.preamp = p.preampOn;
    return record;
}

// True when the radio has the record's band and covers its frequencies: a channel
// stored on a radio with 2 m or 70 cm is of no use on one without them.
bool RadioCanTune(const Panel& p, const ChannelRecord& r) {
    const RadioModel& model = ModelOf(p);
    if (r.band < 1 || r.band > kBandCount) return false;
    if (r.band != kBandCount && r.band > model.topBand) return false;
    if (!InCoverage(model, r.vfoAHz)) return false;
    return r.kind != RecordKind::Split || InCoverage(model, r.vfoBHz);
}

void SelectTransmitVfo(Panel& p, RecordKind kind, RecallWords words) {
    const RadioModel& model = ModelOf(p);
    if (kind == RecordKind::Split) {
        p.vfoBActive = true;
        if (words == RecallWords::Full) Say(p, "split");
        SendRadio(p, model.splitOnCommand);
        return;
    }
    p.vfoBActive = false;
    if (kind == RecordKind::Simplex) SendRadio(p, model.splitOffCommand);
}

void Tune(Panel& p, const ChannelRecord& record) {
    const bool split = p.vfoBActive;
    p.vfoBActive = false;  // so that "FA" reaches VFO A
    p.frequencyHz = record.vfoAHz;
    SendRadio(p, "FA" + ZeroPadded(record.vfoAHz, 9));
    if (!split) return;
    p.vfoBActive = true;
    SendRadio(p, "FB" + ZeroPadded(record.vfoBHz, 9));
}

void RecallTone(Panel& p, const ChannelRecord& record) {
    const bool fm = p.modeNumber == 5 || p.modeNumber == 7;
    if (fm && record.tone) {
        p.toneText = ToneDigits(*record.tone);
        p.toneActive = true;
        p.dcsSelected = *record.tone >= 500;
        SetTone(p);
        return;
    }
    EndTone(p);
}

// A poll sent before the recall is answered with the old frequency, which the
// recall's announcement must not speak: that answer is let go when it comes.
void DropAnswerInFlight(Panel& p) {
    ++p.settingsSent;
    p.awaitingAnswer = false;
}

// True when savmem.dat holds `record` as channel `index`.
bool IsSaved(Panel& p, int index, const ChannelRecord& record) {
    const auto content = p.io.files->ReadAll(kMemoryFile);
    if (!content) return false;
    const std::vector<std::string> lines = SplitLines(*content);
    const std::size_t line = kFirstChannelLine + static_cast<std::size_t>(index);
    return line < lines.size() && lines[line] == ChannelText(record);
}

}  // namespace

void StoreChannel(Panel& p, int index) {
    p.channelAction = ChannelAction::None;
    if (!IsChannelIndex(index)) {
        Say(p, "invalid");
        return;
    }
    const ChannelRecord record = CurrentChannel(p);
    p.memoryChannels[static_cast<std::size_t>(index)] = record;
    SaveMemories(p);
    // "ok" promises the channel survives a crash; only the file read back can tell.
    Say(p, IsSaved(p, index, record) ? "ok" : "wrong");
}

void RecallChannel(Panel& p, int index, RecallWords words) {
    const std::optional<ChannelRecord> channel =
        IsChannelIndex(index) ? p.memoryChannels[static_cast<std::size_t>(index)] : std::nullopt;
    p.lastChannelBank = index / 10;
    p.lastChannel = index % 10;
    if (!channel || !RadioCanTune(p, *channel)) {
        Say(p, "invalid");
        p.channelAction = ChannelAction::None;
        p.lastChannelBank.reset();
        return;
    }
    RestartTickCounter(p);
    const ChannelRecord& record = *channel;
    SelectTransmitVfo(p, record.kind, words);
    // The band first, so that the mode lands in the record of the band being recalled.
    p.bandIndex = record.band;
    p.modeNumber = record.mode;
    const bool split = p.vfoBActive;
    p.vfoBActive = false;  // the mode change re-sends VFO A
    p.frequencyHz = record.vfoAHz;
    ApplyMode(p);
    p.vfoBActive = split;
    p.vfoAText = VfoAText(record);
    Tune(p, record);
    if (record.kind == RecordKind::Repeater) {
        p.shiftSelection = 0;
        ToggleRepeaterShift(p);
    }
    DropAnswerInFlight(p);
    p.recallAnnouncePending = words == RecallWords::Full;
    RecallTone(p, record);
    p.preampOn = record.preamp;
    SendRadio(p, "PA0" + std::to_string(p.preampOn));
    p.channelAction = ChannelAction::None;
}
