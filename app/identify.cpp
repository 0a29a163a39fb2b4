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

std::string AnswerAfter(const std::string& answer, const std::string& letters, int count) {
    return AnswerAfterLetters(answer, letters, count);
}

bool Answered(const std::string& answer, const std::string& letters) { return Find(answer, letters) > 0; }

// What the steps of one identification share: which run they belong to, the first
// frequency answer's nine digits, and the start band's record as it was tuned.
struct Identification {
    long long run = 0;
    std::string heard;
    BandRecord record;
};

// A step of identification, given the answer to the query before it ("" when none came).
using Step = void (*)(Panel& p, const Identification& id, const std::string& answer);

// A step whose identification has ended (a lost line, a silent radio, the way
// out, or a newer identification) does nothing.
bool StillRunning(const Panel& p, const Identification& id) {
    return p.link.linkPhase == LinkPhase::Identifying && p.link.identificationRun == id.run;
}

// Asks the radio and returns; `next` runs with the answer when it comes or its
// deadline passes.
void AskThen(Panel& p, const Identification& id, const std::string& query, Step next, int replyMs = kIdentifyReplyMs) {
    AskRadio(p, query, [id, next](Panel& panel, const std::string& answer) {
        if (StillRunning(panel, id)) next(panel, id, answer);
    }, replyMs);
}

void SetUpFmShiftAndTone(Panel& p, const BandRecord& record) {
    p.tuning.toneText.clear();
    p.tuning.toneActive = false;
    p.tuning.dcsSelected = false;
    if (p.tuning.modeNumber < 5 || p.tuning.modeNumber > 7) return;
    if (record.kind == RecordKind::Repeater)
        ToggleRepeaterShift(p);
    else
        EndRepeaterShift(p);
    if (!record.tone) return;
    p.tuning.toneText = ToneDigits(*record.tone);
    p.tuning.toneActive = true;
    p.tuning.dcsSelected = *record.tone > 499;
    SetTone(p);
}

// Commands whose form depends on the model, held back until the radio said which it is.
void SendModelForms(Panel& p) {
    const RadioModel& model = ModelOf(p);
    if (model.hasVfoSelect) SendRadio(p, "VS0");
    if (p.tuning.modeNumber <= 3) SendRadio(p, WidthCommand(model, p.settings.widthSetting));
}

// A configured power above what this radio takes is the radio's maximum.
void LimitPowerToModel(Panel& p) {
    const int most = ModelOf(p).maxPowerWatts;
    if (p.config.txPowerConfigured <= most) return;
    ReportProblemOnce(p, "keldar.cfg line 3: power " + std::to_string(p.config.txPowerConfigured) +
                             " W is more than this radio takes; its maximum, " + std::to_string(most) +
                             " W, is used instead");
    p.config.txPowerConfigured = most;
    p.settings.txPower = std::min(p.settings.txPower, most);
}

void ResetReceiverFunctions(Panel& p) {
    for (const char* command : {"RA00", "NB00"}) SendRadio(p, command);
    for (const std::string& command : ContourResetCommands(ModelOf(p))) SendRadio(p, command);
    LimitPowerToModel(p);
    SendTxPower(p);
    p.settings.tunerEnabled = false;
    p.settings.agcMode = 2;
}

// The steps that read the radio's states, in the order they run; each takes the
// answer to the query before it and asks the next.
void TakeAgcAskGain(Panel& p, const Identification& id, const std::string& answer);
void TakeGainAskMonitor(Panel& p, const Identification& id, const std::string& answer);
void TakeMonitorAskLevel(Panel& p, const Identification& id, const std::string& answer);
void TakeMonitorLevel(Panel& p, const Identification& id, const std::string& answer);
void TakeProcessor(Panel& p, const Identification& id, const std::string& answer);
void TakeNoiseReductionAskVox(Panel& p, const Identification& id, const std::string& answer);
void TakeVoxAskBreakIn(Panel& p, const Identification& id, const std::string& answer);
void TakeBreakInAskSplit(Panel& p, const Identification& id, const std::string& answer);
void TakeSplitAndConnect(Panel& p, const Identification& id, const std::string& answer);

void ReadAgcGainAndMonitor(Panel& p, const Identification& id) { AskThen(p, id, "GT0", TakeAgcAskGain); }

void TakeAgcAskGain(Panel& p, const Identification& id, const std::string& answer) {
    if (Answered(answer, "GT0")) p.settings.agcMode = WholeNumberOf(AnswerAfter(answer, "GT0", 1));
    AskThen(p, id, "AG0", TakeGainAskMonitor);
}

void TakeGainAskMonitor(Panel& p, const Identification& id, const std::string& answer) {
    if (!Answered(answer, "AG")) {
        p.settings.afGain = 80;
        SendRadio(p, "AG0080");
    } else {
        p.settings.afGain = WholeNumberOf(Mid(answer, Find(answer, "AG") + 3, 3));
    }
    AskThen(p, id, "ML0", TakeMonitorAskLevel);
}

void TakeMonitorAskLevel(Panel& p, const Identification& id, const std::string& answer) {
    if (AnswerAfter(answer, "ML0", 3) == "001") p.settings.monitorOn = true;
    AskThen(p, id, "ML1", TakeMonitorLevel);
}

void ReadNoiseReductionVoxAndBreakIn(Panel& p, const Identification& id);

void ReadProcessor(Panel& p, const Identification& id) {
    const RadioModel& model = ModelOf(p);
    if (!model.hasProcessor) return ReadNoiseReductionVoxAndBreakIn(p, id);
    AskThen(p, id, model.processorQuery, TakeProcessor);
}

void TakeMonitorLevel(Panel& p, const Identification& id, const std::string& answer) {
    if (Answered(answer, "ML1")) p.settings.monitorLevel = AnswerAfter(answer, "ML1", 3);
    ReadProcessor(p, id);
}

void TakeProcessor(Panel& p, const Identification& id, const std::string& answer) {
    p.settings.processorOn = Answered(answer, "PR") && AnswerAfter(answer, ModelOf(p).processorQuery, 1) == "1";
    ReadNoiseReductionVoxAndBreakIn(p, id);
}

// The on/off digit after `letters`; the old value when the radio did not answer.
int FlagAfter(const std::string& answer, const std::string& letters, int previous) {
    int value = Answered(answer, letters) ? WholeNumberOf(AnswerAfter(answer, letters, 1)) : previous;
    return value >= 2 ? 0 : value;
}

void ReadNoiseReductionVoxAndBreakIn(Panel& p, const Identification& id) {
    // "NR0" alone is a query: its answer would arrive unasked and spoil the next replies.
    SendRadio(p, p.settings.noiseReductionState == true ? "NR01" : "NR00");
    SendRadio(p, p.config.tunerState == TunerState::On || p.config.tunerState == TunerState::Both ? "AC001" : "AC000");
    AskThen(p, id, "NR0", TakeNoiseReductionAskVox);
}

void TakeNoiseReductionAskVox(Panel& p, const Identification& id, const std::string& answer) {
    p.settings.noiseReductionState.reset();
    const int nr = Answered(answer, "NR0") ? WholeNumberOf(AnswerAfter(answer, "NR0", 3)) : -1;
    if (nr == 0 || nr == 1) p.settings.noiseReductionState = nr == 1;
    AskThen(p, id, "VX", TakeVoxAskBreakIn);
}

void TakeVoxAskBreakIn(Panel& p, const Identification& id, const std::string& answer) {
    p.settings.voxOn = FlagAfter(answer, "VX", p.settings.voxOn);
    AskThen(p, id, "BI", TakeBreakInAskSplit);
}

void TakeBreakInAskSplit(Panel& p, const Identification& id, const std::string& answer) {
    p.settings.breakInOn = FlagAfter(answer, "BI", p.settings.breakInOn);
    AskThen(p, id, ModelOf(p).splitQuery, TakeSplitAndConnect);
}

// A radio left transmitting on VFO B stays in split, and the panel goes with it;
// without an answer the panel keeps what it believed.
void TakeSplit(Panel& p, const BandRecord& record, const std::string& answer) {
    const std::string& query = ModelOf(p).splitQuery;
    const std::string digit = AnswerAfter(answer, query, 1);
    if (digit.empty()) return;
    p.tuning.vfoBActive = digit != "0";
    if (!p.tuning.vfoBActive) return;
    p.tuning.vfoAText = VfoAText(record);
    // As the split key does: VFO B starts where VFO A is, so the frequency said is both.
    SendRadio(p, "F" + p.tuning.vfoAText);  // goes out as "FB"
}

// What the operator cannot hear: a radio the table does not know, or one whose
// frequency answers have another count of digits than its row says.
void TellModelSurprises(Panel& p) {
    const RadioModel& model = ModelOf(p);
    const std::string radio = "the radio (ID " + ZeroPadded(p.link.radioId, 4) + ")";
    const std::string digits = std::to_string(p.link.frequencyDigits);
    if (p.link.radioId == 0) {
        if (ReportProblemOnce(p, "the radio did not say its ID: it gets the common commands, with frequencies of " +
                                     digits + " digits as it answers"))
            Say(p, "noid");  // the operator must know the panel guesses what radio it drives
    }
    else if (!model.known)
        ReportProblemOnce(p, radio + " is not in keldar's model table: it gets the common commands, with frequencies of " +
                                 digits + " digits as it answers");
    else if (p.link.frequencyDigits > 0 && p.link.frequencyDigits != model.frequencyDigits)
        ReportProblemOnce(p, radio + " answers frequencies in " + digits + " digits where its model has " +
                                 std::to_string(model.frequencyDigits) + "; keldar uses the radio's " + digits);
}

// Levels the panel holds from before it knew the radio, brought within the radio's range.
void FitLevelsToModel(Panel& p) {
    const RadioModel& model = ModelOf(p);
    p.settings.rfGain = std::min(p.settings.rfGain, model.rfGainMax);
    p.settings.squelchLevel = std::min(p.settings.squelchLevel, model.squelchMax);
}

// A radio left keyed (by a program that died, or by the operator before a crash)
// must not stay so while the panel takes over.
void UnkeyRadioFoundTransmitting(Panel& p, const std::string& answer) {
    const RadioModel& model = ModelOf(p);
    const std::string state = AnswerAfter(answer, model.transmitQuery, 1);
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
    const bool bandHeld = p.tuning.bandIndex == kBandCount || p.tuning.bandIndex <= model.topBand;
    if (bandHeld && InCoverage(model, p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)].vfoAHz)) return;
    p.tuning.bandIndex = 4;
    const BandRecord& record = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    p.tuning.displayFrequency = MhzText(ZeroPadded(record.vfoAHz, 9));
    p.tuning.modeNumber = record.mode;
    p.tuning.wideFmPreferred = p.tuning.modeNumber == 7;
    p.tuning.savedModeNumber = p.tuning.modeNumber;
    ApplyMode(p);
}

// Identification from the first frequency answer on, step by step: each query's
// answer runs the next step.

void TakeIdAskTransmit(Panel& p, const Identification& id, const std::string& answer);
void TakeTransmitState(Panel& p, const Identification& id, const std::string& answer);
void TakeRadioMode(Panel& p, const Identification& id, const std::string& answer);
void TuneAndResetTheRadio(Panel& p, Identification id);

void TakeIdAskTransmit(Panel& p, const Identification& id, const std::string& answer) {
    p.link.radioId = RadioIdFromAnswer(answer);
    TellModelSurprises(p);
    FitLevelsToModel(p);
    AskThen(p, id, ModelOf(p).transmitQuery, TakeTransmitState);
}

// The band the radio's own frequency lies in; 0 when none (or no whole answer).
int BandOfHeard(const std::string& nineDigits) {
    if (nineDigits.size() != 9 || !IsAllDigits(nineDigits)) return 0;
    const int band = BandOfMhz(WholeNumberOf(nineDigits) / 1000000, 449);
    return band < 1 || band > kBandCount ? 0 : band;
}

// The first run (no saved bands): the radio's frequency and mode become the record
// of the band it is on, which is the start band. So nothing is tuned at start.
void TakeStartBandFromRadio(Panel& p, const Identification& id) {
    p.tuning.bandFromRadio = false;
    if (BandOfHeard(id.heard) == 0) return TuneAndResetTheRadio(p, id);
    AskThen(p, id, "MD0", TakeRadioMode);
}

void TakeTransmitState(Panel& p, const Identification& id, const std::string& answer) {
    UnkeyRadioFoundTransmitting(p, answer);
    if (ModelOf(p).ownVfoSwap) p.link.radioOwnSwap = true;
    SendModelForms(p);
    ProgramShiftMenus(p);
    if (p.tuning.bandFromRadio) return TakeStartBandFromRadio(p, id);
    TuneAndResetTheRadio(p, id);
}

void TakeRadioMode(Panel& p, const Identification& id, const std::string& answer) {
    const std::string& nineDigits = id.heard;
    const int band = BandOfHeard(nineDigits);
    BandRecord& record = p.bands.bandStack[static_cast<std::size_t>(band)];
    int mode = StartsWith(answer, "MD0") ? ModeNumberOfRadioCode(Mid(answer, 4, 1)[0]) : 0;
    if (mode == 0) mode = record.mode;  // a mode the panel does not know
    record.kind = RecordKind::Simplex;
    record.mode = mode;
    record.vfoAHz = record.vfoBHz = WholeNumberOf(nineDigits);
    p.tuning.bandIndex = band;
    p.tuning.modeNumber = mode;
    p.tuning.wideFmPreferred = mode == 7;
    p.tuning.savedModeNumber = mode;
    p.tuning.displayFrequency = MhzText(nineDigits);
    ApplyMode(p);
    TuneAndResetTheRadio(p, id);
}

void TuneAndResetTheRadio(Panel& p, Identification id) {
    KeepToTheRadiosBands(p);
    id.record = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    SendRadio(p, TuningCommandOf(id.record));
    SetUpFmShiftAndTone(p, id.record);
    ResetReceiverFunctions(p);
    ReadAgcGainAndMonitor(p, id);
}

// The last step: the status list, the relay, and the connection sentence. Back
// after an outage, the news the operator has been waiting for comes first, not
// after some four seconds of frequency, mode and preamp.
void TakeSplitAndConnect(Panel& p, const Identification& id, const std::string& answer) {
    TakeSplit(p, id.record, answer);
    PrintStatusList(p);
    p.settings.preampOn = !id.record.preamp;
    OpenRelayPort(p);
    const bool reconnection = p.link.connectedBefore;
    if (reconnection) Say(p, "connected");
    SayFrequency(p);
    SayMode(p);
    TogglePreamp(p);
    if (!reconnection) Say(p, "connected");
    if (p.tuning.vfoBActive) Say(p, "split");
    p.link.linkPhase = LinkPhase::Connected;
    p.link.connectedBefore = true;
}

}  // namespace

void ConnectRadio(Panel& p, const std::string& answer) {
    ForgetLearning(p.link.linkLearning);  // a radio connected again may answer what it did not
    Identification id;
    id.run = ++p.link.identificationRun;
    id.heard = Mid(answer, 3, 9);  // the first frequency answer, nine digits
    p.link.linkPhase = LinkPhase::Identifying;
    p.link.frequencyShown = false;
    AskThen(p, id, "ID", TakeIdAskTransmit, kAnswerDeadlineMs);
}

void EndIdentification(Panel& p) {
    ++p.link.identificationRun;
    if (p.link.linkPhase == LinkPhase::Identifying) p.link.linkPhase = LinkPhase::Opening;
}
