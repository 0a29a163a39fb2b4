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
bool TuningNotYetReported(const Panel& p) { return p.link.frequencyHeardSettings != p.link.settingsSent; }

// VFO A as the radio last reported it; the current frequency before any report,
// and while a tuning of VFO A is not yet reported.
int VfoAHz(const Panel& p) {
    if (!p.tuning.vfoBActive && TuningNotYetReported(p)) return p.tuning.frequencyHz;
    return HeardHz(p.tuning.vfoAText).value_or(p.tuning.frequencyHz);
}

// VFO B as the radio last reported it while in use (as tuned, while that tuning is
// not yet reported); otherwise equal to VFO A.
int VfoBHz(const Panel& p, int vfoA) {
    if (!p.tuning.vfoBActive) return vfoA;
    if (TuningNotYetReported(p)) return p.tuning.frequencyHz;
    return HeardHz(p.tuning.vfoBText).value_or(vfoA);
}

// Both frequencies, or VFO A and the band's repeater shift.
void TakeFrequencies(const Panel& p, ChannelRecord& record) {
    if (p.tuning.shiftSelection) {
        record.vfoAHz = VfoAHz(p);
        record.shift = RecordShiftOfBand(p, p.tuning.bandIndex);
        return;
    }
    record.vfoAHz = p.tuning.bandIndex == kBandCount ? p.tuning.frequencyHz : VfoAHz(p);
    record.vfoBHz = p.tuning.bandIndex == kBandCount ? p.tuning.frequencyHz : VfoBHz(p, record.vfoAHz);
}

std::optional<int> ToneToStore(const Panel& p) {
    // A tone still being typed is not a tone yet.
    const bool typed = p.tuning.toneActive && !p.tuning.toneEntryPending;
    if (!typed || p.tuning.toneText.size() != 3 || !IsAllDigits(p.tuning.toneText)) return std::nullopt;
    return WholeNumberOf(p.tuning.toneText);
}

ChannelRecord CurrentChannel(const Panel& p) {
    ChannelRecord record;
    record.kind = p.tuning.shiftSelection ? RecordKind::Repeater : p.tuning.vfoBActive ? RecordKind::Split : RecordKind::Simplex;
    record.mode = p.tuning.modeNumber;
    record.band = p.tuning.bandIndex;
    TakeFrequencies(p, record);
    record.tone = ToneToStore(p);
    record.preamp = p.settings.preampOn;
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
        p.tuning.vfoBActive = true;
        if (words == RecallWords::Full) Say(p, "split");
        SendRadio(p, model.splitOnCommand);
        return;
    }
    p.tuning.vfoBActive = false;
    if (kind == RecordKind::Simplex) SendRadio(p, model.splitOffCommand);
}

void Tune(Panel& p, const ChannelRecord& record) {
    const bool split = p.tuning.vfoBActive;
    p.tuning.vfoBActive = false;  // so that "FA" reaches VFO A
    p.tuning.frequencyHz = record.vfoAHz;
    SendRadio(p, "FA" + ZeroPadded(record.vfoAHz, 9));
    if (!split) return;
    p.tuning.vfoBActive = true;
    SendRadio(p, "FB" + ZeroPadded(record.vfoBHz, 9));
}

void RecallTone(Panel& p, const ChannelRecord& record) {
    const bool fm = p.tuning.modeNumber == 5 || p.tuning.modeNumber == 7;
    if (fm && record.tone) {
        p.tuning.toneText = ToneDigits(*record.tone);
        p.tuning.toneActive = true;
        p.tuning.dcsSelected = *record.tone >= 500;
        SetTone(p);
        return;
    }
    EndTone(p);
}

// A poll sent before the recall is answered with the old frequency, which the
// recall's announcement must not speak: that answer is let go when it comes.
void DropAnswerInFlight(Panel& p) {
    ++p.link.settingsSent;
    p.meters.awaitingAnswer = false;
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
    p.keys.channelAction = ChannelAction::None;
    if (!IsChannelIndex(index)) {
        Say(p, "invalid");
        return;
    }
    const ChannelRecord record = CurrentChannel(p);
    p.bands.memoryChannels[static_cast<std::size_t>(index)] = record;
    SaveMemories(p);
    // "ok" promises the channel survives a crash; only the file read back can tell.
    Say(p, IsSaved(p, index, record) ? "ok" : "wrong");
}

void RecallChannel(Panel& p, int index, RecallWords words) {
    const std::optional<ChannelRecord> channel =
        IsChannelIndex(index) ? p.bands.memoryChannels[static_cast<std::size_t>(index)] : std::nullopt;
    p.keys.lastChannelBank = index / 10;
    p.keys.lastChannel = index % 10;
    if (!channel || !RadioCanTune(p, *channel)) {
        Say(p, "invalid");
        p.keys.channelAction = ChannelAction::None;
        p.keys.lastChannelBank.reset();
        return;
    }
    RestartTickCounter(p);
    const ChannelRecord& record = *channel;
    SelectTransmitVfo(p, record.kind, words);
    // The band first, so that the mode lands in the record of the band being recalled.
    p.tuning.bandIndex = record.band;
    p.tuning.modeNumber = record.mode;
    const bool split = p.tuning.vfoBActive;
    p.tuning.vfoBActive = false;  // the mode change re-sends VFO A
    p.tuning.frequencyHz = record.vfoAHz;
    ApplyMode(p);
    p.tuning.vfoBActive = split;
    p.tuning.vfoAText = VfoAText(record);
    Tune(p, record);
    if (record.kind == RecordKind::Repeater) {
        p.tuning.shiftSelection = false;
        ToggleRepeaterShift(p);
    }
    DropAnswerInFlight(p);
    p.keys.recallAnnouncePending = words == RecallWords::Full;
    RecallTone(p, record);
    p.settings.preampOn = record.preamp;
    SendRadio(p, "PA0" + std::to_string(p.settings.preampOn));
    p.keys.channelAction = ChannelAction::None;
}
