#include "panel/models.h"

#include <algorithm>
#include <array>

#include "panel/panel.h"
#include "panel/text.h"

namespace {

using enum ShiftBand;
using enum ShiftForm;

std::vector<RadioModel> BuildTable() {
    RadioModel base;
    std::vector<RadioModel> table;
    auto add = [&](int id, auto&& customise) {
        RadioModel m = base;
        m.id = id;
        customise(m);
        table.push_back(m);
    };
    auto sixDigitMenu = [](RadioModel& m) {
        m.menuNumberLength = 6;
        m.menuValueOffset = 9;
    };
    auto ft991Family = [](RadioModel& m) {
        m.shiftMenu = {{"EX0800", TenMetres, FirstThree},
                       {"EX0810", SixMetres, FirstThree},
                       {"EX0820", TwoMetres, FirstThree},
                       {"EX083", SeventyCm, FourDigits}};
        m.hasC4fm = true;
    };
    add(570, ft991Family);
    add(670, ft991Family);
    add(650, [](RadioModel& m) {
        m.shiftMenu = {{"EX09040", TenMetres, Whole}};
        m.menuNumberLength = 4;
        m.menuValueOffset = 7;
    });
    add(840, [&](RadioModel& m) {
        sixDigitMenu(m);
        m.ownVfoSwap = true;
        m.unsupported = true;
        m.shiftMenu = {{"EX0103160", TenMetres, FirstThree},
                       {"EX0103170", SixMetres, FirstThree},
                       {"EX010318", TwoMetres, FirstThree},
                       {"EX010319", SeventyCm, FourDigits}};
    });
    add(800, [&](RadioModel& m) {
        sixDigitMenu(m);
        m.shiftMenu = {{"EX0103180", TenMetres, Whole}, {"EX0103190", SixMetres, Whole}};
        m.tunerStartCommand = "AC003";
    });
    add(761, [&](RadioModel& m) {
        sixDigitMenu(m);
        m.shiftMenu = {{"EX0103170", TenMetres, Whole}, {"EX0103180", SixMetres, Whole}};
    });
    for (int id : {681, 682})
        add(id, [&](RadioModel& m) {
            sixDigitMenu(m);
            m.ownVfoSwap = true;
            m.shiftMenu = {{"EX0103150", TenMetres, Whole}, {"EX0103160", SixMetres, Whole}};
        });
    add(362, [](RadioModel& m) {
        m.eightDigitFrequency = true;
        m.shiftMenu = {{"EX810", TenMetres, Whole}, {"EX820", SixMetres, Whole}};
        m.processorQuery = "PR";
        m.processorOnCommand = "PR1";
        m.processorOffCommand = "PR0";
        m.processorLevelMax = 250;
    });
    add(462, [](RadioModel& m) {
        m.eightDigitFrequency = true;
        m.shiftMenu = {{"EX0860", TenMetres, Whole}, {"EX0870", SixMetres, Whole}};
        m.processorQuery = "PR";
    });
    add(251, [](RadioModel& m) {
        m.processorQuery = "PR";
        m.processorOnCommand = "PR1";
        m.processorOffCommand = "PR0";
        m.processorLevelMax = 250;
    });
    add(241, [](RadioModel& m) {
        m.eightDigitFrequency = true;
        m.shiftMenu = {{"EX05000", TenMetres, FirstCharacter}};
        m.hasProcessor = false;
        m.noiseReductionLevelAbove = 10;
        m.noiseReductionLevelMax = 11;
    });
    table.push_back(base);  // id 0: every other radio
    return table;
}

const std::vector<RadioModel>& Table() {
    static const std::vector<RadioModel> table = BuildTable();
    return table;
}

}  // namespace

const RadioModel& ModelOfId(int radioId) {
    const auto& table = Table();
    auto row = std::find_if(table.begin(), table.end(), [&](const RadioModel& m) { return m.id == radioId; });
    return row != table.end() ? *row : table.back();
}

const RadioModel& ModelOf(const Panel& p) { return ModelOfId(p.radioId); }

int RadioIdFromAnswer(const std::string& answer) {
    int at = Find(answer, "ID");
    if (at == 0) return 0;
    int id = WholeNumberOf(Mid(answer, at + 2, 4));
    return id == 310 ? 241 : id;
}
