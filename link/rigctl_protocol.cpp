// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rigctl_protocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "panel/models.h"
#include "panel/text.h"

namespace {

using enum RigctlCommand;

// Turns lines of Hamlib's rigctl network protocol into CAT commands for the radio, and the radio's
// answers back into reply text, without doing any input or output itself. A line is parsed into a
// request, and planning then gives either a finished answer or a list of CAT steps. When there are
// steps, their answers go to the finishing functions with the same request and context, and the
// result is formatted as plain or extended text. Planning and finishing must agree: the order of
// the steps fixes where finishing looks for an answer, and a setting's read-back must stay last.
// One command table serves both parsing and formatting, and the passband tables serve width
// conversion and the capability dump.
struct CommandName {
    char letter;           // 0: only the long name
    std::string_view name; // the long name, without its "\"
    RigctlCommand command;
    std::vector<std::string_view> keys;  // the names of the values an extended answer carries
    bool bare = false;     // its extended answer is the keyed value alone, as Hamlib's daemon sends it
};

// The table is a function-local static, so the entry pointers that FindCommand and EntryOf hand
// out stay valid after they return. Both quit letters share one command; a lookup by command finds
// the first of them.
const std::vector<CommandName>& CommandNames() {
    static const std::vector<CommandName> names = {
        {'F', "set_freq", SetFreq, {}},
        {'f', "get_freq", GetFreq, {"Frequency"}},
        {'M', "set_mode", SetMode, {}},
        {'m', "get_mode", GetMode, {"Mode", "Passband"}},
        {'V', "set_vfo", SetVfo, {}},
        {'v', "get_vfo", GetVfo, {"VFO"}},
        {'T', "set_ptt", SetPtt, {}},
        {'t', "get_ptt", GetPtt, {"PTT"}},
        {'S', "set_split_vfo", SetSplitVfo, {}},
        {'s', "get_split_vfo", GetSplitVfo, {"Split", "TX VFO"}},
        {'I', "set_split_freq", SetSplitFreq, {}},
        {'i', "get_split_freq", GetSplitFreq, {"TX Frequency"}},
        {'L', "set_level", SetLevel, {}},
        {'l', "get_level", GetLevel, {}},  // the value follows the echoed level name unkeyed
        {0, "get_powerstat", GetPowerstat, {"Power Status"}},
        {0, "get_lock_mode", GetLockMode, {"Locked"}},
        {0, "chk_vfo", CheckVfo, {"ChkVFO"}, true},
        {0, "dump_state", DumpState, {}},
        {0, "get_vfo_info", GetVfoInfo, {"Freq", "Mode", "Width", "Split", "SatMode"}},
        {'q', "quit", Quit, {}},
        {'Q', "quit", Quit, {}},
    };
    return names;
}

const CommandName* FindCommand(std::string_view word) {
    for (const CommandName& entry : CommandNames()) {
        // A one-character word is compared as a letter, with its case: "F" sets the frequency and
        // "f" reads it. The test for letter 0 keeps entries that have just a long name out of this
        // match.
        const bool byLetter = word.size() == 1 && entry.letter != 0 && word[0] == entry.letter;
        // A long name counts only with its backslash, so "\get_freq" is found and "get_freq" is
        // not.
        if (byLetter || (word.size() > 1 && word[0] == '\\' && word.substr(1) == entry.name)) return &entry;
    }
    return nullptr;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(" \t\r", at);
        // Trailing blanks leave nothing more to find; stopping here keeps an empty word out of the
        // list.
        if (at == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t\r", at);
        if (end == std::string_view::npos) end = text.size();
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The punctuation that asks for the extended protocol, and the separator it gives.
char SeparatorOf(char first) {
    // The plus sign asks for one value per line, while the other three marks become the separator
    // themselves. A result of 0 means the plain protocol, and both the parser and the formatter
    // test for it.
    if (first == '+') return '\n';
    if (first == ';' || first == '|' || first == ',') return first;
    return 0;
}

// --- numbers -------------------------------------------------------------------

// A whole number of Hz from a decimal text such as "14074000" or "14074000.000000".
bool ReadHz(const std::string& text, long long& hz) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "14074000x" fails because parsing stops before the end. The
    // finite test is needed because from_chars also accepts "inf" and "nan", which have no whole
    // number of Hz.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    hz = std::llround(value);
    return true;
}

// Parsing must consume the whole text, so "2400.0" and an empty text fail. The value may already
// be overwritten when the trailing text is refused, so callers must look at the result first.
// Negative numbers pass; callers check the range.
bool ReadInt(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadFraction(const std::string& text, double& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both ends of the range are allowed. A NaN fails here too, because its comparisons are false.
    return error == std::errc() && end == text.data() + text.size() && value >= 0.0 && value <= 1.0;
}

std::string FixedSix(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// --- the radio's answers --------------------------------------------------------

// The digits after `letters` in an answer, up to its ";"; "" when it is not such an answer.
std::string DigitsAfter(const std::string& answer, const std::string& letters) {
    // The two extra characters are at least one digit and the closing semicolon. With letters
    // "FA", the answer "FA014074000;" gives "014074000", while "FA;" and the refusal "?;" give an
    // empty text. Leading zeros are kept because callers check the number of digits.
    if (!StartsWith(answer, letters) || answer.size() < letters.size() + 2 || answer.back() != ';') return "";
    std::string digits = answer.substr(letters.size(), answer.size() - letters.size() - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return "";
    return digits;
}

// A positive digit count in the context takes precedence over the model's own. Planning a
// frequency and confirming it both come through here, so the context must keep the same count
// between the two or the read-back will not match.
int FrequencyDigits(const RigctlContext& context) {
    return context.frequencyDigits > 0 ? context.frequencyDigits : context.model->frequencyDigits;
}

// The panel receives on VFO A; the transmit frequency of a split is VFO B's.
std::string FrequencyLetters(bool transmitVfo) { return transmitVfo ? "FB" : "FA"; }

bool InRange(const RadioModel& model, long long hz) { return InCoverage(model, hz); }

// --- modes and passbands ---------------------------------------------------------

struct ModeWord {
    char code;              // the radio's mode code
    std::string_view word;  // Hamlib's word for it
};

// The radio's mode codes and Hamlib's words; a word listed twice is set by its first
// code. C4FM is read but not set: the digital voice mode is the operator's choice.
constexpr std::array<ModeWord, 14> kModeWords = {{
    {'1', "LSB"}, {'2', "USB"}, {'3', "CW"}, {'4', "FM"}, {'5', "AM"}, {'6', "RTTY"}, {'7', "CWR"},
    {'8', "PKTLSB"}, {'9', "RTTYR"}, {'A', "PKTFM"}, {'B', "FMN"}, {'C', "PKTUSB"}, {'D', "AM"}, {'E', "C4FM"},
}};

bool IsSidebandCode(char code) { return code == '1' || code == '2' || code == '8' || code == 'C'; }
bool IsCwCode(char code) { return code == '3' || code == '7'; }

// The width steps the panel's width keys use, in Hz: sideband 9..21, CW 1..12.
constexpr std::array<int, 13> kSidebandPassbands = {1800, 1950, 2100, 2200, 2300, 2400, 2500,
                                                    2600, 2700, 2800, 2900, 3000, 3200};
// A step number minus this first step is the index into the table. Step 14 is index 5, which is
// 2400 Hz. Changing the table's start without changing this constant shifts every sideband width.
constexpr int kFirstSidebandStep = 9;
// CW steps begin at 1, so step 10 is index 9, which is 500 Hz. The values must stay in ascending
// order, here and in the sideband table, because WidthStepOfPassband searches them with a binary
// search.
constexpr std::array<int, 12> kCwPassbands = {50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 800, 1200};
constexpr int kFirstCwStep = 1;

// --- levels ---------------------------------------------------------------------

enum class Level { Strength, RfPower, Swr, Af, Rf, None };

// The match is exact and depends on case. Planning turns None into a "not implemented" failure, so
// a level added here also needs its cases in LevelQuery and LevelValue, and in LevelSetting if it
// can be set.
Level LevelOf(const std::string& word) {
    if (word == "STRENGTH") return Level::Strength;
    if (word == "RFPOWER") return Level::RfPower;
    if (word == "SWR") return Level::Swr;
    if (word == "AF") return Level::Af;
    if (word == "RF") return Level::Rf;
    return Level::None;
}

// The CAT query of a level and its answer letters.
std::string LevelQuery(Level level) {
    // The same text is sent as the query and expected at the front of the answer, which lets
    // FinishLevel strip it with DigitsAfter. The trailing digit is part of the prefix: "SM0121;"
    // must give 121, not 0121.
    switch (level) {
        case Level::Strength: return "SM0";
        case Level::RfPower: return "PC";
        case Level::Swr: return "RM6";
        case Level::Af: return "AG0";
        case Level::Rf: return "RG0";
        case Level::None: break;
    }
    return "";
}

// The S-meter's 0-255 as dB over S9: S9 is 121, S0 is 0 (-54 dB), 255 is S9+60 dB.
int StrengthDb(int raw) {
    constexpr int kS9 = 121;
    // Multiplying before dividing keeps the precision in whole numbers: a raw 60 gives -54 + 3240
    // / 121 = -54 + 26 = -28 dB. Dividing first would give 0 for any raw value below S9.
    if (raw < kS9) return -54 + raw * 54 / kS9;
    // The upper part of the scale has its own slope, 60 dB over 134 raw steps. A raw 188 gives 67
    // * 60 / 134 = 30 dB over S9.
    return (raw - kS9) * 60 / (255 - kS9);
}

// The SWR meter's 0-255 as a ratio, along the radio's scale marks.
double SwrRatio(int raw) {
    constexpr std::array<std::pair<int, double>, 6> kMarks = {{{0, 1.0}, {26, 1.2}, {52, 1.5}, {89, 2.0},
                                                               {126, 3.0}, {255, 10.0}}};
    // Finds the first mark at or above the reading and interpolates from the mark before it. A raw
    // 39 lies halfway between 26 and 52, so the ratio is 1.2 + 0.3 * 13 / 26 = 1.35. Starting at 1
    // guarantees that there is a lower mark.
    for (std::size_t i = 1; i < kMarks.size(); ++i) {
        auto [rawHigh, high] = kMarks[i];
        auto [rawLow, low] = kMarks[i - 1];
        if (raw <= rawHigh) return low + (high - low) * (raw - rawLow) / (rawHigh - rawLow);
    }
    // Reached for a reading above the last mark; the ratio stays at 10.
    return kMarks.back().second;
}

std::string LevelValue(Level level, int raw, const RadioModel& model) {
    switch (level) {
        case Level::Strength: return std::to_string(StrengthDb(raw));
        // The raw value is taken as watts, so 50 on a model with a maximum of 100 gives
        // "0.500000". The cap keeps the fraction within the 0 to 1 range when the answer exceeds
        // the model's maximum.
        case Level::RfPower: return FixedSix(std::min(1.0, static_cast<double>(raw) / model.maxPowerWatts));
        case Level::Swr: return FixedSix(SwrRatio(raw));
        case Level::Af:
        case Level::Rf: return FixedSix(raw / 255.0);
        case Level::None: break;
    }
    return "";
}

// The CAT command that sets a level to a fraction of its range; "" for a level that cannot be set.
std::string LevelSetting(Level level, double fraction, const RadioModel& model) {
    switch (level) {
        case Level::RfPower: {
            // Five watts is the lowest setting sent, so a fraction of 0 becomes "PC005" and not
            // zero power. The same floor appears in the dump as kLowestPowerMw.
            const int watts = std::max(5, static_cast<int>(std::lround(fraction * model.maxPowerWatts)));
            return "PC" + ZeroPadded(watts, 3);
        }
        // Rounded to the nearest step: 0.5 * 255 = 127.5 becomes 128, and the command is "AG0128".
        // Truncating would make a level read from the radio and written back drift downward.
        case Level::Af: return "AG0" + ZeroPadded(static_cast<int>(std::lround(fraction * 255)), 3);
        case Level::Rf: return "RG0" + ZeroPadded(static_cast<int>(std::lround(fraction * 255)), 3);
        // The meters, STRENGTH and SWR, end here. PlanSetLevel takes the empty text as a refusal.
        default: return "";
    }
}

// --- planning -------------------------------------------------------------------

RigctlPlan Answer(std::vector<std::string> values, int code = kRigctlOk) {
    // Sets the answered flag and leaves the steps empty, so the plan is complete without asking
    // the radio. Steps builds the opposite kind, with CAT work still to do.
    RigctlPlan plan;
    plan.answered = true;
    plan.values = std::move(values);
    plan.code = code;
    return plan;
}

// A failure is also a finished answer, one with no values. A request refused in planning therefore
// sends nothing to the radio.
RigctlPlan Fail(int code) { return Answer({}, code); }

RigctlPlan Steps(std::vector<CatStep> steps) {
    RigctlPlan plan;
    plan.steps = std::move(steps);
    return plan;
}

bool IsVfoWord(const std::string& word) { return word == "VFOA" || word == "VFOB" || word == "currVFO"; }

// Clients in Hamlib's VFO mode put a VFO in front of the arguments; this endpoint
// works on the panel's VFO, so such a word is skipped.
std::vector<std::string> WithoutLeadingVfo(std::vector<std::string> args, std::size_t wanted) {
    // The word is dropped only when there are more arguments than the command needs. "VFOA
    // 14074000" for set_freq loses its VFO, but the single "VFOA" of set_vfo is the argument
    // itself and stays.
    if (args.size() > wanted && IsVfoWord(args.front())) args.erase(args.begin());
    return args;
}

std::size_t ArgumentsOf(RigctlCommand command) {
    // This is the least number of arguments, and it also routes the request: PlanRigctlRequest
    // sends commands with 0 to PlanQuery and the rest to PlanWithArguments. A new command with
    // arguments needs an entry here to reach the right one.
    switch (command) {
        case SetFreq: case SetVfo: case SetPtt: case SetSplitFreq: case GetLevel: return 1;
        case GetVfoInfo: return 0;  // the VFO may be left out
        case SetSplitVfo: case SetLevel: return 2;
        case SetMode: return 1;  // the passband may be left out
        default: return 0;
    }
}

RigctlPlan PlanSetFrequency(const RigctlContext& context, const std::string& text, bool transmitVfo) {
    long long hz = 0;
    // The coverage check comes before the narrowing to int and the padding below, so a frequency
    // outside the model's range is refused before a command is built.
    if (!ReadHz(text, hz) || !InRange(*context.model, hz)) return Fail(kRigctlInvalid);
    const std::string digits = ZeroPadded(static_cast<int>(hz), FrequencyDigits(context));
    const std::string letters = FrequencyLetters(transmitVfo);
    // With nine digits, 14074000 Hz gives the steps "FA014074000" and "FA". The second text in a
    // step is the letters its answer begins with; it is empty for a setting, which the radio does
    // not answer when it accepts it.
    return Steps({{letters + digits, ""}, {letters, letters}});  // read back: the radio took it
}

RigctlPlan PlanSetMode(const RigctlContext& context, const std::vector<std::string>& args) {
    const char code = RadioCodeOfHamlibMode(args[0]);
    if (code == 0) return Fail(kRigctlInvalid);
    // -1 stands for a passband the client left out. Zero and negative values given by the client
    // have the same effect below: no width command is sent and the radio keeps the width it uses
    // for that mode.
    int passband = -1;
    if (args.size() > 1 && !ReadInt(args[1], passband)) return Fail(kRigctlInvalid);
    std::vector<CatStep> steps = {{std::string("MD0") + code, ""}};
    // "USB 2400" gives code '2' and step 14. AM, FM and the other modes without a passband table
    // give 0, so the mode is still set and the requested width is ignored.
    const int step = passband > 0 ? WidthStepOfPassband(code, passband) : 0;
    if (step > 0) steps.push_back({WidthCommand(*context.model, step), ""});
    // The width command must go before this step, because ConfirmSetting takes the last answer as
    // the mode's read-back.
    steps.push_back({"MD0", "MD0"});  // read back: the radio took the mode
    return Steps(std::move(steps));
}

// The panel receives on VFO A, split or not: VFO B is reached as the transmit VFO.
RigctlPlan PlanSetVfo(const std::string& vfo) {
    if (vfo != "VFOA" && vfo != "VFOB" && vfo != "currVFO" && vfo != "RX") return Fail(kRigctlInvalid);
    // The accepted words need no CAT command, since VFO A is already the one in use. VFOB is a
    // known word that cannot be selected, hence a different error code from an unknown word.
    return vfo == "VFOB" ? Fail(kRigctlNotAvailable) : Answer({});
}

RigctlPlan PlanSetPtt(const std::string& text) {
    int ptt = 0;
    if (!ReadInt(text, ptt) || ptt < 0 || ptt > 3) return Fail(kRigctlInvalid);
    // Any of the values 1 to 3 keys the transmitter in the same way. There is no read-back step,
    // so ConfirmSetting reports success unless the radio answered with a refusal.
    return Steps({{ptt == 0 ? "TX0" : "TX1", ""}});
}

const std::string& SplitLetters(const RadioModel& model) { return model.splitQuery; }

// Split receives on VFO A and transmits on VFO B; off, any transmit VFO a client names is taken.
RigctlPlan PlanSetSplit(const RigctlContext& context, const std::vector<std::string>& args) {
    int split = 0;
    if (!ReadInt(args[0], split) || split < 0 || split > 1) return Fail(kRigctlInvalid);
    // The transmit VFO is checked only when split is turned on; with split off, the second
    // argument must be present but its text does not matter.
    if (split == 1 && args[1] != "VFOB" && args[1] != "TX") return Fail(kRigctlInvalid);
    const RadioModel& model = *context.model;
    return Steps({{split == 1 ? model.splitOnCommand : model.splitOffCommand, ""},
                  {SplitLetters(model), SplitLetters(model)}});  // read back: the radio took it
}

RigctlPlan PlanSetLevel(const RigctlContext& context, const std::vector<std::string>& args) {
    const Level level = LevelOf(args[0]);
    if (level == Level::None) return Fail(kRigctlNotImplemented);
    double fraction = 0;
    if (!ReadFraction(args[1], fraction)) return Fail(kRigctlInvalid);
    const std::string command = LevelSetting(level, fraction, *context.model);
    if (command.empty()) return Fail(kRigctlInvalid);  // a meter is read, never set
    return Steps({{command, ""}});
}

RigctlPlan PlanGetLevel(const std::string& word) {
    const Level level = LevelOf(word);
    if (level == Level::None) return Fail(kRigctlNotImplemented);
    // The level name is not stored in the plan. FinishRigctlRequest takes it from the request
    // again to choose the prefix and the scale.
    return Steps({{LevelQuery(level), LevelQuery(level)}});
}

RigctlPlan PlanWithArguments(const RigctlRequest& request, const RigctlContext& context,
                             const std::vector<std::string>& args) {
    // Callers must first check the argument count against ArgumentsOf: the cases index args[0],
    // and the split and level cases args[1], without a check. The optional passband is checked in
    // PlanSetMode.
    switch (request.command) {
        case SetFreq: return PlanSetFrequency(context, args[0], false);
        case SetSplitFreq: return PlanSetFrequency(context, args[0], true);
        case SetMode: return PlanSetMode(context, args);
        case SetVfo: return PlanSetVfo(args[0]);
        case SetPtt: return PlanSetPtt(args[0]);
        case SetSplitVfo: return PlanSetSplit(context, args);
        case SetLevel: return PlanSetLevel(context, args);
        case GetLevel: return PlanGetLevel(args[0]);
        default: return Fail(kRigctlNotImplemented);
    }
}

// Declared early because PlanGetMode finishes answers the context already holds, before the
// definition further down.
RigctlResult FinishMode(const RadioModel& model, const std::vector<std::string>& answers);

std::vector<CatStep> ModeSteps(const RadioModel& model) {
    // Mode first, width second: FinishMode reads them by position, and get_vfo_info adds both
    // after its frequency step.
    return {{"MD0", "MD0"}, {model.widthQuery, model.widthQuery}};
}

std::vector<std::string> SplitValues(bool split) { return {split ? "1" : "0", split ? "VFOB" : "VFOA"}; }

RigctlPlan PlanGetMode(const RigctlContext& context) {
    // An empty mode answer means that the mode is not known yet, so the radio is asked. Otherwise
    // the stored raw answers go through the same FinishMode as fresh ones, and both ways give the
    // same values and error codes.
    if (context.modeAnswer.empty()) return Steps(ModeSteps(*context.model));
    RigctlResult known = FinishMode(*context.model, {context.modeAnswer, context.widthAnswer});
    return Answer(known.values, known.code);
}

RigctlPlan PlanGetFrequency(const RigctlContext& context) {
    // Zero or less means that no receive frequency is known, and then the radio is asked.
    if (context.receiveHz > 0) return Answer({std::to_string(context.receiveHz)});
    return Steps({{"FA", "FA"}});
}

// Frequency and mode of VFO A as the panel knows them or the radio tells, the split, no satellite mode.
RigctlPlan PlanGetVfoInfo(const RigctlContext& context, const std::vector<std::string>& args) {
    if (!args.empty() && args[0] != "VFOA" && args[0] != "currVFO") return Fail(kRigctlNotAvailable);
    // The three answers arrive as frequency, mode and width, at indexes 0, 1 and 2 in
    // FinishVfoInfo. A step added in between would move them.
    std::vector<CatStep> steps = {{"FA", "FA"}};
    for (const CatStep& step : ModeSteps(*context.model)) steps.push_back(step);
    return Steps(std::move(steps));
}

RigctlPlan PlanQuery(const RigctlRequest& request, const RigctlContext& context) {
    const RadioModel& model = *context.model;
    // These commands use the context or a plain CAT query. The split and transmit states come from
    // the context alone, so those replies are as fresh as the context passed in.
    switch (request.command) {
        case GetFreq: return PlanGetFrequency(context);
        case GetSplitFreq: return Steps({{FrequencyLetters(true), FrequencyLetters(true)}});
        case GetMode: return PlanGetMode(context);
        case GetVfo: return Answer({"VFOA"});
        case GetPtt: return Answer({context.transmitting ? "1" : "0"});
        case GetSplitVfo: return Answer(SplitValues(context.split));
        case GetVfoInfo: return PlanGetVfoInfo(context, request.args);
        case GetPowerstat: return Steps({{"PS", "PS"}});
        case CheckVfo: return Answer({"0"});
        case GetLockMode: return Answer({"0"});  // every client may change the mode
        case DumpState: return Answer(DumpStateLines(model));
        case Quit: return Answer({});
        default: return Fail(kRigctlNotImplemented);
    }
}

// --- finishing --------------------------------------------------------------------

RigctlResult Values(std::vector<std::string> values) { return {std::move(values), kRigctlOk}; }
RigctlResult Failed(int code) { return {{}, code}; }

// Why an answer was not what the step asked for.
int AnswerProblem(const std::string& answer) {
    // Call this only once an answer has failed its check. No answer counts as a timeout and "?;"
    // as the radio's refusal; anything else, even a well-formed answer with an unexpected value,
    // is a protocol error.
    if (answer.empty()) return kRigctlTimeout;
    if (answer == "?;") return kRigctlRejected;
    return kRigctlProtocol;
}

RigctlResult FinishFrequency(const std::string& letters, const std::string& answer) {
    const std::string digits = DigitsAfter(answer, letters);
    // Fewer than eight digits is no full frequency, and this also catches the empty text
    // DigitsAfter returns for a wrong answer.
    if (digits.size() < 8) return Failed(AnswerProblem(answer));
    // Converting to a number and back drops the leading zeros: "FA014074000;" is reported as
    // "14074000".
    return Values({std::to_string(std::stoll(digits))});
}

// The width step: the last two digits of the answer to the model's width query.
int WidthStepOfAnswer(const RadioModel& model, const std::string& answer) {
    const std::string digits = DigitsAfter(answer, model.widthQuery);
    // Digits before the last two are ignored, so "0014" gives step 14. -1 marks an answer without
    // a usable step and stays distinct from a real step 0.
    return digits.size() < 2 ? -1 : std::stoi(digits.substr(digits.size() - 2));
}

RigctlResult FinishMode(const RadioModel& model, const std::vector<std::string>& answers) {
    const std::string& mode = answers[0];
    // The answer has exactly five characters, such as "MD02;", with the mode code at index 3.
    // DigitsAfter cannot be used because codes 'A' to 'E' are not digits.
    if (!StartsWith(mode, "MD0") || mode.size() != 5) return Failed(AnswerProblem(mode));
    const std::string word = HamlibModeOfRadioCode(mode[3]);
    if (word.empty()) return Failed(kRigctlProtocol);
    // A missing or unreadable width does not fail the request: the mode is still reported, with
    // passband 0. The same 0 is given for modes that have no passband table.
    const int step = WidthStepOfAnswer(model, answers.size() > 1 ? answers[1] : "");
    const int passband = step < 0 ? 0 : PassbandOfWidthStep(mode[3], step);
    return Values({word, std::to_string(passband)});
}

RigctlResult FinishDigit(const std::string& letters, const std::string& answer,
                         const std::vector<std::string>& words) {
    const std::string digits = DigitsAfter(answer, letters);
    if (digits.size() != 1) return Failed(AnswerProblem(answer));
    // The single digit is an index into the words, so with "0" and "1" a "PS1;" gives "1", and any
    // digit from 2 up is a protocol error.
    const std::size_t value = static_cast<std::size_t>(digits[0] - '0');
    if (value >= words.size()) return Failed(kRigctlProtocol);
    return Values({words[value]});
}

RigctlResult FinishLevel(const RadioModel& model, const std::string& word, const std::string& answer) {
    const Level level = LevelOf(word);
    const std::string digits = DigitsAfter(answer, LevelQuery(level));
    if (digits.empty()) return Failed(AnswerProblem(answer));
    return Values({LevelValue(level, std::stoi(digits), model)});
}

RigctlResult FinishVfoInfo(const RigctlContext& context, const std::vector<std::string>& answers) {
    // The answers are checked in order, and the first failure is returned as it is, so the client
    // gets no partly filled reply.
    RigctlResult frequency = FinishFrequency("FA", answers.at(0));
    if (frequency.code != kRigctlOk) return frequency;
    RigctlResult mode = FinishMode(*context.model, {answers.at(1), answers.at(2)});
    if (mode.code != kRigctlOk) return mode;
    // The order of the values must match the keys of get_vfo_info in the command table, because
    // the formatter pairs them by position.
    return Values({frequency.values[0], mode.values[0], mode.values[1], context.split ? "1" : "0", "0"});
}

// A setting is reported only when the radio's read-back, the plan's last step,
// shows it taken: the digits of a frequency, the code of a mode, the state of split.
RigctlResult ConfirmSetting(const RigctlRequest& request, const RigctlContext& context,
                            const std::vector<std::string>& answers) {
    const RadioModel& model = *context.model;
    const std::vector<std::string> args = RequestArguments(request);
    // An empty list of answers gives an empty read-back, which a confirmed setting reports as a
    // timeout. The conditional yields a temporary string, and binding it to a const reference
    // keeps it alive to the end of the function.
    const std::string& readBack = answers.empty() ? std::string() : answers.back();
    auto matches = [&](const std::string& want) { return readBack == want ? Values({}) : Failed(AnswerProblem(readBack)); };
    switch (request.command) {
        case SetFreq:
        case SetSplitFreq: {
            // Planning again rebuilds the command that was sent, so padding and digit count are
            // the same. For "FA014074000" the read-back must be "FA014074000;". The request must
            // already have passed planning, since a failed plan has no step 0.
            const RigctlPlan plan = PlanSetFrequency(context, args.at(0), request.command == SetSplitFreq);
            return matches(plan.steps.at(0).command + ";");
        }
        case SetMode: return matches(std::string("MD0") + RadioCodeOfHamlibMode(args.at(0)) + ";");
        case SetSplitVfo: return matches(SplitLetters(model) + (args.at(0) == "1" ? "1;" : "0;"));
        default: return Values({});
    }
}

std::string Header(const RigctlRequest& request) {
    // The echo uses the arguments as the client sent them, including a leading VFO word that
    // planning skips.
    std::string header = request.longName + ":";
    for (const std::string& arg : request.args) header += " " + arg;
    return header;
}

const CommandName* EntryOf(RigctlCommand command) {
    for (const CommandName& entry : CommandNames())
        if (entry.command == command) return &entry;
    return nullptr;
}

std::string HexMask(std::uint64_t mask) {
    char text[32];
    // The cast matches the type "%llx" expects; std::uint64_t may be a different type on some
    // platforms.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(mask));
    return text;
}

// Hamlib's bits for modes, VFOs and levels.
constexpr std::uint64_t kModeAm = 1u << 0, kModeCw = 1u << 1, kModeUsb = 1u << 2, kModeLsb = 1u << 3,
                        kModeRtty = 1u << 4, kModeFm = 1u << 5, kModeCwr = 1u << 7, kModeRttyr = 1u << 8,
                        kModePktLsb = 1u << 10, kModePktUsb = 1u << 11, kModePktFm = 1u << 12,
                        kModeFmn = 1u << 21;
constexpr std::uint64_t kVfoA = 1u << 0, kVfoB = 1u << 1;
// Each name here stands for one of the five levels LevelOf knows. DumpStateLines joins them into
// the readable and settable masks, so a new level must be added in both places.
constexpr std::uint64_t kLevelAf = 1u << 3, kLevelRf = 1u << 4, kLevelRfPower = 1u << 12,
                        kLevelSwr = 1u << 28, kLevelStrength = 1u << 30;

// The modes a client may set.
constexpr std::uint64_t kModes = kModeAm | kModeCw | kModeUsb | kModeLsb | kModeRtty | kModeFm | kModeCwr |
                                 kModeRttyr | kModePktLsb | kModePktUsb | kModePktFm | kModeFmn;

std::string RangeLine(long long lowHz, long long highHz, std::uint64_t modes, int lowMw, int highMw) {
    char line[160];
    // The line has seven fields: two frequencies, the modes, two powers in milliwatts, the VFOs
    // and the antennas. The closing line of a range list needs the same number of zeros.
    std::snprintf(line, sizeof line, "%lld.000000 %lld.000000 %s %d %d %s 0x0", lowHz, highHz,
                  HexMask(modes).c_str(), lowMw, highMw, HexMask(kVfoA | kVfoB).c_str());
    return line;
}

constexpr std::uint64_t kSidebandModes = kModeUsb | kModeLsb | kModePktUsb | kModePktLsb;
constexpr std::uint64_t kCwModes = kModeCw | kModeCwr;
constexpr std::uint64_t kFmModes = kModeFm | kModePktFm;
// Carrier power on AM is a quarter of the rest, as the radios' references give it.
constexpr int kAmPowerDivisor = 4;
constexpr int kLowestPowerMw = 5000;
constexpr int kLowestAmPowerMw = 2000;

void AddReceiveRanges(std::vector<std::string>& lines, const RadioModel& model) {
    // A receive range has no transmit power, so both power fields are -1.
    for (const auto& [low, high] : ReceiveRangesOf(model)) lines.push_back(RangeLine(low, high, kModes, -1, -1));
    lines.push_back("0 0 0 0 0 0 0");
}

void AddTransmitRanges(std::vector<std::string>& lines, const RadioModel& model) {
    for (const TransmitBand& band : TransmitBandsOf(model)) {
        // The limit is taken per band, since a model may allow different power on different bands.
        // A limit of 100 W gives 100000 mW for most modes and 25000 mW for AM.
        const int mw = PowerLimitWatts(model, band.band) * 1000;
        // AM is taken out of this mask and gets its own line below. If it stayed, the band would
        // list two power limits for the same mode.
        lines.push_back(RangeLine(band.lowHz, band.highHz, kModes & ~kModeAm, kLowestPowerMw, mw));
        lines.push_back(RangeLine(band.lowHz, band.highHz, kModeAm, kLowestAmPowerMw, mw / kAmPowerDivisor));
    }
    lines.push_back("0 0 0 0 0 0 0");
}

void AddTuningSteps(std::vector<std::string>& lines) {
    // What remains is sideband, CW and RTTY with their reversed and packet forms, which tune in 10
    // and 100 Hz steps. AM and the FM modes get 100 and 1000 Hz.
    const std::uint64_t fine = kModes & ~(kModeAm | kFmModes | kModeFmn);
    for (int hz : {10, 100}) lines.push_back(HexMask(fine) + " " + std::to_string(hz));
    for (int hz : {100, 1000}) lines.push_back(HexMask(kModeAm) + " " + std::to_string(hz));
    for (int hz : {100, 1000}) lines.push_back(HexMask(kFmModes | kModeFmn) + " " + std::to_string(hz));
    lines.push_back("0 0");
}

// Each mode's normal width first, as Hamlib's client takes it, then every width step.
template <std::size_t N>
void AddFilters(std::vector<std::string>& lines, std::uint64_t modes, int normal, const std::array<int, N>& steps) {
    lines.push_back(HexMask(modes) + " " + std::to_string(normal));
    for (int hz : steps)
        if (hz != normal) lines.push_back(HexMask(modes) + " " + std::to_string(hz));
}

void AddFilterLines(std::vector<std::string>& lines) {
    AddFilters(lines, kSidebandModes, 2400, kSidebandPassbands);
    AddFilters(lines, kCwModes, 500, kCwPassbands);
    lines.push_back(HexMask(kModeAm) + " 6000");
    lines.push_back(HexMask(kFmModes) + " 16000");
    lines.push_back(HexMask(kModeFmn) + " 9000");
    // This zero pair ends the filter list; without it a client would read the fields that follow
    // as more filters.
    lines.push_back("0 0");
}

std::string DbList(const std::vector<int>& steps) {
    std::string list;
    // The steps 10 and 20 give "10 20 ". An empty list gives an empty line, which still holds its
    // place in the dump.
    for (int db : steps) list += std::to_string(db) + " ";
    return list;
}

}  // namespace

RigctlRequest ParseRigctlLine(std::string_view line) {
    RigctlRequest request;
    const std::size_t start = line.find_first_not_of(" \t\r");
    // A blank line returns the request with its default values. This check must come before
    // line[0] is read.
    if (start == std::string_view::npos) return request;
    line.remove_prefix(start);
    request.separator = SeparatorOf(line[0]);
    // The mark has to go before the words are split, or "+\get_freq" would not match its name in
    // the table.
    if (request.separator != 0) line.remove_prefix(1);
    std::vector<std::string> words = Words(line);
    if (words.empty()) return request;
    const CommandName* entry = FindCommand(words[0]);
    // An unknown word is kept as typed so that an extended reply can echo it, and the command
    // stays at its default value.
    request.longName = entry ? std::string(entry->name) : words[0];
    if (entry) request.command = entry->command;
    request.args.assign(words.begin() + 1, words.end());
    return request;
}

std::vector<std::string> RequestArguments(const RigctlRequest& request) {
    // set_mode counts two arguments here although ArgumentsOf asks for one. "USB 2400" is full as
    // it stands, and "VFOA USB 2400" has one too many and loses its VFO.
    return WithoutLeadingVfo(request.args, request.command == SetMode ? 2 : ArgumentsOf(request.command));
}

RigctlPlan PlanRigctlRequest(const RigctlRequest& request, const RigctlContext& context) {
    const std::size_t wanted = ArgumentsOf(request.command);
    if (wanted == 0) return PlanQuery(request, context);
    const std::vector<std::string> args = RequestArguments(request);
    // The count is taken after a leading VFO word has been removed, and this check is what makes
    // the unchecked indexing in PlanWithArguments valid.
    if (args.size() < wanted) return Fail(kRigctlInvalid);
    return PlanWithArguments(request, context, args);
}

RigctlResult FinishRigctlRequest(const RigctlRequest& request, const RigctlContext& context,
                                 const std::vector<std::string>& answers) {
    // Meant for plans that had steps, with the answers in step order. Queries read the first
    // answer with at(0), which throws when the list is empty.
    const RadioModel& model = *context.model;
    switch (request.command) {
        case GetFreq: return FinishFrequency(FrequencyLetters(false), answers.at(0));
        case GetSplitFreq: return FinishFrequency(FrequencyLetters(true), answers.at(0));
        case GetMode: return FinishMode(model, answers);
        case GetVfoInfo: return FinishVfoInfo(context, answers);
        case GetPowerstat: return FinishDigit("PS", answers.at(0), {"0", "1"});
        case GetLevel: return FinishLevel(model, RequestArguments(request).at(0), answers.at(0));
        default: break;
    }
    // A setting: the radio answers only when it refuses.
    for (const std::string& answer : answers)
        if (answer == "?;") return Failed(kRigctlRejected);
    return ConfirmSetting(request, context, answers);
}

std::string FormatRigctlReply(const RigctlRequest& request, const RigctlResult& result) {
    // The protocol reports errors as negative numbers, while the codes are kept with the opposite
    // sign here.
    const std::string code = "RPRT " + std::to_string(-result.code);
    if (request.separator == 0) {
        // A plain reply carries either the values or the RPRT line, not both. A setting has no
        // values, so its success is reported by the code.
        if (result.code != kRigctlOk || result.values.empty()) return code + "\n";
        std::string reply;
        for (const std::string& value : result.values) reply += value + "\n";
        return reply;
    }
    const char separator = request.separator;
    const CommandName* entry = EntryOf(request.command);
    if (entry && entry->bare && result.code == kRigctlOk) return std::string(entry->keys[0]) + ": " + result.values[0] + "\n";
    // An extended get_mode with "+" gives "get_mode:", "Mode: USB", "Passband: 2400" and the RPRT
    // line, one below the other. With ";" the same parts stand on one line.
    std::string reply = Header(request) + separator;
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        // Values beyond the known keys go out without one. This is how get_level and dump_state
        // work, as their key lists are empty.
        const bool keyed = entry && i < entry->keys.size();
        reply += (keyed ? std::string(entry->keys[i]) + ": " : "") + result.values[i] + separator;
    }
    reply += code;
    return reply + "\n";
}

std::vector<std::string> DumpStateLines(const RadioModel& model) {
    const std::uint64_t readable = kLevelAf | kLevelRf | kLevelRfPower | kLevelSwr | kLevelStrength;
    const std::uint64_t settable = kLevelAf | kLevelRf | kLevelRfPower;
    // Clients read the first part by position, so a line added, dropped or moved there shifts the
    // meaning of those after it. The named lines begin with vfo_ops, and "done" closes them.
    std::vector<std::string> lines = {
        "1",  // protocol version: key=value lines follow the fixed part
        "2",  // the model number of Hamlib's network client
        "0",  // ITU region
    };
    AddReceiveRanges(lines, model);
    AddTransmitRanges(lines, model);
    AddTuningSteps(lines);
    AddFilterLines(lines);
    const std::vector<std::string> rest = {
        std::to_string(model.ritMaxHz), std::to_string(model.ritMaxHz),  // largest RIT and XIT
        std::to_string(model.ifShiftMaxHz),
        "0",  // announcements
        DbList(model.preampDb), DbList(model.attenuatorDb),
        "0x0", "0x0",  // functions read and set: none
        HexMask(readable), HexMask(settable),
        "0x0", "0x0",  // parameters read and set: none
        "vfo_ops=0x0",
        "ptt_type=0x1",  // transmit is keyed by CAT command
        // Frequencies are read and set per VFO (VFO B as the transmit VFO), so the
        // client never switches VFOs to reach one.
        "targetable_vfo=0x1",
        "has_set_vfo=1",
        "has_get_vfo=1",
        "has_set_freq=1",
        "has_get_freq=1",
        "has_set_conf=0",
        "has_get_conf=0",
        "has_power2mW=0",
        "has_mW2power=0",
        "timeout=2000",
        "done",
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

std::string HamlibModeOfRadioCode(char code) {
    // Codes '5' and 'D' both give "AM", so a code turned into a word and back may come out as a
    // different one. An unknown code gives an empty text, which FinishMode reports as a protocol
    // error.
    for (const ModeWord& entry : kModeWords)
        if (entry.code == code) return std::string(entry.word);
    return "";
}

char RadioCodeOfHamlibMode(std::string_view mode) {
    // The first match wins, so "AM" gives '5' and not 'D'. Skipping 'E' makes "C4FM" return 0,
    // which PlanSetMode refuses.
    for (const ModeWord& entry : kModeWords)
        if (entry.word == mode && entry.code != 'E') return entry.code;
    return 0;
}

int PassbandOfWidthStep(char modeCode, int step) {
    if (IsSidebandCode(modeCode)) {
        const int at = step - kFirstSidebandStep;
        // A step outside the table gives 0 instead of an index out of range: in sideband, step 8
        // would be index -1 and step 22 index 13.
        return at >= 0 && at < static_cast<int>(kSidebandPassbands.size()) ? kSidebandPassbands[at] : 0;
    }
    if (IsCwCode(modeCode)) {
        const int at = step - kFirstCwStep;
        return at >= 0 && at < static_cast<int>(kCwPassbands.size()) ? kCwPassbands[at] : 0;
    }
    return 0;
}

int WidthStepOfPassband(char modeCode, int hz) {
    auto stepIn = [hz](const auto& passbands, int first) {
        // Picks the narrowest width that still holds the requested one: 2450 Hz in sideband gives
        // 2500 Hz, index 6, which is step 15.
        auto wide = std::lower_bound(passbands.begin(), passbands.end(), hz);
        // A request wider than the table falls back to its widest entry, so 5000 Hz in sideband
        // gives step 21. Without this the step would be one past the last.
        if (wide == passbands.end()) --wide;
        return first + static_cast<int>(wide - passbands.begin());
    };
    if (IsSidebandCode(modeCode)) return stepIn(kSidebandPassbands, kFirstSidebandStep);
    if (IsCwCode(modeCode)) return stepIn(kCwPassbands, kFirstCwStep);
    // Real steps start at 1 or 9, so 0 is free to mean that the mode has no width steps;
    // PlanSetMode then sends no width command.
    return 0;
}
