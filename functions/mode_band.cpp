#include "functions/mode_band.h"

#include "panel/panel.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "functions/levels.h"
#include "functions/repeater.h"
#include "link/cat.h"
#include "speech/display.h"

namespace {

constexpr int kModeWordWidth = 8;  // blanks after the word clear a longer one

bool IsFmMode(int mode) { return mode == 5 || mode == 7; }

std::string PaddedModeWord(int mode) {
    std::string word = ModeOf(mode).shown;
    return word + std::string(kModeWordWidth - word.size(), ' ');
}

void ReadBackSquelch(Panel& p) {
    ReadReply(p);  // whatever answer is pending belongs to an earlier command
    Pause(p);
    SendRadio(p, "SQ0");
    Pause(p);
    ReadReply(p);
    int at = Find(p.replyText, "SQ");
    if (at > 0 && static_cast<int>(p.replyText.size()) >= at + 5) p.squelchLevel = WholeNumberOf(Mid(p.replyText, at + 3, 3));
}

bool IsFrequencyAnswer(const std::string& answer) {
    return answer.size() == 11 && (StartsWith(answer, "FA") || StartsWith(answer, "FB"));
}

}  // namespace

std::string MhzText(const std::string& nineDigits) {
    std::string mhz = Mid(nineDigits, 1, 3);
    for (int i = 0; i < 2 && StartsWith(mhz, "0"); ++i) mhz.erase(0, 1);
    return mhz + "." + Right(nineDigits, 6);
}

void ApplyMode(Panel& p) {
    p.io.screen->SelectFont("Ariel", 50, 700);
    p.io.screen->MoveTo(50, 45);
    if (p.shiftSelection == 1) ToggleRepeaterShift(p);
    if (p.toneActive == 1) {
        SendRadio(p, "CT00");
        p.toneText = "999";
        p.toneActive = 0;
    }
    const int vfoAHz = p.frequencyHz;
    p.commandText = ModeOf(p.modeNumber).command;
    p.io.screen->Print(PaddedModeWord(p.modeNumber));
    if (p.modeNumber == 1 || p.modeNumber == 2) p.widthSetting = p.ssbWidth;
    if (p.modeNumber == 3) p.widthSetting = p.cwWidth;
    if (p.relayActive != 1) SendCommand(p);
    SendRadio(p, p.modeNumber == 3 && p.widthSetting < 11 ? "NA1" : "NA0");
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
    std::string vfoA = p.vfoBActive == 0 ? heard : Mid(record, 4, 9);
    std::string vfoB = p.vfoBActive == 1 ? heard : Mid(record, 14, 9);
    std::string frequencies = head + "A" + vfoA + "B" + vfoB;
    if (p.shiftSelection == 1) frequencies = RepeaterRecordPart(p, frequencies, band);
    const std::string tone = p.toneText.size() == 3 ? p.toneText : "999";
    if (p.relayActive != 1) p.bandStack[band] = frequencies + tone + std::to_string(p.preampOn);
}

void SaveModeDigit(Panel& p) {
    if (p.relayActive == 1 || p.bandIndex < 1 || p.bandIndex > kBandCount) return;
    std::string& record = p.bandStack[p.bandIndex];
    record = Mid(record, 1, 1) + std::to_string(p.modeNumber) + Right(record, 24);
}
