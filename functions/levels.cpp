// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/levels.h"

#include <algorithm>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "functions/mode_band.h"
#include "functions/receiver.h"
#include "link/cat.h"
#include "speech/numbers.h"
#include "speech/say.h"

// Turns an arrow press into a changed setting, a radio command and spoken words. LevelUp and
// LevelDown choose the action by inputState, and in the function-level state a second switch goes
// by lastFunction. A typical step changes the setting in the shared Panel, holds it in its range,
// sends it and then speaks it, so that the radio and the operator get the same held value. Ranges
// that differ by radio come from ModelOf(p). The exported Send and Say functions let other code
// send or speak a setting without stepping it.
void SendTxPower(Panel& p) { SendRadio(p, "PC" + ZeroPadded(p.settings.txPower, 3)); }

void HoldWidthInMode(Panel& p) {
    // A width carried over from another mode is pulled to the nearest end: 5 becomes 9 in
    // sideband, 18 becomes 12 in CW. Modes above 3 leave the setting as it is.
    if (p.tuning.modeNumber < 3) p.settings.widthSetting = std::clamp(p.settings.widthSetting, 9, 21);
    if (p.tuning.modeNumber == 3) p.settings.widthSetting = std::clamp(p.settings.widthSetting, 1, 12);
}

namespace {

// Holds the width in the mode's limits, remembers it for the mode and sends it.
void HoldAndSendWidth(Panel& p) {
    // The hold comes first, so that the value remembered for the mode and the value sent are both
    // in range.
    HoldWidthInMode(p);
    // Remembered even when the radio is not yet identified and nothing is sent, so the choice is
    // not lost.
    if (p.tuning.modeNumber < 3) p.settings.ssbWidth = p.settings.widthSetting;
    if (p.tuning.modeNumber == 3) p.settings.cwWidth = p.settings.widthSetting;
    // The width command differs by model: until the radio has said which it is,
    // the width waits for identification to send it.
    if (p.link.radioId != 0 || p.link.linkPhase == LinkPhase::Connected) SendRadio(p, WidthCommand(ModelOf(p), p.settings.widthSetting));
}

// Expects a width already held in the mode's limits, as both callers see to through
// HoldAndSendWidth. A width between the limits says nothing.
void SayWidthLimit(Panel& p) {
    if (p.tuning.modeNumber < 3 && p.settings.widthSetting == 21) Say(p, "max");
    if (p.tuning.modeNumber < 3 && p.settings.widthSetting == 9) Say(p, "min");
    if (p.tuning.modeNumber == 3 && p.settings.widthSetting > 11) Say(p, "max");
    // No mode is tested here: a held sideband width is at least 9, so 1 cannot come up there.
    if (p.settings.widthSetting == 1) Say(p, "min");
}

// A value below one step goes to the radio as 0.
void SendRfGainValue(Panel& p) {
    SendRadio(p, "RG0" + ZeroPadded(p.settings.rfGain < RfGainStep(ModelOf(p)) ? 0 : p.settings.rfGain, 3));
}

}  // namespace

void SendWidth(Panel& p) {
    HoldAndSendWidth(p);
    if (!p.settings.widthWordsMuted) SayWidthLimit(p);
    // The mute lasts for one call: the next SendWidth speaks its limits again unless the flag is
    // set anew.
    p.settings.widthWordsMuted = false;
}

// Only the sent value drops to 0; rfGain itself keeps what it had. With a step of 20, a gain of 12
// goes out as RG0000 and "min" is said, while the setting stays 12.
void SendRfGain(Panel& p) {
    SendRfGainValue(p);
    if (p.settings.rfGain < RfGainStep(ModelOf(p))) Say(p, "min");
}

// Adding 127, about half of 255, rounds to the nearest whole step. A range of 255 gives 5227 / 255
// = 20, and a range of 30 gives 727 / 255 = 2. The floor of 1 keeps the arrows moving on a very
// small range, where the division would give 0.
int RfGainStep(const RadioModel& model) { return std::max(1, (20 * model.rfGainMax + 127) / 255); }

void SendKeyerSpeed(Panel& p) { SendRadio(p, "KS0" + ZeroPadded(p.settings.keyerSpeed, 2)); }

void SendMicGain(Panel& p) { SendRadio(p, "MG" + ZeroPadded(p.settings.micGain, 3)); }

void SayKeyerSpeed(Panel& p) {
    // The clamp keeps both parts to one digit each, so that 25 is said as "2", "5". Below 10 the
    // tens are left out instead of being said as "0".
    const int speed = std::clamp(p.settings.keyerSpeed, 0, 99);
    if (speed > 9) Say(p, std::to_string(speed / 10));
    Say(p, std::to_string(speed % 10));
    Say(p, "wpm");
}

namespace {

constexpr int kPowerCeiling = 200;  // no radio here goes above 200 W
constexpr int kPeakOffsetStep = 5;  // 50 Hz of the peak filter's 10 Hz steps
constexpr int kPeakOffsetMax = 50;

bool IsSideband(const Panel& p) { return p.tuning.modeNumber < 3; }
bool IsCw(const Panel& p) { return p.tuning.modeNumber == 3; }

// Holds `value` at `limit` when it went past it; true when it had to.
bool HoldAt(int& value, bool past, int limit) {
    // The caller works out `past` from the value after its step, before this line changes it.
    if (past) value = limit;
    return past;
}

// What a step says: the new value, then `limitWord` ("max", "min") when the step
// reached an end.
void SayStep(Panel& p, int value, bool atLimit, const char* limitWord) {
    SayLevelValue(p, value);
    if (atLimit) Say(p, limitWord);
}

// A radio without a noise blanker level says so and is sent nothing.
bool NoiseBlankerLevelAvailable(Panel& p) {
    if (ModelOf(p).hasNoiseBlankerLevel) return true;
    Say(p, "na");
    return false;
}

void SendAfGain(Panel& p) { SendRadio(p, "AG0" + ZeroPadded(p.settings.afGain, 3)); }
// The digit count belongs to the command: level 9 is NL0009 here, but RL009 for noise reduction.
void SendNoiseBlankerLevel(Panel& p) { SendRadio(p, "NL" + ZeroPadded(p.settings.noiseBlankerLevel, 4)); }
void SendNoiseReductionLevel(Panel& p) { SendRadio(p, "RL0" + ZeroPadded(p.settings.noiseReductionLevel, 2)); }
void SendProcessorLevel(Panel& p) { SendRadio(p, "PL" + ZeroPadded(p.settings.processorLevel, 3)); }

// Radios with a separate audio peak filter set its offset, not the contour
// frequency, while the peak is on.
bool AdjustsPeakOffset(const Panel& p) {
    // Stepping, sending and speaking all ask this one question. If one of them chose differently,
    // the operator would hear a value other than the one that moved.
    return p.settings.contourState == ContourState::AudioPeak && ModelOf(p).contourForm == ContourForm::FourDigit;
}
void SendContour(Panel& p) {
    const int value = AdjustsPeakOffset(p) ? p.settings.peakOffset : p.settings.contourFrequency;
    SendRadio(p, ContourLevelCommand(ModelOf(p), static_cast<int>(p.settings.contourState), value));
}
void ContourUp(Panel& p) {
    if (AdjustsPeakOffset(p)) {
        p.settings.peakOffset = std::min(p.settings.peakOffset + kPeakOffsetStep, kPeakOffsetMax);
        SendContour(p);
        SayStep(p, p.settings.peakOffset, p.settings.peakOffset == kPeakOffsetMax, "max");
        return;
    }
    // From 3150 a full step would give 3250, so it is held at 3200. "max" is also said when a step
    // lands on 3200 exactly.
    p.settings.contourFrequency = std::min(p.settings.contourFrequency + 100, 3200);
    SendContour(p);
    SayContourFrequency(p);
    if (p.settings.contourFrequency == 3200) Say(p, "max");
}
void ContourDown(Panel& p) {
    if (AdjustsPeakOffset(p)) {
        p.settings.peakOffset = std::max(p.settings.peakOffset - kPeakOffsetStep, 0);
        SendContour(p);
        SayStep(p, p.settings.peakOffset, p.settings.peakOffset == 0, "min");
        return;
    }
    // The lowest contour is 10 Hz where the radio counts in Hz; in 100 Hz steps it is 100.
    const bool hundreds = ModelOf(p).contourForm == ContourForm::TwoDigit;
    p.settings.contourFrequency -= 100;
    // The floor applies only below 100: 200 steps to 100 on either kind of radio, while 150 would
    // become 50 and goes to 100 or 10. From 10 the next step up gives 110.
    if (p.settings.contourFrequency < 100) p.settings.contourFrequency = hundreds ? 100 : 10;
    SendContour(p);
    SayContourFrequency(p);
}

// The configured power is the operator's limit: one key never takes it past that.
int PowerCeiling(const Panel& p) { return std::min(p.config.txPowerConfigured, kPowerCeiling); }

void PowerUp(Panel& p) {
    p.settings.txPower += 10;
    if (p.settings.txPower == 15) p.settings.txPower = 10;  // from the minimum of 5 the steps are whole tens
    const int ceiling = PowerCeiling(p);
    // Reaching the ceiling counts as well as passing it. With 55 configured, 50 + 10 = 60 is held
    // at 55 and "max" is said.
    const bool atCeiling = p.settings.txPower >= ceiling;
    if (atCeiling) p.settings.txPower = ceiling;
    SendTxPower(p);
    SayPower(p);
    if (atCeiling) Say(p, "max");
}

void PowerDown(Panel& p) {
    p.settings.txPower -= 10;
    // Stepping down from 10 gives 0 and from 5 gives -5; both become 5, the lowest power the keys
    // set. A result of 1 to 4 stays as it is.
    if (p.settings.txPower < 1) p.settings.txPower = 5;
    SendTxPower(p);
    SayPower(p);
    if (p.settings.txPower == 5) Say(p, "min");
}

void BandUp(Panel& p) {
    // The VFO is stored while bandIndex still names the band being left, so this must stay ahead
    // of the step.
    StoreVfo(p);
    p.tuning.bandIndex += 1;
    if (p.tuning.bandIndex == 14) {
        Say(p, "band");
        Say(p, "un");
    }
    p.tuning.toneActive = false;
    p.tuning.toneText.clear();
    // Index 14 is the last one; a step up from it wraps to band 1.
    if (p.tuning.bandIndex >= 15) p.tuning.bandIndex = 1;
    ChangeBand(p);
}

void BandDown(Panel& p) {
    StoreVfo(p);
    // The step gives 0 from band 1 and 13 from index 14. Both lead to TopBand, so index 13 is not
    // entered from above.
    p.tuning.bandIndex -= 1;
    // Below band 1, and down from general coverage, comes the top band of the coverage.
    if (p.tuning.bandIndex <= 0 || p.tuning.bandIndex == 13) p.tuning.bandIndex = TopBand(p);
    ChangeBand(p);
}

// Sends a width step, then says the new width and, at the ends, "max" or "min".
void SendWidthStep(Panel& p) {
    HoldAndSendWidth(p);
    SayWidthValue(p);
    SayWidthLimit(p);
}

void WidthUp(Panel& p) {
    p.settings.widthWordsMuted = false;
    // At the top the setting backs off by one and the step below brings it back to 21, so the
    // press still sends the width and says "max".
    if (IsSideband(p) && p.settings.widthSetting == 21) p.settings.widthSetting = 20;
    // CW has no such back-off: 12 becomes 13 and HoldAndSendWidth brings it back to 12.
    if (IsCw(p) && p.settings.widthSetting > 12) p.settings.widthSetting = 12;
    p.settings.widthSetting += 1;
    // Widths from 11 up need the wide filter. "NA0" alone would ask, not switch.
    if (IsCw(p) && p.settings.widthSetting == 11) SendRadio(p, "NA00");
    SendWidthStep(p);
}

void WidthDown(Panel& p) {
    p.settings.widthWordsMuted = false;
    if (IsSideband(p) && p.settings.widthSetting == 9) p.settings.widthSetting = 10;
    if (IsCw(p) && p.settings.widthSetting < 1) p.settings.widthSetting = 0;
    p.settings.widthSetting -= 1;
    // Going from 11 to 10 undoes the filter switch WidthUp makes at 11. It is sent ahead of the
    // new width, and only on this crossing.
    if (IsCw(p) && p.settings.widthSetting == 10) SendRadio(p, "NA01");
    SendWidthStep(p);
}

// Steps of 20 in 255, to the top from 15 below it: scaled to the radio's own range.
void RfGainUp(Panel& p) {
    const int top = ModelOf(p).rfGainMax;
    p.settings.rfGain += RfGainStep(ModelOf(p));
    // In a range of 255 the margin is 15, so anything above 240 snaps to 255: 221 + 20 = 241 does,
    // while 220 + 20 = 240 stays.
    if (p.settings.rfGain > top - (15 * top + 127) / 255) p.settings.rfGain = top;
    SendRfGainValue(p);
    SayStep(p, p.settings.rfGain, p.settings.rfGain == top, "max");
}

void RfGainDown(Panel& p) {
    const int step = RfGainStep(ModelOf(p));
    p.settings.rfGain -= step;
    // A remainder smaller than one step becomes 0: with a step of 20, 30 goes to 10 and then to 0,
    // but 40 stops at 20.
    if (p.settings.rfGain < step) p.settings.rfGain = 0;
    SendRfGainValue(p);
    SayStep(p, p.settings.rfGain, p.settings.rfGain == 0, "min");
}

void AfGainUp(Panel& p) {
    p.settings.afGain = std::min(p.settings.afGain + 10, 250);
    SendAfGain(p);
    SayStep(p, p.settings.afGain, p.settings.afGain == 250, "max");
}

void AfGainDown(Panel& p) {
    p.settings.afGain = std::max(p.settings.afGain - 10, 0);
    SendAfGain(p);
    SayLevelValue(p, p.settings.afGain);
}

void PreampStage(Panel& p, const char* word, int stage) {
    Say(p, word);
    // The stage is capped by what the radio has, so on a one-stage radio both arrows choose stage
    // 1. It is set before SetPreamp, which switches the preamp on.
    p.settings.preampLevel = std::min(stage, ModelOf(p).preampStages);
    SetPreamp(p, true);
    SayLevelValue(p, p.settings.preampLevel);
}

void FunctionLevelUp(Panel& p) {
    const RadioModel& model = ModelOf(p);
    bool held = false;
    switch (p.keys.lastFunction) {
        case LevelFunction::Preamp: PreampStage(p, "max", 2); break;
        case LevelFunction::NoiseBlanker:
            // Leaves before the level is touched, so a radio without this level keeps its stored
            // value.
            if (!NoiseBlankerLevelAvailable(p)) break;
            p.settings.noiseBlankerLevel += 1;
            // Reaching 10 is not yet "max"; only a press that would go to 11 is held and says so.
            held = HoldAt(p.settings.noiseBlankerLevel, p.settings.noiseBlankerLevel > 10, 10);
            SendNoiseBlankerLevel(p);
            SayStep(p, p.settings.noiseBlankerLevel, held, "max");
            break;
        case LevelFunction::NoiseReduction:
            p.settings.noiseReductionLevel += 1;
            // The threshold and the value set are separate model figures. With a threshold below
            // the maximum, "max" is said on arriving there and not one press later.
            held = HoldAt(p.settings.noiseReductionLevel, p.settings.noiseReductionLevel > model.noiseReductionLevelAbove,
                          model.noiseReductionLevelMax);
            SendNoiseReductionLevel(p);
            SayStep(p, p.settings.noiseReductionLevel, held, "max");
            break;
        case LevelFunction::Contour: ContourUp(p); break;
        case LevelFunction::Processor:
            p.settings.processorLevel += 10;
            held = HoldAt(p.settings.processorLevel, p.settings.processorLevel > model.processorLevelAbove, model.processorLevelMax);
            SendProcessorLevel(p);
            SayStep(p, p.settings.processorLevel, held, "max");
            break;
        case LevelFunction::None: break;
    }
}

void FunctionLevelDown(Panel& p) {
    bool held = false;
    switch (p.keys.lastFunction) {
        case LevelFunction::Preamp: PreampStage(p, "min", 1); break;
        case LevelFunction::NoiseBlanker:
            if (!NoiseBlankerLevelAvailable(p)) break;
            p.settings.noiseBlankerLevel -= 1;
            // Unlike the upper end, arriving at 0 is enough: 1 - 1 = 0 is below 1, so "min" is
            // said at once.
            held = HoldAt(p.settings.noiseBlankerLevel, p.settings.noiseBlankerLevel < 1, 0);
            SendNoiseBlankerLevel(p);
            SayStep(p, p.settings.noiseBlankerLevel, held, "min");
            break;
        case LevelFunction::NoiseReduction:
            p.settings.noiseReductionLevel -= 1;
            // The lowest noise reduction level is 1, not 0: from 2 the step reaches 1 silently,
            // and the next one is held there with "min".
            held = HoldAt(p.settings.noiseReductionLevel, p.settings.noiseReductionLevel < 1, 1);
            SendNoiseReductionLevel(p);
            SayStep(p, p.settings.noiseReductionLevel, held, "min");
            break;
        case LevelFunction::Contour: ContourDown(p); break;
        case LevelFunction::Processor:
            p.settings.processorLevel -= 10;
            held = HoldAt(p.settings.processorLevel, p.settings.processorLevel < 1, 0);
            SendProcessorLevel(p);
            SayStep(p, p.settings.processorLevel, held, "min");
            break;
        case LevelFunction::None: break;
    }
}

void KeyerSpeedUp(Panel& p) {
    p.settings.keyerSpeed = std::min(p.settings.keyerSpeed + 1, 60);
    SendKeyerSpeed(p);
    SayKeyerSpeed(p);
    if (p.settings.keyerSpeed == 60) Say(p, "max");
}

void KeyerSpeedDown(Panel& p) {
    p.settings.keyerSpeed = std::max(p.settings.keyerSpeed - 1, 4);
    SendKeyerSpeed(p);
    SayKeyerSpeed(p);
    if (p.settings.keyerSpeed == 4) Say(p, "min");
}

void MicGainUp(Panel& p) {
    p.settings.micGain += 1;
    // "max" needs a press beyond the end: 99 to 100 says only the number, and the next press is
    // held at 100 and says "max".
    const bool held = HoldAt(p.settings.micGain, p.settings.micGain > 100, 100);
    p.meters.alcPeak = 0;  // a new gain starts a new ALC peak
    SendMicGain(p);
    SayStep(p, p.settings.micGain, held, "max");
}

void MicGainDown(Panel& p) {
    p.settings.micGain -= 1;
    const bool held = HoldAt(p.settings.micGain, p.settings.micGain < 0, 0);
    SendMicGain(p);
    SayStep(p, p.settings.micGain, held, "min");
}

}  // namespace

void SayLevelValue(Panel& p, int value) { SayNumber(p, value); }

void SayContourFrequency(Panel& p) {
    SayLevelValue(p, p.settings.contourFrequency);
    Say(p, "hz");
}

void SayFunctionLevel(Panel& p) {
    switch (p.keys.lastFunction) {
        case LevelFunction::Preamp: SayLevelValue(p, p.settings.preampLevel); break;
        case LevelFunction::NoiseBlanker: SayLevelValue(p, p.settings.noiseBlankerLevel); break;
        case LevelFunction::NoiseReduction: SayLevelValue(p, p.settings.noiseReductionLevel); break;
        case LevelFunction::Contour:
            // The same choice as in ContourUp and ContourDown, so what is said is the value the
            // next arrow would move.
            if (AdjustsPeakOffset(p))
                SayLevelValue(p, p.settings.peakOffset);
            else
                SayContourFrequency(p);
            break;
        case LevelFunction::Processor: SayLevelValue(p, p.settings.processorLevel); break;
        case LevelFunction::None: break;
    }
}

void LevelUp(Panel& p) {
    switch (p.keys.inputState) {
        case InputState::Idle: p.tuning.frequencyHz += IsCw(p) ? 500 : 1000; break;
        case InputState::BandSelection: BandUp(p); break;
        case InputState::Width: WidthUp(p); break;
        case InputState::Power: PowerUp(p); break;
        case InputState::RfGain: RfGainUp(p); break;
        case InputState::AfGain: AfGainUp(p); break;
        case InputState::FunctionLevel: FunctionLevelUp(p); break;
        case InputState::Keyer: KeyerSpeedUp(p); break;
        case InputState::MicGain: MicGainUp(p); break;
        // Other input states ignore the arrow: no setting moves and nothing is sent or said.
        default: break;
    }
}

void LevelDown(Panel& p) {
    switch (p.keys.inputState) {
        case InputState::Idle: p.tuning.frequencyHz -= IsCw(p) ? 500 : 1000; break;
        case InputState::BandSelection: BandDown(p); break;
        case InputState::Width: WidthDown(p); break;
        case InputState::Power: PowerDown(p); break;
        case InputState::RfGain: RfGainDown(p); break;
        case InputState::AfGain: AfGainDown(p); break;
        case InputState::FunctionLevel: FunctionLevelDown(p); break;
        case InputState::Keyer: KeyerSpeedDown(p); break;
        case InputState::MicGain: MicGainDown(p); break;
        default: break;
    }
}
