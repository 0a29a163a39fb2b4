// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/mode_band.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "panel/models.h"
#include "functions/levels.h"
#include "functions/receiver.h"
#include "functions/repeater.h"
#include "panel/tick_counter.h"
#include "link/cat.h"
#include "speech/display.h"
#include "speech/numbers.h"
#include "speech/say.h"

namespace {

void ReadBackSquelch(Panel& p) {
    Pause(p);
    QueryRadio(p, "SQ0");
    int at = Find(p.replyText, "SQ");
    if (at > 0 && static_cast<int>(p.replyText.size()) >= at + 5) p.squelchLevel = WholeNumberOf(Mid(p.replyText, at + 3, 3));
}

// Band up past the top comes round to band 1, band down below 1 to the top;
// 15 is the general-coverage key's way of asking for band 14.
void WrapBandIndex(Panel& p) {
    const int top = TopBand(p);
    int& band = p.bandIndex;
    if (band == 15)
        band = 14;
    else if (band < 1)
        band = top;
    else if (band == top + 1)
        band = 1;
    else if (band > top + 1 && band < 14)
        band = top;
    else if (band > 15)
        band = 14;
}

void EndToneForBandChange(Panel& p) {
    if (p.toneActive != 1) return;
    p.toneActive = 0;
    p.toneText = "999";
    SendRadio(p, "CT00");
}

// A record's tone goes back on the air in FM: CTCSS tone numbers up to 049, DCS codes above.
void SwitchOnRecordTone(Panel& p) {
    if (!IsFmMode(p.modeNumber) || !SendToneOfText(p)) return;
    Say(p, p.dcsSelected == 1 ? "dcs" : "ctcss");
    SayCharacters(p, p.toneText);
}

void SetPreampFromRecord(Panel& p, const std::string& record) {
    p.preampLevel = 1;
    SetPreamp(p, Mid(record, 26, 1) != "0");  // off for "0", stage 1 for "1"
}

// The band record follows split: its head digit, and VFO B starting where VFO A is.
void MarkSplitInRecord(Panel& p) {
    if (p.bandIndex < 1 || p.bandIndex > kBandCount) return;
    std::string& record = p.bandStack[p.bandIndex];
    if (record.size() != 26 || record[0] == '5') return;
    record[0] = p.vfoBActive ? '1' : '0';
    if (p.vfoBActive) record.replace(13, 9, Mid(p.vfoAText, 2, 9));
}

bool IsFrequencyAnswer(const std::string& answer) {
    return answer.size() == 11 && (StartsWith(answer, "FA") || StartsWith(answer, "FB"));
}

}  // namespace

bool SendToneOfText(Panel& p) {
    if (p.toneText.size() != 3 || p.toneText == "999" || p.toneText == "000") return false;
    const RadioModel& model = ModelOf(p);
    const bool dcs = p.toneText[0] > '4';
    if (dcs && !HasDcs(model)) return false;
    p.toneActive = 1;
    p.dcsSelected = dcs ? 1 : 0;
    if (dcs)
        SendRadio(p, std::string("CN01") + (p.toneText[0] == '6' ? "1" : "0") + Right(p.toneText, 2));
    else
        SendRadio(p, CtcssToneCommand(model, WholeNumberOf(p.toneText)));
    SendRadio(p, ToneOnCommand(dcs));
    return true;
}

int TopBandOfCoverage(const std::string& coverage) {
    if (coverage == "6") return 11;
    if (coverage == "2") return 12;
    if (coverage == "7") return 13;
    return 10;  // "1", and anything unknown: the HF bands only
}

int TopBand(const Panel& p) { return std::min(TopBandOfCoverage(p.bandCoverage), ModelOf(p).topBand); }

std::string MhzText(const std::string& nineDigits) {
    std::string mhz = Mid(nineDigits, 1, 3);
    for (int i = 0; i < 2 && StartsWith(mhz, "0"); ++i) mhz.erase(0, 1);
    return mhz + "." + Right(nineDigits, 6);
}

void ApplyMode(Panel& p) {
    p.io.screen->SelectFont("Arial", 50, 700);
    p.io.screen->MoveTo(50, 45);
    if (p.shiftSelection == 1) ToggleRepeaterShift(p);
    if (p.toneActive == 1) {
        SendRadio(p, "CT00");
        p.toneText = "999";
        p.toneActive = 0;
    }
    const int vfoAHz = p.frequencyHz;
    if (p.modeNumber == 5 && !ModelOf(p).hasNarrowFm) p.modeNumber = 7;  // its FM is wide only
    const std::string modeCommand = ModeOf(p.modeNumber).command;
    p.io.screen->Print(PaddedModeWord(p.modeNumber));
    if (p.modeNumber == 1 || p.modeNumber == 2) p.widthSetting = p.ssbWidth;
    if (p.modeNumber == 3) p.widthSetting = p.cwWidth;
    if (!p.tunedElsewhere) SendRadio(p, modeCommand);
    // "NA0;" alone would be a query whose answer spoils the next replies; C4FM has no narrow filter.
    if (p.modeNumber != 6) SendRadio(p, p.modeNumber == 3 && p.widthSetting < 11 ? "NA01" : "NA00");
    PrintStatusList(p);
    if (IsFmMode(p.modeNumber)) {
        ReadBackSquelch(p);
        return;
    }
    // Before the radio has told its frequency there is nothing to put back.
    if (vfoAHz > 0) {
        p.frequencyHz = vfoAHz;
        SendFrequency(p);
    }
    if (p.modeNumber < 4) SendWidth(p);
    SaveModeDigit(p);
}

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

int BandOfFrequency(Panel& p) {
    int band = BandOfMhz(WholeNumberOf(Mid(p.lastFrequencyAnswer, 3, 9)) / 1000000, 449);
    p.recordWritable = (band <= 9 && p.modeNumber > 4) || (band <= 11 && p.modeNumber == 6) ? 0 : 1;
    return band;
}

void StoreVfo(Panel& p) {
    const std::string mode = std::to_string(p.modeNumber);
    const std::string head = (p.shiftSelection == 1 ? "5" : std::to_string(p.vfoBActive)) + mode;
    const int band = BandOfFrequency(p);
    if (p.recordWritable != 1 || !IsFrequencyAnswer(p.lastFrequencyAnswer)) return;
    const std::string& record = p.bandStack[band];
    const std::string heard = Mid(p.lastFrequencyAnswer, 3, 9);
    std::string vfoA = !p.vfoBActive ? heard : Mid(record, 4, 9);
    std::string vfoB = p.vfoBActive ? heard : Mid(record, 14, 9);
    std::string frequencies = head + "A" + vfoA + "B" + vfoB;
    if (p.shiftSelection == 1) frequencies = RepeaterRecordPart(p, frequencies, band);
    const bool entering = p.toneEntryPending == 1 && p.toneActive == 1;
    const std::string tone = p.toneText.size() == 3 && !entering ? p.toneText : "999";
    if (!p.tunedElsewhere) p.bandStack[band] = frequencies + tone + std::to_string(p.preampOn);
}

void SaveModeDigit(Panel& p) {
    if (p.tunedElsewhere || p.bandIndex < 1 || p.bandIndex > kBandCount) return;
    std::string& record = p.bandStack[p.bandIndex];
    record = Mid(record, 1, 1) + std::to_string(p.modeNumber) + Right(record, 24);
}

void LeaveSplit(Panel& p) {
    p.vfoBActive = false;
    SendRadio(p, ModelOf(p).splitOffCommand);
}

void ChangeBand(Panel& p) {
    WrapBandIndex(p);
    p.toneEntryPending = 0;
    p.io.screen->MoveTo(50, 45);
    RestartTickCounter(p);
    // Left split, the radio would transmit on the old band's VFO A while VFO B moved.
    if (p.vfoBActive) LeaveSplit(p);
    EndToneForBandChange(p);
    const std::string record = p.bandStack[p.bandIndex];
    p.modeNumber = WholeNumberOf(Mid(record, 2, 1));
    ApplyMode(p);
    SendRadio(p, TuningCommandOf(record));
    p.displayFrequency = MhzText(Mid(record, 4, 9));
    if (Mid(record, 1, 1) == "5") {
        p.shiftSelection = 0;
        ToggleRepeaterShift(p);
    }
    p.toneText = Mid(record, 23, 3);
    SayBand(p);
    p.vfoAText = Mid(record, 3, 10);
    SwitchOnRecordTone(p);
    SetPreampFromRecord(p, record);
    p.widthWordsMuted = true;
}

void SplitOff(Panel& p) {
    LeaveSplit(p);
    if (p.vfoAText.size() == 10) SendRadio(p, "F" + p.vfoAText);
    MarkSplitInRecord(p);
}

void SplitToggle(Panel& p) {
    if (p.bandIndex == 14) {
        Say(p, "split");
        Say(p, "invalid");
        return;
    }
    p.inputState = 0;
    if (p.bandIndex >= 10 && IsFmMode(p.modeNumber)) {
        ToggleRepeaterShift(p);
        return;
    }
    if (p.vfoBActive) {
        SplitOff(p);
        Say(p, "split");
        Say(p, "off");
        return;
    }
    p.vfoBActive = true;
    Say(p, "split");
    p.vfoAText = ZeroPadded(p.frequencyHz, 9).insert(0, 1, 'A');  // not "A" + ...: GCC 12 -Wrestrict
    SendRadio(p, ModelOf(p).splitOnCommand);
    SendRadio(p, "F" + p.vfoAText);  // goes out as "FB": VFO B starts on the current frequency
    MarkSplitInRecord(p);
}

void BandFromEnteredMhz(Panel& p, int mhz) {
    p.bandIndex = 14;
    if (p.toneActive == 1) {
        SendRadio(p, "CT00");
        p.toneActive = 0;
        p.toneText = "999";
    }
    p.bandIndex = BandOfMhz(mhz, 439);
    if (p.bandIndex == 14 && p.vfoBActive) LeaveSplit(p);
}
