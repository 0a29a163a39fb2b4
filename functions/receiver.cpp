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
        p.lastFunction = LevelFunction::Preamp;
        Say(p, "on");
        // A radio with one amplifier stage has no "PA02".
        const int stage = std::min(p.preampLevel >= 2 ? 2 : 1, ModelOf(p).preampStages);
        command = "PA0" + std::to_string(stage);
        p.preampOn = true;
    } else {
        Say(p, "off");
        command = "PA00";
        p.preampOn = false;
        p.preampLevel = 0;
        if (p.lastFunction == LevelFunction::Preamp) p.lastFunction = LevelFunction::None;
    }
    SendRadio(p, command);
    PrintStatusList(p);
}

void TogglePreamp(Panel& p) { SetPreamp(p, !p.preampOn); }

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

void SetNoiseBlankerLevel(Panel& p, int level) { p.noiseBlankerLevel = level; }
void SetNoiseReductionLevel(Panel& p, int level) { p.noiseReductionLevel = level; }
void SetProcessorLevel(Panel& p, int level) { p.processorLevel = level; }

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
    if (p.bandIndex > 11) {  // 2 m, 70 cm and general coverage have no attenuator
        Say(p, "at");
        Say(p, "na");
        return;
    }
    ToggleSwitch(p, "at", p.attenuatorOn, "RA01", "RA00");
}

void ToggleNoiseBlanker(Panel& p) {
    Say(p, "nb");
    std::string command;
    if (!p.noiseBlankerOn) {
        command = "NB01";
        Say(p, "on");
        p.noiseBlankerOn = true;
        p.lastFunction = LevelFunction::NoiseBlanker;
    } else {
        command = "NB00";
        Say(p, "off");
        p.noiseBlankerOn = false;
        if (p.lastFunction == LevelFunction::NoiseBlanker) p.lastFunction = LevelFunction::None;
    }
    SendRadio(p, command);
    // The status list follows with the next frequency answer.
    if (p.noiseBlankerOn && ModelOf(p).hasNoiseBlankerLevel) ReadLevelBack(p, "NL0", 3, SetNoiseBlankerLevel);
}

void ToggleNoiseReduction(Panel& p) {
    // A state the radio did not report is no reason to refuse the operator: the
    // key switches noise reduction on, as asked.
    Say(p, "nr");
    std::string command;
    if (p.noiseReductionState != true) {
        command = "NR01";
        p.noiseReductionState = true;
        p.lastFunction = LevelFunction::NoiseReduction;
        Say(p, "on");
    } else {
        command = "NR00";
        if (p.lastFunction == LevelFunction::NoiseReduction) p.lastFunction = LevelFunction::None;
        Say(p, "off");
        p.noiseReductionState = false;
    }
    SendRadio(p, command);
    if (p.noiseReductionState == true) ReadLevelBack(p, "RL0", 3, SetNoiseReductionLevel);
    PrintStatusList(p);
}

void ToggleProcessor(Panel& p) {
    const RadioModel& model = ModelOf(p);
    if (!model.hasProcessor) return;
    Say(p, "spc");
    std::string command;
    if (!p.processorOn) {
        Say(p, "on");
        command = model.processorOnCommand;
        p.lastFunction = LevelFunction::Processor;
    } else {
        Say(p, "off");
        command = model.processorOffCommand;
        p.lastFunction = LevelFunction::None;
    }
    SendRadio(p, command);
    p.processorOn = !p.processorOn;
    if (p.processorOn) {
        ReadLevelBack(p, "PL", 2, SetProcessorLevel);
        PrintStatusList(p);
    }
}

void ToggleBreakIn(Panel& p) { ToggleSwitch(p, "bkin", p.breakInOn, "BI1", "BI0"); }

void ToggleVox(Panel& p) { ToggleSwitch(p, "vox", p.voxOn, "VX1", "VX0"); }
