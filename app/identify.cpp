// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/identify.h"

#include <algorithm>

#include "panel/models.h"
#include "panel/problems.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "functions/levels.h"
#include "functions/mode_band.h"
#include "functions/repeater.h"
#include "link/answer_learning.h"
#include "link/cat.h"
#include "link/relay.h"
#include "functions/receiver.h"
#include "speech/display.h"
#include "speech/numbers.h"
#include "speech/say.h"

namespace {

// How long a read-back at identification waits for its answer. A radio answers
// within tens of milliseconds; one that never answers a query must not make the
// operator wait a second and more for each of them.
constexpr int kIdentifyReplyMs = 400;

void IdentifyQuery(Panel& p, const std::string& command) { QueryRadioWithin(p, command, kIdentifyReplyMs); }

std::string ShiftParameter(const std::string& shift, ShiftForm form) {
    switch (form) {
        case ShiftForm::FirstThree: return Mid(shift, 1, 3);
        case ShiftForm::Whole: return shift;
        case ShiftForm::FirstCharacter: return Mid(shift, 1, 1);
        case ShiftForm::FourDigits: return shift.size() == 4 ? "0" + shift : "00" + Mid(shift, 1, 3);
        case ShiftForm::PaddedToFour: return std::string(shift.size() < 4 ? 4 - shift.size() : 0, '0') + shift;
    }
    return shift;
}

void ProgramShiftMenus(Panel& p) {
    for (const ShiftMenuCommand& item : ModelOf(p).shiftMenu)
        SendRadio(p, item.prefix + ShiftParameter(ShiftOfBand(p, static_cast<int>(item.band)).text, item.form));
}

std::string AnswerAfter(const Panel& p, const std::string& letters, int count) {
    return AnswerAfterLetters(p.replyText, letters, count);
}

bool Answered(const Panel& p, const std::string& letters) { return Find(p.replyText, letters) > 0; }

void SetUpFmShiftAndTone(Panel& p, const std::string& record) {
    p.toneText = "999";
    p.toneActive = 0;
    p.dcsSelected = 0;
    if (p.modeNumber < 5 || p.modeNumber > 7) return;
    if (Mid(record, 1, 1) != "5") p.shiftSelection = 2;
    ToggleRepeaterShift(p);
    p.toneText = Mid(record, 23, 3);
    if (p.toneText == "999") return;
    p.toneActive = 1;
    p.dcsSelected = WholeNumberOf(p.toneText) > 499 ? 1 : 0;
    SetTone(p);
}

// Commands whose form depends on the model, held back until the radio said which it is.
void SendModelForms(Panel& p) {
    const RadioModel& model = ModelOf(p);
    if (model.hasVfoSelect) SendRadio(p, "VS0");
    if (p.modeNumber <= 3) SendRadio(p, WidthCommand(model, p.widthSetting));
}

// A configured power above what this radio takes is the radio's maximum.
void LimitPowerToModel(Panel& p) {
    const int most = ModelOf(p).maxPowerWatts;
    if (p.txPowerConfigured <= most) return;
    ReportProblemOnce(p, "keldar.cfg line 3: power " + std::to_string(p.txPowerConfigured) +
                             " W is more than this radio takes; its maximum, " + std::to_string(most) +
                             " W, is used instead");
    p.txPowerConfigured = most;
    p.txPower = std::min(p.txPower, most);
}

void ResetReceiverFunctions(Panel& p) {
    for (const char* command : {"RA00", "NB00"}) SendRadio(p, command);
    for (const std::string& command : ContourResetCommands(ModelOf(p))) SendRadio(p, command);
    LimitPowerToModel(p);
    SendTxPower(p);
    p.tunerEnabled = false;
    p.agcMode = 2;
}

void ReadAgcGainAndMonitor(Panel& p) {
    IdentifyQuery(p, "GT0");
    if (Answered(p, "GT0")) p.agcMode = WholeNumberOf(AnswerAfter(p, "GT0", 1));
    IdentifyQuery(p, "AG0");
    if (!Answered(p, "AG")) {
        p.afGain = 80;
        SendRadio(p, "AG0080");
    } else {
        p.afGain = WholeNumberOf(Mid(p.replyText, Find(p.replyText, "AG") + 3, 3));
    }
    IdentifyQuery(p, "ML0");
    if (AnswerAfter(p, "ML0", 3) == "001") p.monitorOn = true;
    IdentifyQuery(p, "ML1");
    if (Answered(p, "ML1")) p.monitorLevel = AnswerAfter(p, "ML1", 3);
}

void ReadProcessor(Panel& p) {
    const RadioModel& model = ModelOf(p);
    if (!model.hasProcessor) return;
    IdentifyQuery(p, model.processorQuery);
    p.processorOn = false;
    if (Answered(p, "PR") && AnswerAfter(p, model.processorQuery, 1) == "1") p.processorOn = true;
}

// The on/off digit after `letters`; the old value when the radio did not answer.
int FlagAfter(const Panel& p, const std::string& letters, int previous) {
    int value = Answered(p, letters) ? WholeNumberOf(AnswerAfter(p, letters, 1)) : previous;
    return value >= 2 ? 0 : value;
}

void ReadNoiseReductionVoxAndBreakIn(Panel& p) {
    // "NR0" alone is a query: its answer would arrive unasked and spoil the next replies.
    SendRadio(p, p.noiseReductionState == true ? "NR01" : "NR00");
    SendRadio(p, p.tunerState == TunerState::On || p.tunerState == TunerState::Both ? "AC001" : "AC000");
    IdentifyQuery(p, "NR0");
    p.noiseReductionState.reset();
    const int nr = Answered(p, "NR0") ? WholeNumberOf(AnswerAfter(p, "NR0", 3)) : -1;
    if (nr == 0 || nr == 1) p.noiseReductionState = nr == 1;
    IdentifyQuery(p, "VX");
    p.voxOn = FlagAfter(p, "VX", p.voxOn);
    IdentifyQuery(p, "BI");
    p.breakInOn = FlagAfter(p, "BI", p.breakInOn);
}

// A radio left transmitting on VFO B stays in split, and the panel goes with it;
// without an answer the panel keeps what it believed.
void ReadSplit(Panel& p, const std::string& record) {
    const std::string& query = ModelOf(p).splitQuery;
    IdentifyQuery(p, query);
    const std::string digit = AnswerAfter(p, query, 1);
    if (digit.empty()) return;
    p.vfoBActive = digit != "0";
    if (!p.vfoBActive) return;
    p.vfoAText = Mid(record, 3, 10);
    // As the split key does: VFO B starts where VFO A is, so the frequency said is both.
    SendRadio(p, "F" + p.vfoAText);  // goes out as "FB"
}

// What the operator cannot hear: a radio the table does not know, or one whose
// frequency answers have another count of digits than its row says.
void TellModelSurprises(Panel& p) {
    const RadioModel& model = ModelOf(p);
    const std::string radio = "the radio (ID " + ZeroPadded(p.radioId, 4) + ")";
    const std::string digits = std::to_string(p.frequencyDigits);
    if (p.radioId == 0) {
        if (ReportProblemOnce(p, "the radio did not say its ID: it gets the common commands, with frequencies of " +
                                     digits + " digits as it answers"))
            Say(p, "noid");  // the operator must know the panel guesses what radio it drives
    }
    else if (!model.known)
        ReportProblemOnce(p, radio + " is not in keldar's model table: it gets the common commands, with frequencies of " +
                                 digits + " digits as it answers");
    else if (p.frequencyDigits > 0 && p.frequencyDigits != model.frequencyDigits)
        ReportProblemOnce(p, radio + " answers frequencies in " + digits + " digits where its model has " +
                                 std::to_string(model.frequencyDigits) + "; keldar uses the radio's " + digits);
}

// Levels the panel holds from before it knew the radio, brought within the radio's range.
void FitLevelsToModel(Panel& p) {
    const RadioModel& model = ModelOf(p);
    p.rfGain = std::min(p.rfGain, model.rfGainMax);
    p.squelchLevel = std::min(p.squelchLevel, model.squelchMax);
}

// A radio left keyed (by a program that died, or by the operator before a crash)
// must not stay so while the panel takes over.
void UnkeyRadioFoundTransmitting(Panel& p) {
    const RadioModel& model = ModelOf(p);
    IdentifyQuery(p, model.transmitQuery);
    const std::string state = AnswerAfter(p, model.transmitQuery, 1);
    if (state != "1" && state != "2") return;
    SendRadio(p, model.transmitOffCommand);
    Say(p, "tx");
    Say(p, "off");
    ReportProblem(p, "the radio was transmitting when keldar connected; it has been unkeyed");
}

// A start band the radio does not have, left from a session with another radio,
// gives way to 40 m in its own mode: the radio is sent only what it can tune.
void KeepToTheRadiosBands(Panel& p) {
    const RadioModel& model = ModelOf(p);
    const bool bandHeld = p.bandIndex == kBandCount || p.bandIndex <= model.topBand;
    const std::string tuning = TuningCommandOf(p.bandStack[p.bandIndex]);
    if (bandHeld && InCoverage(model, WholeNumberOf(Mid(tuning, 3, 9)))) return;
    p.bandIndex = 4;
    const std::string& record = p.bandStack[p.bandIndex];
    p.displayFrequency = MhzText(Mid(TuningCommandOf(record), 3, 9));
    p.modeNumber = WholeNumberOf(Mid(record, 2, 1));
    p.wideFmPreferred = p.modeNumber == 7;
    p.savedModeNumber = p.modeNumber;
    ApplyMode(p);
}

// The first run (no saved bands): the radio's frequency and mode become the record
// of the band it is on, which is the start band. So nothing is tuned at start.
void TakeStartBandFromRadio(Panel& p, const std::string& nineDigits) {
    p.bandFromRadio = false;
    if (nineDigits.size() != 9 || !IsAllDigits(nineDigits)) return;
    const int band = BandOfMhz(WholeNumberOf(nineDigits) / 1000000, 449);
    if (band < 1 || band > kBandCount) return;
    IdentifyQuery(p, "MD0");
    std::string& record = p.bandStack[band];
    int mode = StartsWith(p.replyText, "MD0") ? ModeNumberOfRadioCode(Mid(p.replyText, 4, 1)[0]) : 0;
    if (mode == 0) mode = WholeNumberOf(Mid(record, 2, 1));  // a mode the panel does not know
    std::string simplex = "0";  // appended: "0" + ... makes GCC 12 warn of an overlapping copy
    simplex.append(std::to_string(mode)).append("A").append(nineDigits).append("B").append(nineDigits);
    record = simplex.append(Mid(record, 23));
    p.bandIndex = band;
    p.modeNumber = mode;
    p.wideFmPreferred = mode == 7;
    p.savedModeNumber = mode;
    p.displayFrequency = MhzText(nineDigits);
    ApplyMode(p);
}

}  // namespace

void IdentifyRadio(Panel& p) {
    ForgetLearning(p.linkLearning);  // a radio connected again may answer what it did not
    const std::string heard = Mid(p.replyText, 3, 9);  // the first frequency answer, nine digits
    QueryRadio(p, "ID");
    p.radioId = RadioIdFromAnswer(p.replyText);
    TellModelSurprises(p);
    FitLevelsToModel(p);
    UnkeyRadioFoundTransmitting(p);
    if (ModelOf(p).ownVfoSwap) p.radioOwnSwap = true;
    SendModelForms(p);
    ProgramShiftMenus(p);
    if (p.bandFromRadio) TakeStartBandFromRadio(p, heard);
    KeepToTheRadiosBands(p);
    const std::string record = p.bandStack[p.bandIndex];
    SendRadio(p, TuningCommandOf(record));
    SetUpFmShiftAndTone(p, record);
    ResetReceiverFunctions(p);
    ReadAgcGainAndMonitor(p);
    ReadProcessor(p);
    ReadNoiseReductionVoxAndBreakIn(p);
    ReadSplit(p, record);
    PrintStatusList(p);
    p.preampOn = Mid(record, 26, 1) == "0";
    OpenRelayPort(p);
}

void ConnectRadio(Panel& p) {
    IdentifyRadio(p);
    // Back after an outage, the news the operator has been waiting for comes first,
    // not after some four seconds of frequency, mode and preamp.
    const bool reconnection = p.connectedBefore == 1;
    if (reconnection) Say(p, "connected");
    SayFrequency(p);
    SayMode(p);
    TogglePreamp(p);
    if (!reconnection) Say(p, "connected");
    if (p.vfoBActive) Say(p, "split");
    p.connected = 1;
    p.connectedBefore = 1;
}
