// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/receiver.h"

#include <algorithm>
#include <functional>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "functions/key_reads.h"
#include "link/cat.h"
#include "speech/display.h"
#include "speech/say.h"

void SetPreamp(Panel& p, bool on) {
    Say(p, "preamp");
    std::string command;
    if (on) {
        p.keys.lastFunction = LevelFunction::Preamp;
        Say(p, "on");
        // A radio with one amplifier stage has no "PA02".
        const int stage = std::min(p.settings.preampLevel >= 2 ? 2 : 1, ModelOf(p).preampStages);
        command = "PA0" + std::to_string(stage);
        p.settings.preampOn = true;
    } else {
        Say(p, "off");
        command = "PA00";
        p.settings.preampOn = false;
        p.settings.preampLevel = 0;
        if (p.keys.lastFunction == LevelFunction::Preamp) p.keys.lastFunction = LevelFunction::None;
    }
    SendRadio(p, command);
    PrintStatusList(p);
}

void TogglePreamp(Panel& p) { SetPreamp(p, !p.settings.preampOn); }

namespace {

using LevelSetter = void (*)(Panel&, int level);

// Reads a level back after switching a function on; the level is set when the
// answer comes. The answer's letters may sit anywhere in what arrived; without
// them the level keeps its old value.
void ReadLevelBack(Panel& p, const std::string& query, int offset, LevelSetter setLevel) {
    const std::string letters = query.substr(0, 2);
    AskRadioForKey(p, query, [letters, offset, setLevel](Panel& panel, const std::string& answer) {
        const int at = Find(answer, letters);
        if (at > 0) setLevel(panel, WholeNumberOf(Mid(answer, at + offset, 3)));
    });
}

void SetNoiseBlankerLevel(Panel& p, int level) { p.settings.noiseBlankerLevel = level; }
void SetNoiseReductionLevel(Panel& p, int level) { p.settings.noiseReductionLevel = level; }
void SetProcessorLevel(Panel& p, int level) { p.settings.processorLevel = level; }

// One of the plain switches: says its name and the new state, sends it and shows it.
void ToggleSwitch(Panel& p, const char* name, bool& flag, const char* onCommand, const char* offCommand) {
    Say(p, name);
    flag = !flag;
    Say(p, flag ? "on" : "off");
    SendRadio(p, flag ? onCommand : offCommand);
    PrintStatusList(p);
}

}  // namespace

void ToggleAttenuator(Panel& p) {
    if (p.tuning.bandIndex > 11) {  // 2 m, 70 cm and general coverage have no attenuator
        Say(p, "at");
        Say(p, "na");
        return;
    }
    ToggleSwitch(p, "at", p.settings.attenuatorOn, "RA01", "RA00");
}

void ToggleNoiseBlanker(Panel& p) {
    Say(p, "nb");
    std::string command;
    if (!p.settings.noiseBlankerOn) {
        command = "NB01";
        Say(p, "on");
        p.settings.noiseBlankerOn = true;
        p.keys.lastFunction = LevelFunction::NoiseBlanker;
    } else {
        command = "NB00";
        Say(p, "off");
        p.settings.noiseBlankerOn = false;
        if (p.keys.lastFunction == LevelFunction::NoiseBlanker) p.keys.lastFunction = LevelFunction::None;
    }
    SendRadio(p, command);
    // The status list follows with the next frequency answer.
    if (p.settings.noiseBlankerOn && ModelOf(p).hasNoiseBlankerLevel) ReadLevelBack(p, "NL0", 3, SetNoiseBlankerLevel);
}

void ToggleNoiseReduction(Panel& p) {
    // A state the radio did not report is no reason to refuse the operator: the
    // key switches noise reduction on, as asked.
    Say(p, "nr");
    std::string command;
    if (p.settings.noiseReductionState != true) {
        command = "NR01";
        p.settings.noiseReductionState = true;
        p.keys.lastFunction = LevelFunction::NoiseReduction;
        Say(p, "on");
    } else {
        command = "NR00";
        if (p.keys.lastFunction == LevelFunction::NoiseReduction) p.keys.lastFunction = LevelFunction::None;
        Say(p, "off");
        p.settings.noiseReductionState = false;
    }
    SendRadio(p, command);
    if (p.settings.noiseReductionState == true) ReadLevelBack(p, "RL0", 3, SetNoiseReductionLevel);
    PrintStatusList(p);
}

void ToggleProcessor(Panel& p) {
    const RadioModel& model = ModelOf(p);
    if (!model.hasProcessor) return;
    Say(p, "spc");
    std::string command;
    if (!p.settings.processorOn) {
        Say(p, "on");
        command = model.processorOnCommand;
        p.keys.lastFunction = LevelFunction::Processor;
    } else {
        Say(p, "off");
        command = model.processorOffCommand;
        p.keys.lastFunction = LevelFunction::None;
    }
    SendRadio(p, command);
    p.settings.processorOn = !p.settings.processorOn;
    if (p.settings.processorOn) {
        ReadLevelBack(p, "PL", 2, SetProcessorLevel);
        PrintStatusList(p);
    }
}

void ToggleBreakIn(Panel& p) { ToggleSwitch(p, "bkin", p.settings.breakInOn, "BI1", "BI0"); }

void ToggleVox(Panel& p) { ToggleSwitch(p, "vox", p.settings.voxOn, "VX1", "VX0"); }
