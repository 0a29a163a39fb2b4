// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/models.h"

#include <algorithm>
#include <array>

#include "panel/panel.h"
#include "panel/text.h"

namespace {

using enum ShiftBand;
using enum ShiftForm;

// Builds a table of per-model radio settings and answers questions from it: which commands to
// send, which bands and ranges apply, how much power is allowed. A row starts as a copy of the
// defaults in RadioModel and overrides what differs, so a default changed there reaches the rows
// that do not set it. Callers turn an "ID" answer into a number, look up the row with ModelOfId or
// ModelOf, and pass it to the command and band functions, which depend on the row and their
// arguments alone. The last row must stay the one for unlisted radios, because the lookup falls
// back on it.
std::vector<RadioModel> BuildTable() {
    RadioModel base;
    std::vector<RadioModel> table;
    // Each row is a fresh copy of base, so what one model sets never leaks into the next.
    auto add = [&](int id, auto&& customise) {
        RadioModel m = base;
        m.id = id;
        customise(m);
        table.push_back(m);
    };
    auto sixDigitMenu = [](RadioModel& m) {
        m.menuNumberLength = 6;
        // Positions count from 1: "EX" and six digits fill 1 to 8, so the value starts at 9. With
        // a three-digit number it starts at 6, with four at 7; change the length and the offset
        // together.
        m.menuValueOffset = 9;
        m.widthCommand = "SH00";  // read as "SH0": the fixed 0 comes back in the answer
    };
    auto hundredWatts = [](RadioModel& m) { m.maxPowerWatts = 100; };
    auto ft991Family = [&](RadioModel& m) {
        hundredWatts(m);
        // PowerLimitWatts uses this from band 12 up: 50 W on 2 m and 70 cm, 100 W below.
        m.vhfPowerWatts = 50;
        m.receivesAirAndUhfOnly = true;
        m.attenuatorDb = {12};
        // The prefixes ending in an extra 0 supply the first of four value digits and the
        // configured text the other three; "EX083" has no such 0, so its text is padded to four.
        m.shiftMenu = {{"EX0800", TenMetres, FirstThree},
                       {"EX0810", SixMetres, FirstThree},
                       {"EX0820", TwoMetres, FirstThree},
                       {"EX083", SeventyCm, PaddedToFour}};
        m.hasC4fm = true;
        m.hasVfoSelect = false;
        m.dcsMenu = true;
    };
    // The older HF radios: 2-digit tone numbers, no DCS, no zero-in.
    auto olderHf = [](RadioModel& m) {  // the 200 W ones among them keep the default
        m.toneForm = ToneForm::TwoDigit;
        m.hasZeroIn = false;
    };
    // Bands up to 6 m: no 2 m and no 70 cm; general coverage to 56 MHz.
    auto hfAndSixMetres = [](RadioModel& m) {
        m.topBand = 11;
        m.topFrequencyHz = 56000000;
    };
    // The newer HF radios receive to 75 MHz (4 m on some).
    auto toFourMetres = [](RadioModel& m) { m.topFrequencyHz = 75000000; };
    // The processor switched as "PR1"/"PR0" and answered "PR" and the digit.
    auto shortProcessor = [](RadioModel& m) {
        m.processorQuery = "PR";
        m.processorOnCommand = "PR1";
        m.processorOffCommand = "PR0";
        m.processorLevelMax = 250;
        // The threshold lies one below the cap: 249 is still accepted, 250 and above count as too
        // high and become 250.
        m.processorLevelAbove = 249;
    };
    add(570, ft991Family);
    add(670, ft991Family);
    add(650, [&](RadioModel& m) {
        hundredWatts(m);
        m.shiftMenu = {{"EX09040", TenMetres, Whole}};
        m.menuNumberLength = 4;
        m.menuValueOffset = 7;
        m.hasVfoSelect = false;
        m.widthCommand = "SH01";  // the width switched on; read as "SH0"
        m.splitOnCommand = "ST1";
        m.splitOffCommand = "ST0";
        // The query goes with the two commands above: this model's split is switched and read
        // through "ST", so the default "FT" would ask about something else.
        m.splitQuery = "ST";
        m.preampStages = 1;
        m.preampDb = {10};
        m.attenuatorDb = {12};
        m.rfGainMax = 30;
        m.squelchMax = 100;
        hfAndSixMetres(m);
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
        hundredWatts(m);
        m.shiftMenu = {{"EX0103180", TenMetres, Whole}, {"EX0103190", SixMetres, Whole}};
        m.tunerStartCommand = "AC003";
        m.splitOnCommand = "FT1";
        m.splitOffCommand = "FT0";
        hfAndSixMetres(m);
        // Must follow hfAndSixMetres: both set topFrequencyHz, and in the other order the limit
        // would fall back to 56 MHz.
        toFourMetres(m);
    });
    add(761, [&](RadioModel& m) {
        sixDigitMenu(m);
        hundredWatts(m);
        m.shiftMenu = {{"EX0103170", TenMetres, Whole}, {"EX0103180", SixMetres, Whole}};
        hfAndSixMetres(m);
        toFourMetres(m);
    });
    for (int id : {681, 682})
        add(id, [&](RadioModel& m) {
            sixDigitMenu(m);
            // The lambda runs inside add, before the loop moves on, so the captured id is still
            // this row's.
            if (id == 681) hundredWatts(m);  // the 682 is the 200 W one
            m.ownVfoSwap = true;
            m.shiftMenu = {{"EX0103150", TenMetres, Whole}, {"EX0103160", SixMetres, Whole}};
            // The transmitting side: "FT0" main, "FT1" sub; there is no "FT2"/"FT3".
            m.splitOnCommand = "FT1";
            m.splitOffCommand = "FT0";
            hfAndSixMetres(m);
            toFourMetres(m);
        });
    add(362, [&](RadioModel& m) {
        olderHf(m);
        hfAndSixMetres(m);
        shortProcessor(m);
        m.contourForm = ContourForm::TwoDigit;
        m.frequencyDigits = 8;
        m.shiftMenu = {{"EX810", TenMetres, Whole}, {"EX820", SixMetres, Whole}};
    });
    add(462, [&](RadioModel& m) {
        olderHf(m);
        hundredWatts(m);
        hfAndSixMetres(m);
        m.contourForm = ContourForm::TwoDigit;
        m.frequencyDigits = 8;
        m.shiftMenu = {{"EX0860", TenMetres, Whole}, {"EX0870", SixMetres, Whole}};
        // Switched with "PR01"/"PR00", so it answers "PR0" and the digit.
    });
    // The FTDX3000's sibling: its forms, without programmed repeater shifts.
    add(583, [&](RadioModel& m) {
        olderHf(m);
        hundredWatts(m);
        hfAndSixMetres(m);
        m.contourForm = ContourForm::TwoDigit;
        m.frequencyDigits = 8;
    });
    add(251, [&](RadioModel& m) {
        olderHf(m);
        hfAndSixMetres(m);
        shortProcessor(m);
        m.frequencyDigits = 8;
        m.contourForm = ContourForm::TwoDigit;
    });
    // Of the FT-2000's generation: two-digit contour, the short processor form.
    add(310, [&](RadioModel& m) {
        olderHf(m);
        hundredWatts(m);
        hfAndSixMetres(m);
        shortProcessor(m);
        m.frequencyDigits = 8;
        m.contourForm = ContourForm::TwoDigit;
        m.noiseReductionLevelAbove = 10;
        m.noiseReductionLevelMax = 11;
    });
    add(241, [&](RadioModel& m) {
        olderHf(m);
        hundredWatts(m);
        hfAndSixMetres(m);
        m.splitOnCommand = "FT1";
        m.splitOffCommand = "FT0";
        m.preampStages = 1;
        m.preampDb = {10};
        m.attenuatorDb = {12};
        m.ifShiftMaxHz = 1000;
        m.frequencyDigits = 8;
        m.shiftMenu = {{"EX05000", TenMetres, FirstCharacter}};
        m.hasProcessor = false;
        m.noiseReductionLevelAbove = 10;
        m.noiseReductionLevelMax = 11;
        m.hasAutoNotch = false;
        m.hasNoiseBlankerLevel = false;
        m.hasNarrowFm = false;
        // The digits are not consecutive: 2 is skipped, so a step's code cannot be worked out from
        // its place in the list.
        m.agcCycle = {{1, "fast"}, {3, "slow"}, {4, "auto"}};
    });
    // Changed after the last add, so the listed models keep known = true and this row alone gets
    // false.
    base.known = false;
    table.push_back(base);  // id 0: every other radio
    return table;
}

// Built on the first call and never changed afterwards, so references to its rows stay valid while
// the program runs.
const std::vector<RadioModel>& Table() {
    static const std::vector<RadioModel> table = BuildTable();
    return table;
}

}  // namespace

// An ID without a row, such as 999, gets the last row; 0 finds that same row by its own id.
const RadioModel& ModelOfId(int radioId) {
    const auto& table = Table();
    auto row = std::find_if(table.begin(), table.end(), [&](const RadioModel& m) { return m.id == radioId; });
    return row != table.end() ? *row : table.back();
}

// The port's own model goes before the identified ID. That reference is to the object PortModel
// points at, not to a table row, so the table does not keep it alive.
const RadioModel& ModelOf(const Panel& p) {
    // A radio behind Hamlib is described by what Hamlib says it can do.
    if (const RadioModel* own = p.io.ports ? p.io.ports->PortModel(p.config.comPort) : nullptr) return *own;
    return ModelOfId(p.link.radioId);
}

// Find counts from 1 and gives 0 for no match. Without "ID" the result is 0, which ModelOfId turns
// into the row for unlisted radios.
int RadioIdFromAnswer(const std::string& answer) {
    int at = Find(answer, "ID");
    if (at == 0) return 0;
    return WholeNumberOf(Mid(answer, at + 2, 4));
}

// A digit count of 0 in the link means none has been learnt yet, and the table's value (8 or 9)
// stands in.
int FrequencyDigitsOf(const Panel& p) {
    return p.link.frequencyDigits > 0 ? p.link.frequencyDigits : ModelOf(p).frequencyDigits;
}

int TopFrequencyHz(const RadioModel& model) { return model.topFrequencyHz; }

// Both limits are inside: with a top of 56 MHz, 56000000 passes and 56000001 does not.
bool InCoverage(const RadioModel& model, long long hz) { return hz >= kLowestFrequencyHz && hz <= TopFrequencyHz(model); }

// Step 5 gives "SH005" with the default prefix, "SH0005" with "SH00" and "SH0105" with "SH01".
std::string WidthCommand(const RadioModel& model, int widthSetting) {
    return model.widthCommand + ZeroPadded(widthSetting, 2);
}

// In the four-digit form contour and audio peak have separate switches, so the one not wanted goes
// off before the other comes on; keep the commands in order. A state other than 1 or 2 switches
// both off. The two-digit form needs one command: state 2 gives "CO0002".
std::vector<std::string> ContourSwitchCommands(const RadioModel& model, int contourState) {
    if (model.contourForm == ContourForm::TwoDigit) return {"CO00" + ZeroPadded(contourState, 2)};
    switch (contourState) {
        case 1: return {"CO020000", "CO000001"};
        case 2: return {"CO000000", "CO020001"};
        default: return {"CO000000", "CO020000"};
    }
}

// The frequency goes first, then the switching off. 1200 Hz is "12" in the two-digit form, which
// counts in hundreds, and "1200" in the other.
std::vector<std::string> ContourResetCommands(const RadioModel& model) {
    if (model.contourForm == ContourForm::TwoDigit) return {"CO0112", "CO0000"};
    return {"CO011200", "CO000000", "CO020000"};
}

std::string ContourLevelCommand(const RadioModel& model, int contourState, int value) {
    // The division drops the remainder: 1250 Hz is sent as "12", the same as 1200 Hz.
    if (model.contourForm == ContourForm::TwoDigit) return "CO01" + ZeroPadded(value / 100, 2);
    return contourState == 2 ? "CO03" + ZeroPadded(value, 4) : "CO01" + ZeroPadded(value, 4);
}

// Tone 8 becomes "CN008" in the two-digit form and "CN00008" in the three-digit one.
std::string CtcssToneCommand(const RadioModel& model, int toneNumber) {
    if (model.toneForm == ToneForm::TwoDigit) return "CN0" + ZeroPadded(toneNumber, 2);
    return "CN00" + ZeroPadded(toneNumber, 3);
}

bool HasDcs(const RadioModel& model) { return model.toneForm == ToneForm::ThreeDigit; }

namespace {

// The amateur bands of the band-stack table (IARU region 1 and 2 edges together), 160 m to 70 cm.
constexpr std::array<TransmitBand, 13> kAmateurBands = {{
    {1800000, 2000000, 1},     {3500000, 4000000, 2},     {5351500, 5366500, 3},
    {7000000, 7300000, 4},     {10100000, 10150000, 5},   {14000000, 14350000, 6},
    {18068000, 18168000, 7},   {21000000, 21450000, 8},   {24890000, 24990000, 9},
    {28000000, 29700000, 10},  {50000000, 54000000, 11},  {144000000, 148000000, 12},
    {430000000, 450000000, 13},
}};

}  // namespace

// Keeps the table's order, lowest band first. A top band of 11 ends the list with 6 m; 13 gives
// the whole table.
std::vector<TransmitBand> TransmitBandsOf(const RadioModel& model) {
    std::vector<TransmitBand> bands;
    for (const TransmitBand& band : kAmateurBands)
        if (band.band <= model.topBand) bands.push_back(band);
    return bands;
}

std::vector<std::pair<long long, long long>> ReceiveRangesOf(const RadioModel& model) {
    if (!model.receivesAirAndUhfOnly) return {{kLowestFrequencyHz, model.topFrequencyHz}};
    // The gaps between these ranges are what the radio does not receive; the last one ends at the
    // model's own top frequency.
    return {{kLowestFrequencyHz, 56000000}, {118000000, 164000000}, {420000000, model.topFrequencyHz}};
}

// Bands 12 and 13 are 2 m and 70 cm. A vhfPowerWatts of 0 means no separate limit, so
// maxPowerWatts holds there too.
int PowerLimitWatts(const RadioModel& model, int band) {
    const bool vhf = band >= 12;
    return vhf && model.vhfPowerWatts > 0 ? model.vhfPowerWatts : model.maxPowerWatts;
}
