#include "functions/levels.h"

#include <algorithm>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "functions/mode_band.h"
#include "functions/receiver.h"
#include "link/cat.h"
#include "speech/say.h"

void SendTxPower(Panel& p) { SendRadio(p, "PC" + ZeroPadded(p.txPower, 3)); }

void SendWidth(Panel& p) {
    const bool announce = p.widthWordsMuted != 1;
    if (p.modeNumber < 3) {
        p.widthSetting = std::clamp(p.widthSetting, 9, 21);
        p.ssbWidth = p.widthSetting;
        if (announce && p.widthSetting == 21) Say(p, "max");
        if (announce && p.widthSetting == 9) Say(p, "min");
    } else if (p.modeNumber == 3) {
        p.widthSetting = std::clamp(p.widthSetting, 1, 12);
        p.cwWidth = p.widthSetting;
        if (announce && p.widthSetting > 11) Say(p, "max");
    }
    if (announce && p.widthSetting == 1) Say(p, "min");
    // The width command differs by model: until the radio has said which it is,
    // the width waits for identification to send it.
    if (p.radioId != 0 || p.connected == 1) SendRadio(p, WidthCommand(ModelOf(p), p.widthSetting));
    p.widthWordsMuted = 0;
}

void SendRfGain(Panel& p) {
    if (p.rfGain < RfGainStep(ModelOf(p))) {
        SendRadio(p, "RG0000");
        Say(p, "min");
        return;
    }
    SendRadio(p, "RG0" + ZeroPadded(p.rfGain, 3));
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

// Holds `value` at `limit` when it went past it; says `word` when it had to.
void HoldAt(Panel& p, int& value, bool past, int limit, const char* word) {
    if (!past) return;
    value = limit;
    Say(p, word);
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
    return p.contourState == 2 && ModelOf(p).contourForm == ContourForm::FourDigit;
}
void SendContour(Panel& p) {
    const int value = AdjustsPeakOffset(p) ? p.peakOffset : p.contourFrequency;
    SendRadio(p, ContourLevelCommand(ModelOf(p), p.contourState, value));
}
void ContourUp(Panel& p) {
    if (AdjustsPeakOffset(p)) {
        p.peakOffset = std::min(p.peakOffset + kPeakOffsetStep, kPeakOffsetMax);
        SendContour(p);
        if (p.peakOffset == kPeakOffsetMax) Say(p, "max");
        return;
    }
    p.contourFrequency = std::min(p.contourFrequency + 100, 3200);
    SendContour(p);
    if (p.contourFrequency == 3200) Say(p, "max");
}
void ContourDown(Panel& p) {
    if (AdjustsPeakOffset(p)) {
        p.peakOffset = std::max(p.peakOffset - kPeakOffsetStep, 0);
        SendContour(p);
        if (p.peakOffset == 0) Say(p, "min");
        return;
    }
    // The lowest contour is 10 Hz where the radio counts in Hz; in 100 Hz steps it is 100.
    const bool hundreds = ModelOf(p).contourForm == ContourForm::TwoDigit;
    p.contourFrequency -= 100;
    if (p.contourFrequency < 100) p.contourFrequency = hundreds ? 100 : 10;
    SendContour(p);
}

// The configured power is the operator's limit: one key never takes it past that.
int PowerCeiling(const Panel& p) { return std::min(p.txPowerConfigured, kPowerCeiling); }

void PowerUp(Panel& p) {
    p.txPower += 10;
    if (p.txPower == 15) p.txPower = 10;  // from the minimum of 5 the steps are whole tens
    const int ceiling = PowerCeiling(p);
    if (p.txPower >= ceiling) {
        p.txPower = ceiling;
        Say(p, "max");
    }
    SendTxPower(p);
}

void PowerDown(Panel& p) {
    p.txPower -= 10;
    if (p.txPower < 1) p.txPower = 5;
    SendTxPower(p);
    if (p.txPower == 5) Say(p, "min");
}

void BandUp(Panel& p) {
    StoreVfo(p);
    p.bandIndex += 1;
    if (p.bandIndex == 14) {
        Say(p, "band");
        Say(p, "un");
    }
    p.toneActive = 0;
    p.toneText = "999";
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

void WidthUp(Panel& p) {
    p.widthWordsMuted = 0;
    if (IsSideband(p) && p.widthSetting == 21) p.widthSetting = 20;
    if (IsCw(p) && p.widthSetting > 12) p.widthSetting = 12;
    p.widthSetting += 1;
    // Widths from 11 up need the wide filter. "NA0" alone would ask, not switch.
    if (IsCw(p) && p.widthSetting == 11) SendRadio(p, "NA00");
    SendWidth(p);
}

void WidthDown(Panel& p) {
    p.widthWordsMuted = 0;
    if (IsSideband(p) && p.widthSetting == 9) p.widthSetting = 10;
    if (IsCw(p) && p.widthSetting < 1) p.widthSetting = 0;
    p.widthSetting -= 1;
    if (IsCw(p) && p.widthSetting == 10) SendRadio(p, "NA01");
    SendWidth(p);
}

// Steps of 20 in 255, to the top from 15 below it: scaled to the radio's own range.
void RfGainUp(Panel& p) {
    const int top = ModelOf(p).rfGainMax;
    p.rfGain += RfGainStep(ModelOf(p));
    if (p.rfGain > top - (15 * top + 127) / 255) p.rfGain = top;
    SendRfGain(p);
    if (p.rfGain == top) Say(p, "max");
}

void RfGainDown(Panel& p) {
    const int step = RfGainStep(ModelOf(p));
    p.rfGain -= step;
    if (p.rfGain < step) p.rfGain = 0;
    SendRfGain(p);
}

void AfGainUp(Panel& p) {
    p.afGain = std::min(p.afGain + 10, 250);
    SendAfGain(p);
    if (p.afGain == 250) Say(p, "max");
}

void AfGainDown(Panel& p) {
    p.afGain = std::max(p.afGain - 10, 0);
    SendAfGain(p);
}

void PreampStage(Panel& p, const char* word, int stage) {
    Say(p, word);
    p.preampLevel = std::min(stage, ModelOf(p).preampStages);
    p.preampOn = 0;  // so that the toggle switches it on at that stage
    TogglePreamp(p);
}

void FunctionLevelUp(Panel& p) {
    const RadioModel& model = ModelOf(p);
    switch (p.lastFunction) {
        case 1: PreampStage(p, "max", 2); break;
        case 2:
            if (!NoiseBlankerLevelAvailable(p)) break;
            p.noiseBlankerLevel += 1;
            HoldAt(p, p.noiseBlankerLevel, p.noiseBlankerLevel > 10, 10, "max");
            SendNoiseBlankerLevel(p);
            break;
        case 3:
            p.noiseReductionLevel += 1;
            HoldAt(p, p.noiseReductionLevel, p.noiseReductionLevel > model.noiseReductionLevelAbove,
                   model.noiseReductionLevelMax, "max");
            SendNoiseReductionLevel(p);
            break;
        case 4: ContourUp(p); break;
        case 5:
            p.processorLevel += 10;
            HoldAt(p, p.processorLevel, p.processorLevel > model.processorLevelAbove, model.processorLevelMax,
                   "max");
            SendProcessorLevel(p);
            break;
        default: break;
    }
}

void FunctionLevelDown(Panel& p) {
    switch (p.lastFunction) {
        case 1: PreampStage(p, "min", 1); break;
        case 2:
            if (!NoiseBlankerLevelAvailable(p)) break;
            p.noiseBlankerLevel -= 1;
            HoldAt(p, p.noiseBlankerLevel, p.noiseBlankerLevel < 1, 0, "min");
            SendNoiseBlankerLevel(p);
            break;
        case 3:
            p.noiseReductionLevel -= 1;
            HoldAt(p, p.noiseReductionLevel, p.noiseReductionLevel < 1, 1, "min");
            SendNoiseReductionLevel(p);
            break;
        case 4: ContourDown(p); break;
        case 5:
            p.processorLevel -= 10;
            HoldAt(p, p.processorLevel, p.processorLevel < 1, 0, "min");
            SendProcessorLevel(p);
            break;
        default: break;
    }
}

void KeyerSpeedUp(Panel& p) {
    p.keyerSpeed = std::min(p.keyerSpeed + 1, 60);
    if (p.keyerSpeed == 60) Say(p, "max");
    SendKeyerSpeed(p);
}

void KeyerSpeedDown(Panel& p) {
    p.keyerSpeed = std::max(p.keyerSpeed - 1, 4);
    if (p.keyerSpeed == 4) Say(p, "min");
    SendKeyerSpeed(p);
}

void MicGainUp(Panel& p) {
    p.micGain += 1;
    HoldAt(p, p.micGain, p.micGain > 100, 100, "max");
    p.alcPeak = 0;  // a new gain starts a new ALC peak
    SendMicGain(p);
}

void MicGainDown(Panel& p) {
    p.micGain -= 1;
    HoldAt(p, p.micGain, p.micGain < 0, 0, "min");
    SendMicGain(p);
}

}  // namespace

void LevelUp(Panel& p) {
    switch (p.inputState) {
        case 0: p.frequencyHz += IsCw(p) ? 500 : 1000; break;
        case 1: BandUp(p); break;
        case 2: WidthUp(p); break;
        case 3: PowerUp(p); break;
        case 4: RfGainUp(p); break;
        case 7: AfGainUp(p); break;
        case 10: FunctionLevelUp(p); break;
        case 11: KeyerSpeedUp(p); break;
        case 12: MicGainUp(p); break;
        default: break;
    }
}

void LevelDown(Panel& p) {
    switch (p.inputState) {
        case 0: p.frequencyHz -= IsCw(p) ? 500 : 1000; break;
        case 1: BandDown(p); break;
        case 2: WidthDown(p); break;
        case 3: PowerDown(p); break;
        case 4: RfGainDown(p); break;
        case 7: AfGainDown(p); break;
        case 10: FunctionLevelDown(p); break;
        case 11: KeyerSpeedDown(p); break;
        case 12: MicGainDown(p); break;
        default: break;
    }
}
