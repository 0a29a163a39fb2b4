// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/mode_band.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "panel/models.h"
#include "functions/key_reads.h"
#include "functions/levels.h"
#include "functions/receiver.h"
#include "functions/repeater.h"
#include "panel/tick_counter.h"
#include "link/cat.h"
#include "speech/display.h"
#include "speech/numbers.h"
#include "speech/say.h"

namespace {

// The squelch level is taken from the radio's answer when it comes; the commands
// sent after it wait behind the read.
void ReadBackSquelch(Panel& p) {
    Pause(p);
    AskRadioForKey(p, "SQ0", [](Panel& panel, const std::string& answer) {
        const int at = Find(answer, "SQ");
        if (at > 0 && static_cast<int>(answer.size()) >= at + 5)
            panel.settings.squelchLevel = WholeNumberOf(Mid(answer, at + 3, 3));
    });
}

// Band up past the top comes round to band 1, band down below 1 to the top; the
// general-coverage band is reached by its own key (TuneBand), not by stepping.
void WrapBandIndex(Panel& p) {
    const int top = TopBand(p);
    int& band = p.tuning.bandIndex;
    if (band < 1)
        band = top;
    else if (band == top + 1)
        band = 1;
    else if (band > top + 1 && band < 14)
        band = top;
    else if (band > 14)
        band = 14;
}

void EndToneForBandChange(Panel& p) {
    if (p.tuning.toneActive) EndTone(p);
}

// A record's tone goes back on the air in FM: CTCSS tone numbers up to 049, DCS codes above.
void SwitchOnRecordTone(Panel& p) {
    if (!IsFmMode(p.tuning.modeNumber) || !SendToneOfText(p)) return;
    Say(p, p.tuning.dcsSelected ? "dcs" : "ctcss");
    SayCharacters(p, p.tuning.toneText);
}

void SetPreampFromRecord(Panel& p, const BandRecord& record) {
    p.settings.preampLevel = 1;
    SetPreamp(p, record.preamp);  // off, or stage 1
}

// The band record follows split: its head digit, and VFO B starting where VFO A is.
void MarkSplitInRecord(Panel& p) {
    if (p.tuning.bandIndex < 1 || p.tuning.bandIndex > kBandCount) return;
    BandRecord& record = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    if (record.kind == RecordKind::Repeater) return;
    record.kind = p.tuning.vfoBActive ? RecordKind::Split : RecordKind::Simplex;
    const std::string vfoA = Mid(p.tuning.vfoAText, 2, 9);
    if (p.tuning.vfoBActive && p.tuning.vfoAText.size() == 10 && IsAllDigits(vfoA)) record.vfoBHz = WholeNumberOf(vfoA);
}

bool IsFrequencyAnswer(const std::string& answer) {
    return answer.size() == 11 && (StartsWith(answer, "FA") || StartsWith(answer, "FB"));
}

}  // namespace

bool SendToneOfText(Panel& p) {
    if (p.tuning.toneText.size() != 3 || p.tuning.toneText == "000") return false;
    const RadioModel& model = ModelOf(p);
    const bool dcs = p.tuning.toneText[0] > '4';
    if (dcs && !HasDcs(model)) return false;
    p.tuning.toneActive = true;
    p.tuning.dcsSelected = dcs;
    if (dcs)
        SendRadio(p, std::string("CN01") + (p.tuning.toneText[0] == '6' ? "1" : "0") + Right(p.tuning.toneText, 2));
    else
        SendRadio(p, CtcssToneCommand(model, WholeNumberOf(p.tuning.toneText)));
    SendRadio(p, ToneOnCommand(dcs));
    return true;
}

int TopBandOfCoverage(const std::string& coverage) {
    if (coverage == "6") return 11;
    if (coverage == "2") return 12;
    if (coverage == "7") return 13;
    return 10;  // "1", and anything unknown: the HF bands only
}

int TopBand(const Panel& p) { return std::min(TopBandOfCoverage(p.config.bandCoverage), ModelOf(p).topBand); }

// "007100000" gives "7.100000". At most two zeros are dropped, so "000" still leaves a "0" before
// the point.
std::string MhzText(const std::string& nineDigits) {
    std::string mhz = Mid(nineDigits, 1, 3);
    for (int i = 0; i < 2 && StartsWith(mhz, "0"); ++i) mhz.erase(0, 1);
    return mhz + "." + Right(nineDigits, 6);
}

void ApplyMode(Panel& p) {
    p.io.screen->SelectFont("Arial", 50, 700);
    p.io.screen->MoveTo(50, 45);
    if (p.tuning.shiftSelection) ToggleRepeaterShift(p);
    if (p.tuning.toneActive) EndTone(p);
    const int vfoAHz = p.tuning.frequencyHz;
    if (p.tuning.modeNumber == 5 && !ModelOf(p).hasNarrowFm) p.tuning.modeNumber = 7;  // its FM is wide only
    const std::string modeCommand = ModeOf(p.tuning.modeNumber).command;
    p.io.screen->Print(PaddedModeWord(p.tuning.modeNumber));
    if (p.tuning.modeNumber == 1 || p.tuning.modeNumber == 2) p.settings.widthSetting = p.settings.ssbWidth;
    if (p.tuning.modeNumber == 3) p.settings.widthSetting = p.settings.cwWidth;
    if (!p.relay.tunedElsewhere) SendRadio(p, modeCommand);
    // "NA0;" alone would be a query whose answer spoils the next replies; C4FM has no narrow filter.
    if (p.tuning.modeNumber != 6) SendRadio(p, p.tuning.modeNumber == 3 && p.settings.widthSetting < 11 ? "NA01" : "NA00");
    PrintStatusList(p);
    if (IsFmMode(p.tuning.modeNumber)) {
        ReadBackSquelch(p);
        return;
    }
    // Before the radio has told its frequency there is nothing to put back.
    if (vfoAHz > 0) {
        p.tuning.frequencyHz = vfoAHz;
        SendFrequency(p);
    }
    if (p.tuning.modeNumber < 4) SendWidth(p);
    SaveModeDigit(p);
}

// Whole MHz in, band 1 to 14 out; whatever no range holds is 14. The caller sets the upper end of
// band 13: 445 is band 13 with 449 but 14 with 439.
int BandOfMhz(int mhz, int top70cm) {
    struct Range { int from, to, band; };
    static constexpr Range kRanges[] = {
        {1, 1, 1}, {3, 3, 2}, {5, 5, 3}, {7, 7, 4}, {10, 10, 5}, {14, 14, 6}, {18, 18, 7},
        {21, 21, 8}, {24, 24, 9}, {28, 29, 10}, {50, 54, 11}, {144, 148, 12},
    };
    for (const Range& r : kRanges)
        if (mhz >= r.from && mhz <= r.to) return r.band;
    return mhz >= 430 && mhz <= top70cm ? 13 : 14;
}

int BandOfFrequency(const Panel& p) {
    return BandOfMhz(WholeNumberOf(Mid(p.tuning.lastFrequencyAnswer, 3, 9)) / 1000000, 449);
}

bool BandKeepsMode(int band, int mode) { return !((band <= 9 && mode > 4) || (band <= 11 && mode == 6)); }

void StoreVfo(Panel& p) {
    const int band = BandOfFrequency(p);
    if (!BandKeepsMode(band, p.tuning.modeNumber) || !IsFrequencyAnswer(p.tuning.lastFrequencyAnswer)) return;
    BandRecord record = p.bands.bandStack[static_cast<std::size_t>(band)];
    const int heard = WholeNumberOf(Mid(p.tuning.lastFrequencyAnswer, 3, 9));
    const bool repeater = record.kind == RecordKind::Repeater;
    // A record that kept a shift has no VFO B of its own: it starts where VFO A is.
    if (repeater) record.vfoBHz = record.vfoAHz;
    if (!p.tuning.vfoBActive) record.vfoAHz = heard;
    if (p.tuning.vfoBActive) record.vfoBHz = heard;
    record.kind = p.tuning.shiftSelection ? RecordKind::Repeater : p.tuning.vfoBActive ? RecordKind::Split : RecordKind::Simplex;
    record.mode = p.tuning.modeNumber;
    if (p.tuning.shiftSelection) record.shift = RecordShiftOfBand(p, band);
    const bool entering = p.tuning.toneEntryPending && p.tuning.toneActive;
    const bool toneHeld = p.tuning.toneText.size() == 3 && IsAllDigits(p.tuning.toneText) && !entering;
    record.tone = toneHeld ? std::optional<int>(WholeNumberOf(p.tuning.toneText)) : std::nullopt;
    record.preamp = p.settings.preampOn;
    if (!p.relay.tunedElsewhere) p.bands.bandStack[static_cast<std::size_t>(band)] = record;
}

void SaveModeDigit(Panel& p) {
    if (p.relay.tunedElsewhere || p.tuning.bandIndex < 1 || p.tuning.bandIndex > kBandCount) return;
    p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)].mode = p.tuning.modeNumber;
}

void LeaveSplit(Panel& p) {
    p.tuning.vfoBActive = false;
    SendRadio(p, ModelOf(p).splitOffCommand);
}

void ChangeBand(Panel& p) {
    WrapBandIndex(p);
    TuneBand(p);
}

void TuneBand(Panel& p) {
    p.tuning.toneEntryPending = false;
    p.io.screen->MoveTo(50, 45);
    RestartTickCounter(p);
    // Left split, the radio would transmit on the old band's VFO A while VFO B moved.
    if (p.tuning.vfoBActive) LeaveSplit(p);
    EndToneForBandChange(p);
    const BandRecord record = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    p.tuning.modeNumber = record.mode;
    ApplyMode(p);
    SendRadio(p, TuningCommandOf(record));
    p.tuning.displayFrequency = MhzText(ZeroPadded(record.vfoAHz, 9));
    if (record.kind == RecordKind::Repeater) {
        p.tuning.shiftSelection = false;
        ToggleRepeaterShift(p);
    }
    // Kept outside FM as well, where it is not on the air: the state key tells it.
    p.tuning.toneText = record.tone ? ToneDigits(*record.tone) : "";
    SayBand(p);
    p.tuning.vfoAText = VfoAText(record);
    SwitchOnRecordTone(p);
    SetPreampFromRecord(p, record);
    p.settings.widthWordsMuted = true;
}

void SplitOff(Panel& p) {
    LeaveSplit(p);
    if (p.tuning.vfoAText.size() == 10) SendRadio(p, "F" + p.tuning.vfoAText);
    MarkSplitInRecord(p);
}

void SplitToggle(Panel& p) {
    if (p.tuning.bandIndex == 14) {
        Say(p, "split");
        Say(p, "invalid");
        return;
    }
    p.keys.inputState = InputState::Idle;
    if (p.tuning.bandIndex >= 10 && IsFmMode(p.tuning.modeNumber)) {
        ToggleRepeaterShift(p);
        return;
    }
    if (p.tuning.vfoBActive) {
        SplitOff(p);
        Say(p, "split");
        Say(p, "off");
        return;
    }
    p.tuning.vfoBActive = true;
    Say(p, "split");
    p.tuning.vfoAText = ZeroPadded(p.tuning.frequencyHz, 9).insert(0, 1, 'A');  // not "A" + ...: GCC 12 -Wrestrict
    SendRadio(p, ModelOf(p).splitOnCommand);
    SendRadio(p, "F" + p.tuning.vfoAText);  // goes out as "FB": VFO B starts on the current frequency
    MarkSplitInRecord(p);
}

void BandFromEnteredMhz(Panel& p, int mhz) {
    p.tuning.bandIndex = 14;
    if (p.tuning.toneActive) EndTone(p);
    p.tuning.bandIndex = BandOfMhz(mhz, 439);
    if (p.tuning.bandIndex == 14 && p.tuning.vfoBActive) LeaveSplit(p);
}
