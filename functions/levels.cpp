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

void SendTxPower(Panel& p) { SendRadio(p, "PC" + ZeroPadded(p.txPower, 3)); }

void HoldWidthInMode(Panel& p) {
    if (p.modeNumber < 3) p.widthSetting = std::clamp(p.widthSetting, 9, 21);
    if (p.modeNumber == 3) p.widthSetting = std::clamp(p.widthSetting, 1, 12);
}

namespace {

// Holds the width in the mode's limits, remembers it for the mode and sends it.
void HoldAndSendWidth(Panel& p) {
    HoldWidthInMode(p);
    if (p.modeNumber < 3) p.ssbWidth = p.widthSetting;
    if (p.modeNumber == 3) p.cwWidth = p.widthSetting;
    // The width command differs by model: until the radio has said which it is,
    // the width waits for identification to send it.
    if (p.radioId != 0 || p.linkPhase == LinkPhase::Connected) SendRadio(p, WidthCommand(ModelOf(p), p.widthSetting));
}

void SayWidthLimit(Panel& p) {
    if (p.modeNumber < 3 && p.widthSetting == 21) Say(p, "max");
    if (p.modeNumber < 3 && p.widthSetting == 9) Say(p, "min");
    if (p.modeNumber == 3 && p.widthSetting > 11) Say(p, "max");
    if (p.widthSetting == 1) Say(p, "min");
}

// A value below one step goes to the radio as 0.
void SendRfGainValue(Panel& p) {
    SendRadio(p, "RG0" + ZeroPadded(p.rfGain < RfGainStep(ModelOf(p)) ? 0 : p.rfGain, 3));
}

}  // namespace

void SendWidth(Panel& p) {
    HoldAndSendWidth(p);
    if (!p.widthWordsMuted) SayWidthLimit(p);
    p.widthWordsMuted = false;
}

void SendRfGain(Panel& p) {
    SendRfGainValue(p);
    if (p.rfGain < RfGainStep(ModelOf(p))) Say(p, "min");
}

int RfGainStep(const RadioModel& model) { return std::max(1, (20 * model.rfGainMax + 127) / 255); }

void SendKeyerSpeed(Panel& p) { SendRadio(p, "KS0" + ZeroPadded(p.keyerSpeed, 2)); }

void SendMicGain(Panel& p) { SendRadio(p, "MG" + ZeroPadded(p.micGain, 3)); }

void SayKeyerSpeed(Panel& p) {
    const int speed = std::clamp(p.keyerSpeed, 0, 99);
    if (speed > 9) Say(p, std::to_string(speed / 10));
    Say(p, std::to_string(speed % 10));
    Say(p, "wpm");
}

namespace {

constexpr int kPowerCeiling = 200;  // no radio here goes above 200 W
constexpr int kPeakOffsetStep = 5;  // 50 Hz of the peak filter's 10 Hz steps
constexpr int kPeakOffsetMax = 50;

bool IsSideband(const Panel& p) { return p.modeNumber < 3; }
bool IsCw(const Panel& p) { return p.modeNumber == 3; }

// Holds `value` at `limit` when it went past it; true when it had to.
bool HoldAt(int& value, bool past, int limit) {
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

void SendAfGain(Panel& p) { SendRadio(p, "AG0" + ZeroPadded(p.afGain, 3)); }
void SendNoiseBlankerLevel(Panel& p) { SendRadio(p, "NL" + ZeroPadded(p.noiseBlankerLevel, 4)); }
void SendNoiseReductionLevel(Panel& p) { SendRadio(p, "RL0" + ZeroPadded(p.noiseReductionLevel, 2)); }
void SendProcessorLevel(Panel& p) { SendRadio(p, "PL" + ZeroPadded(p.processorLevel, 3)); }

// Radios with a separate audio peak filter set its offset, not the contour
// frequency, while the peak is on.
bool AdjustsPeakOffset(const Panel& p) {
    return p.contourState == ContourState::AudioPeak && ModelOf(p).contourForm == ContourForm::FourDigit;
}
void SendContour(Panel& p) {
    const int value = AdjustsPeakOffset(p) ? p.peakOffset : p.contourFrequency;
    SendRadio(p, ContourLevelCommand(ModelOf(p), static_cast<int>(p.contourState), value));
}
void ContourUp(Panel& p) {
    if (AdjustsPeakOffset(p)) {
        p.peakOffset = std::min(p.peakOffset + kPeakOffsetStep, kPeakOffsetMax);
        SendContour(p);
        SayStep(p, p.peakOffset, p.peakOffset == kPeakOffsetMax, "max");
        return;
    }
    p.contourFrequency = std::min(p.contourFrequency + 100, 3200);
    SendContour(p);
    SayContourFrequency(p);
    if (p.contourFrequency == 3200) Say(p, "max");
}
void ContourDown(Panel& p) {
    if (AdjustsPeakOffset(p)) {
        p.peakOffset = std::max(p.peakOffset - kPeakOffsetStep, 0);
        SendContour(p);
        SayStep(p, p.peakOffset, p.peakOffset == 0, "min");
        return;
    }
    // The lowest contour is 10 Hz where the radio counts in Hz; in 100 Hz steps it is 100.
    const bool hundreds = ModelOf(p).contourForm == ContourForm::TwoDigit;
    p.contourFrequency -= 100;
    if (p.contourFrequency < 100) p.contourFrequency = hundreds ? 100 : 10;
    SendContour(p);
    SayContourFrequency(p);
}

// The configured power is the operator's limit: one key never takes it past that.
int PowerCeiling(const Panel& p) { return std::min(p.txPowerConfigured, kPowerCeiling); }

void PowerUp(Panel& p) {
    p.txPower += 10;
    if (p.txPower == 15) p.txPower = 10;  // from the minimum of 5 the steps are whole tens
    const int ceiling = PowerCeiling(p);
    const bool atCeiling = p.txPower >= ceiling;
    if (atCeiling) p.txPower = ceiling;
    SendTxPower(p);
    SayPower(p);
    if (atCeiling) Say(p, "max");
}

void PowerDown(Panel& p) {
    p.txPower -= 10;
    if (p.txPower < 1) p.txPower = 5;
    SendTxPower(p);
    SayPower(p);
    if (p.txPower == 5) Say(p, "min");
}

void BandUp(Panel& p) {
    StoreVfo(p);
    p.bandIndex += 1;
    if (p.bandIndex == 14) {
        Say(p, "band");
        Say(p, "un");
    }
    p.toneActive = false;
    p.toneText.clear();
    if (p.bandIndex >= 15) p.bandIndex = 1;
    ChangeBand(p);
}

void BandDown(Panel& p) {
    StoreVfo(p);
    p.bandIndex -= 1;
    // Below band 1, and down from general coverage, comes the top band of the coverage.
    if (p.bandIndex <= 0 || p.bandIndex == 13) p.bandIndex = TopBand(p);
    ChangeBand(p);
}

// Sends a width step, then says the new width and, at the ends, "max" or "min".
void SendWidthStep(Panel& p) {
    HoldAndSendWidth(p);
    SayWidthValue(p);
    SayWidthLimit(p);
}

void WidthUp(Panel& p) {
    p.widthWordsMuted = false;
    if (IsSideband(p) && p.widthSetting == 21) p.widthSetting = 20;
    if (IsCw(p) && p.widthSetting > 12) p.widthSetting = 12;
    p.widthSetting += 1;
    // Widths from 11 up need the wide filter. "NA0" alone would ask, not switch.
    if (IsCw(p) && p.widthSetting == 11) SendRadio(p, "NA00");
    SendWidthStep(p);
}

void WidthDown(Panel& p) {
    p.widthWordsMuted = false;
    if (IsSideband(p) && p.widthSetting == 9) p.widthSetting = 10;
    if (IsCw(p) && p.widthSetting < 1) p.widthSetting = 0;
    p.widthSetting -= 1;
    if (IsCw(p) && p.widthSetting == 10) SendRadio(p, "NA01");
    SendWidthStep(p);
}

// Steps of 20 in 255, to the top from 15 below it: scaled to the radio's own range.
void RfGainUp(Panel& p) {
    const int top = ModelOf(p).rfGainMax;
    p.rfGain += RfGainStep(ModelOf(p));
    if (p.rfGain > top - (15 * top + 127) / 255) p.rfGain = top;
    SendRfGainValue(p);
    SayStep(p, p.rfGain, p.rfGain == top, "max");
}

void RfGainDown(Panel& p) {
    const int step = RfGainStep(ModelOf(p));
    p.rfGain -= step;
    if (p.rfGain < step) p.rfGain = 0;
    SendRfGainValue(p);
    SayStep(p, p.rfGain, p.rfGain == 0, "min");
}

void AfGainUp(Panel& p) {
    p.afGain = std::min(p.afGain + 10, 250);
    SendAfGain(p);
    SayStep(p, p.afGain, p.afGain == 250, "max");
}

void AfGainDown(Panel& p) {
    p.afGain = std::max(p.afGain - 10, 0);
    SendAfGain(p);
    SayLevelValue(p, p.afGain);
}

void PreampStage(Panel& p, const char* word, int stage) {
    Say(p, word);
    p.preampLevel = std::min(stage, ModelOf(p).preampStages);
    SetPreamp(p, true);
    SayLevelValue(p, p.preampLevel);
}

void FunctionLevelUp(Panel& p) {
    const RadioModel& model = ModelOf(p);
    bool held = false;
    switch (p.lastFunction) {
        case LevelFunction::Preamp: PreampStage(p, "max", 2); break;
        case LevelFunction::NoiseBlanker:
            if (!NoiseBlankerLevelAvailable(p)) break;
            p.noiseBlankerLevel += 1;
            held = HoldAt(p.noiseBlankerLevel, p.noiseBlankerLevel > 10, 10);
            SendNoiseBlankerLevel(p);
            SayStep(p, p.noiseBlankerLevel, held, "max");
            break;
        case LevelFunction::NoiseReduction:
            p.noiseReductionLevel += 1;
            held = HoldAt(p.noiseReductionLevel, p.noiseReductionLevel > model.noiseReductionLevelAbove,
                          model.noiseReductionLevelMax);
            SendNoiseReductionLevel(p);
            SayStep(p, p.noiseReductionLevel, held, "max");
            break;
        case LevelFunction::Contour: ContourUp(p); break;
        case LevelFunction::Processor:
            p.processorLevel += 10;
            held = HoldAt(p.processorLevel, p.processorLevel > model.processorLevelAbove, model.processorLevelMax);
            SendProcessorLevel(p);
            SayStep(p, p.processorLevel, held, "max");
            break;
        case LevelFunction::None: break;
    }
}

void FunctionLevelDown(Panel& p) {
    bool held = false;
    switch (p.lastFunction) {
        case LevelFunction::Preamp: PreampStage(p, "min", 1); break;
        case LevelFunction::NoiseBlanker:
            if (!NoiseBlankerLevelAvailable(p)) break;
            p.noiseBlankerLevel -= 1;
            held = HoldAt(p.noiseBlankerLevel, p.noiseBlankerLevel < 1, 0);
            SendNoiseBlankerLevel(p);
            SayStep(p, p.noiseBlankerLevel, held, "min");
            break;
        case LevelFunction::NoiseReduction:
            p.noiseReductionLevel -= 1;
            held = HoldAt(p.noiseReductionLevel, p.noiseReductionLevel < 1, 1);
            SendNoiseReductionLevel(p);
            SayStep(p, p.noiseReductionLevel, held, "min");
            break;
        case LevelFunction::Contour: ContourDown(p); break;
        case LevelFunction::Processor:
            p.processorLevel -= 10;
            held = HoldAt(p.processorLevel, p.processorLevel < 1, 0);
            SendProcessorLevel(p);
            SayStep(p, p.processorLevel, held, "min");
            break;
        case LevelFunction::None: break;
    }
}

void KeyerSpeedUp(Panel& p) {
    p.keyerSpeed = std::min(p.keyerSpeed + 1, 60);
    SendKeyerSpeed(p);
    SayKeyerSpeed(p);
    if (p.keyerSpeed == 60) Say(p, "max");
}

void KeyerSpeedDown(Panel& p) {
    p.keyerSpeed = std::max(p.keyerSpeed - 1, 4);
    SendKeyerSpeed(p);
    SayKeyerSpeed(p);
    if (p.keyerSpeed == 4) Say(p, "min");
}

void MicGainUp(Panel& p) {
    p.micGain += 1;
    const bool held = HoldAt(p.micGain, p.micGain > 100, 100);
    p.alcPeak = 0;  // a new gain starts a new ALC peak
    SendMicGain(p);
    SayStep(p, p.micGain, held, "max");
}

void MicGainDown(Panel& p) {
    p.micGain -= 1;
    const bool held = HoldAt(p.micGain, p.micGain < 0, 0);
    SendMicGain(p);
    SayStep(p, p.micGain, held, "min");
}

}  // namespace

void SayLevelValue(Panel& p, int value) { SayNumber(p, value); }

void SayContourFrequency(Panel& p) {
    SayLevelValue(p, p.contourFrequency);
    Say(p, "hz");
}

void SayFunctionLevel(Panel& p) {
    switch (p.lastFunction) {
        case LevelFunction::Preamp: SayLevelValue(p, p.preampLevel); break;
        case LevelFunction::NoiseBlanker: SayLevelValue(p, p.noiseBlankerLevel); break;
        case LevelFunction::NoiseReduction: SayLevelValue(p, p.noiseReductionLevel); break;
        case LevelFunction::Contour:
            if (AdjustsPeakOffset(p))
                SayLevelValue(p, p.peakOffset);
            else
                SayContourFrequency(p);
            break;
        case LevelFunction::Processor: SayLevelValue(p, p.processorLevel); break;
        case LevelFunction::None: break;
    }
}

void LevelUp(Panel& p) {
    switch (p.inputState) {
        case InputState::Idle: p.frequencyHz += IsCw(p) ? 500 : 1000; break;
        case InputState::BandSelection: BandUp(p); break;
        case InputState::Width: WidthUp(p); break;
        case InputState::Power: PowerUp(p); break;
        case InputState::RfGain: RfGainUp(p); break;
        case InputState::AfGain: AfGainUp(p); break;
        case InputState::FunctionLevel: FunctionLevelUp(p); break;
        case InputState::Keyer: KeyerSpeedUp(p); break;
        case InputState::MicGain: MicGainUp(p); break;
        default: break;
    }
}

void LevelDown(Panel& p) {
    switch (p.inputState) {
        case InputState::Idle: p.frequencyHz -= IsCw(p) ? 500 : 1000; break;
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
