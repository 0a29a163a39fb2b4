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

constexpr std::size_t kRecordLength = 28;
constexpr int kNoBank = 99;
constexpr const char* kMemoryFile = "savmem.dat";
constexpr std::size_t kFirstChannelLine = 1 + kBandCount;  // after the header and the band records

bool IsChannelIndex(int index) { return index >= 0 && index < kChannelCount; }

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The 9 digits of a "A"/"B" frequency text; "" when it holds no whole frequency.
std::string FrequencyDigits(const std::string& vfoText) {
    std::string digits = Mid(vfoText, 2, 9);
    return vfoText.size() == 10 && AllDigits(digits) ? digits : "";
}

// VFO A as the radio last reported it; the current frequency before any report.
std::string VfoADigits(const Panel& p) {
    std::string heard = FrequencyDigits(p.vfoAText);
    if (!heard.empty()) return heard;
    return ZeroPadded(p.frequencyHz, 9);
}

// VFO B as the radio last reported it while in use; otherwise equal to VFO A.
std::string VfoBDigits(const Panel& p, const std::string& vfoA) {
    if (!p.vfoBActive) return vfoA;
    std::string heard = FrequencyDigits(p.vfoBText);
    return heard.empty() ? vfoA : heard;
}

// Characters 5 to 24: both frequencies, or VFO A and the band's repeater shift.
std::string FrequencyFields(const Panel& p) {
    if (p.shiftSelection == 1) {
        const BandShift shift = ShiftOfBand(p, p.bandIndex);
        // Built front to back: "A" + a temporary makes GCC 12 at -O3 warn of an overlapping copy.
        std::string fields = "A";
        return fields.append(VfoADigits(p)).append(shift.minus == 1 ? "B-" : "B+").append(Right(std::string(8, '0') + shift.text, 8));
    }
    if (p.bandIndex == kBandCount) {
        const std::string heard = ZeroPadded(p.frequencyHz, 9);
        return "A" + heard + "B" + heard;
    }
    const std::string vfoA = VfoADigits(p);
    return "A" + vfoA + "B" + VfoBDigits(p, vfoA);
}

std::string ToneField(const Panel& p) {
    // A tone still being typed is not a tone yet.
    const bool typed = p.toneActive == 1 && p.toneEntryPending != 1;
    return typed && p.toneText.size() == 3 && AllDigits(p.toneText) ? p.toneText : "999";
}

std::string ChannelRecord(const Panel& p) {
    const std::string kind = p.shiftSelection == 1 ? "5" : std::to_string(p.vfoBActive);
    return kind + std::to_string(p.modeNumber) + ZeroPadded(p.bandIndex, 2) + FrequencyFields(p) + ToneField(p) +
           (p.preampOn ? "1" : "0");
}

// A record the panel can put the radio into: its kind, mode, band and digits where they belong.
bool IsRecallable(const std::string& r) {
    if (r.size() != kRecordLength || (r[0] != '0' && r[0] != '1' && r[0] != '5')) return false;
    const int band = WholeNumberOf(Mid(r, 3, 2));
    const bool repeater = r[0] == '5';
    const bool vfoBOk = repeater ? (r[15] == '+' || r[15] == '-') && AllDigits(Mid(r, 17, 8)) : AllDigits(Mid(r, 16, 9));
    return r[1] >= '1' && r[1] <= '7' && AllDigits(Mid(r, 3, 2)) && band >= 1 && band <= kBandCount &&
           r[4] == 'A' && AllDigits(Mid(r, 6, 9)) && r[14] == 'B' && vfoBOk && AllDigits(Mid(r, 25, 4));
}

// True when the radio has the record's band and covers its frequencies: a channel
// stored on a radio with 2 m or 70 cm is of no use on one without them.
bool RadioCanTune(const Panel& p, const std::string& r) {
    const RadioModel& model = ModelOf(p);
    const int band = WholeNumberOf(Mid(r, 3, 2));
    if (band != kBandCount && band > model.topBand) return false;
    if (!InCoverage(model, WholeNumberOf(Mid(r, 6, 9)))) return false;
    return r[0] != '1' || InCoverage(model, WholeNumberOf(Mid(r, 16, 9)));
}

void SelectTransmitVfo(Panel& p, char kind) {
    const RadioModel& model = ModelOf(p);
    if (kind == '1') {
        p.vfoBActive = true;
        if (p.nextChannelStep != 1) Say(p, "split");
        SendRadio(p, model.splitOnCommand);
        return;
    }
    p.vfoBActive = false;
    if (kind == '0') SendRadio(p, model.splitOffCommand);
}

void Tune(Panel& p, const std::string& record) {
    const bool split = p.vfoBActive;
    p.vfoBActive = false;  // so that "FA" reaches VFO A
    p.frequencyHz = WholeNumberOf(Mid(record, 6, 9));
    SendRadio(p, "FA" + Mid(record, 6, 9));
    if (!split) return;
    p.vfoBActive = true;
    SendRadio(p, "FB" + Mid(record, 16, 9));
}

void RecallTone(Panel& p, const std::string& record) {
    p.toneText = Mid(record, 25, 3);
    const bool fm = p.modeNumber == 5 || p.modeNumber == 7;
    if (fm && p.toneText != "999") {
        p.toneActive = 1;
        p.dcsSelected = WholeNumberOf(p.toneText) >= 500 ? 1 : 0;
        SetTone(p);
        return;
    }
    p.toneActive = 0;
    p.toneText = "999";
    SendRadio(p, "CT00");
}

// A poll sent before the recall is answered with the old frequency, which the
// recall's announcement must not speak: that answer is let go when it comes.
void DropAnswerInFlight(Panel& p) {
    ++p.settingsSent;
    p.awaitingAnswer = false;
}

// True when savmem.dat holds `record` as channel `index`.
bool IsSaved(Panel& p, int index, const std::string& record) {
    const auto content = p.io.files->ReadAll(kMemoryFile);
    if (!content) return false;
    const std::vector<std::string> lines = SplitLines(*content);
    const std::size_t line = kFirstChannelLine + static_cast<std::size_t>(index);
    return line < lines.size() && lines[line] == record;
}

}  // namespace

void StoreChannel(Panel& p, int index) {
    p.channelAction = 0;
    if (!IsChannelIndex(index)) {
        Say(p, "invalid");
        return;
    }
    const std::string record = ChannelRecord(p);
    p.memoryChannels[static_cast<std::size_t>(index)] = record;
    SaveMemories(p);
    // "ok" promises the channel survives a crash; only the file read back can tell.
    Say(p, IsSaved(p, index, record) ? "ok" : "wrong");
}

void RecallChannel(Panel& p, int index) {
    const std::string record = IsChannelIndex(index) ? p.memoryChannels[static_cast<std::size_t>(index)] : "";
    p.lastChannelBank = index / 10;
    p.lastChannel = index % 10;
    if (!IsRecallable(record) || !RadioCanTune(p, record)) {
        Say(p, "invalid");
        p.channelAction = 0;
        p.lastChannelBank = kNoBank;
        return;
    }
    RestartTickCounter(p);
    const char kind = record[0];
    SelectTransmitVfo(p, kind);
    // The band first, so that the mode lands in the record of the band being recalled.
    p.bandIndex = WholeNumberOf(Mid(record, 3, 2));
    p.modeNumber = record[1] - '0';
    const bool split = p.vfoBActive;
    p.vfoBActive = false;  // the mode change re-sends VFO A
    p.frequencyHz = WholeNumberOf(Mid(record, 6, 9));
    ApplyMode(p);
    p.vfoBActive = split;
    p.vfoAText = Mid(record, 5, 10);
    Tune(p, record);
    if (kind == '5') {
        p.shiftSelection = 0;
        ToggleRepeaterShift(p);
    }
    DropAnswerInFlight(p);
    p.recallAnnouncePending = 1;
    RecallTone(p, record);
    p.preampOn = record[27] == '1';
    SendRadio(p, "PA0" + std::to_string(p.preampOn));
    p.channelAction = 0;
}
