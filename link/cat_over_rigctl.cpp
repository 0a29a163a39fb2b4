// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/cat_over_rigctl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "link/rigctl_protocol.h"
#include "panel/text.h"

namespace {

// Hamlib's bit numbers of the functions, levels and modes used here (rig.h;
// checked against "\dump_caps" of its dummy and FT-991 models).
namespace func {
// Bit positions, not masks: Has shifts by them, so kComp = 2 stands for 0x4 in a function mask.
constexpr int kNb = 1, kComp = 2, kVox = 3, kTone = 4, kTsql = 5, kFullBreakIn = 7, kAutoNotch = 8, kNr = 9,
              kMonitor = 12, kTuner = 30;
}
namespace level {
// Levels from 32 on, such as kMonitorGain and kNb, lie outside a 32-bit word, so the level masks
// must stay 64 bits wide from HexOf to Has.
constexpr int kPreamp = 0, kAtt = 1, kAf = 3, kRf = 4, kSql = 5, kNr = 8, kRfPower = 12, kMicGain = 13,
              kKeySpeed = 14, kComp = 16, kAgc = 17, kSwr = 28, kAlc = 29, kStrength = 30, kPowerMeter = 32,
              kMonitorGain = 37, kNb = 38;
}
namespace mode {
constexpr int kFmNarrow = 21, kAmNarrow = 29, kC4fm = 33;
}

// The bit must lie in 0 to 63, since a shift by 64 or more is undefined. Has(0x6, 1) and Has(0x6,
// 2) are true, Has(0x6, 0) is false.
bool Has(std::uint64_t mask, int bit) { return ((mask >> bit) & 1U) != 0; }

// --- numbers -----------------------------------------------------------------

std::optional<double> DecimalOf(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "12x", a leading space and an empty text give none.
    // from_chars also accepts "inf" and "nan", which std::clamp and lround further on could not
    // handle, hence the isfinite test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> HexOf(std::string_view text) {
    // from_chars in base 16 does not take the 0x prefix itself; left in, it would stop at the x
    // and the text would be refused.
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    // Parsed unsigned so that a mask with bit 63 set still fits. The cast to long long keeps the
    // bits, and the callers that want a mask cast back to 64 unsigned bits.
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<long long>(value);
}

// Splits at runs of blanks and tabs, so "  a \t b" gives two words and a blank line gives an empty
// list. The words are copies and do not depend on the line.
std::vector<std::string> WordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
        std::size_t end = line.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = line.size();
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// A number from rigctld as an int within bounds: what a daemon sends is outside input.
int Bounded(double value, int lowest, int highest) {
    // The clamp comes before the rounding because lround has no defined result for a value outside
    // the range of long. Halves round away from zero: 2.5 becomes 3.
    return static_cast<int>(std::lround(std::clamp(value, static_cast<double>(lowest), static_cast<double>(highest))));
}

// Hamlib takes levels such as AF or RFPOWER as a share of 1. A value past the range ends at 0 or
// 1, and 128 / 255 is written as "0.5020".
std::string Fraction(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", std::clamp(value, 0.0, 1.0));
    return text;
}

// Limits a value to what a CAT field of that many digits can hold, so the field keeps its width:
// with 3 digits top is 1000 and 1200 becomes 999. A negative value becomes 0. Up to 9 digits the
// result fits an int.
int Clamped(long long value, int digits) {
    long long top = 1;
    for (int i = 0; i < digits; ++i) top *= 10;
    return static_cast<int>(std::clamp<long long>(value, 0, top - 1));
}

// --- dump_state ----------------------------------------------------------------

struct StateReader {
    // A reference, so the lines must outlive the reader.
    const std::vector<std::string>& lines;
    std::size_t at = 0;
    // Once set it stays set. The list readers stop on it, and ReadDumpState looks at it once at
    // the end instead of after every step.
    bool failed = false;
    std::vector<std::string> Next() {
        // Running out of lines is a failure, while a blank line gives an empty word list without
        // one; callers that need words test for that themselves.
        if (at >= lines.size()) {
            failed = true;
            return {};
        }
        return WordsOf(lines[at++]);
    }
};

// A list ends with a line of zeros ("0 0"); a mask of 0x... is never one.
bool IsEndOfList(const std::vector<std::string>& words) {
    // True for a line without words as well, because all_of holds on an empty range.
    return std::all_of(words.begin(), words.end(), [](const std::string& w) { return w == "0"; });
}

// A frequency range line: start end modes low high vfo ant.
void ReadRanges(StateReader& in, HamlibCapabilities& caps, bool transmit) {
    // Reads one list and consumes its closing line, so that the next reader starts at the list
    // after it. The receive list and the transmit list have the same layout and differ in what is
    // kept.
    for (int guard = 0; guard < 64 && !in.failed; ++guard) {
        const std::vector<std::string> words = in.Next();
        if (words.size() < 7 || IsEndOfList(words)) return;
        const auto top = DecimalOf(words[1]);
        const auto modes = HexOf(words[2]);
        const auto high = DecimalOf(words[4]);
        // The cast to void lets one statement set the flag and leave. A range that cannot be read
        // spoils the whole state, since the position of what follows can no longer be relied on.
        if (!top || !modes || !high) return void(in.failed = true);
        if (transmit) {
            // The largest power over the transmit ranges, in milliwatts, held to 100000000, which
            // is 100 kW.
            caps.maxPowerMw = std::max(caps.maxPowerMw, Bounded(*high, 0, 100000000));
        } else {
            // The modes of the receive ranges are joined: a mode found in one range counts as
            // offered, whatever the frequency.
            caps.modes |= static_cast<std::uint64_t>(*modes);
            // The limit of 2000000000 Hz keeps the highest frequency within an int, which
            // RadioModel needs later.
            caps.topHz = std::max(caps.topHz, static_cast<long long>(Bounded(*top, 0, 2000000000)));
        }
    }
}

// Passes over a list whose entries are not used. Its closing line has to be consumed too, or the
// next list would be taken for empty.
void SkipPairs(StateReader& in) {
    for (int guard = 0; guard < 256 && !in.failed; ++guard) {
        const std::vector<std::string> words = in.Next();
        if (words.size() < 2 || IsEndOfList(words)) return;
    }
}

// Keeps the order of the line, because the position is the meaning: the n-th entry is what step n
// of the preamplifier or attenuator selects. Zeros and words that are no number are dropped, so
// "10 20 0" gives 10 and 20.
std::vector<int> Steps(const std::vector<std::string>& words) {
    std::vector<int> steps;
    for (const std::string& w : words)
        if (auto db = DecimalOf(w); db && *db > 0) steps.push_back(Bounded(*db, 1, 1000));
    return steps;
}

// Takes the first word of the next line. A missing or unreadable mask marks the state as failed,
// so the 0 returned then does not pass for a radio without functions.
std::uint64_t MaskOf(StateReader& in) {
    const std::vector<std::string> words = in.Next();
    const auto mask = words.empty() ? std::nullopt : HexOf(words[0]);
    if (!mask) in.failed = true;
    return mask ? static_cast<std::uint64_t>(*mask) : 0;
}

// --- replies ---------------------------------------------------------------------

// A value line of an extended answer: "Frequency: 14074000" gives "14074000".
std::string ValueOf(const std::string& line) {
    // Cuts at the first ": ", so a value that holds a colon itself stays whole. A line without one
    // is a value as it stands.
    const std::size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// Null when there is no reply, when the first one reports an error, or when it carries no value.
// The pointer leads into replies and is good as long as they are.
const std::string* FirstValue(const std::vector<RigctlReply>& replies) {
    if (replies.empty() || replies[0].code != 0 || replies[0].values.empty()) return nullptr;
    return &replies[0].values[0];
}

// --- the radio's words -------------------------------------------------------------

struct ModeName {
    // The character after "MD0" in the CAT command, also remembered by the translator as the
    // current mode.
    char code;
    const char* word;
    int bit;  // Hamlib's mode bit
};
// Read in both directions: by code when a mode is set, by word when rigctld answers one. Codes and
// words must each stay unique, as both searches stop at the first match.
constexpr std::array<ModeName, 14> kModes = {{
    {'1', "LSB", 3}, {'2', "USB", 2}, {'3', "CW", 1}, {'4', "FM", 5}, {'5', "AM", 0}, {'6', "RTTY", 4},
    {'7', "CWR", 7}, {'8', "PKTLSB", 10}, {'9', "RTTYR", 8}, {'A', "PKTFM", 12}, {'B', "FMN", mode::kFmNarrow},
    {'C', "PKTUSB", 11}, {'D', "AMN", mode::kAmNarrow}, {'E', "C4FM", mode::kC4fm},
}};

// Null for a code outside the table; the callers turn that into a command that is not carried, or
// ignore it.
const ModeName* ModeOfCode(char code) {
    for (const ModeName& m : kModes)
        if (m.code == code) return &m;
    return nullptr;
}

const ModeName* ModeOfWord(const std::string& word) {
    for (const ModeName& m : kModes)
        if (word == m.word) return &m;
    // Wide FM has no code of its own here and is reported as FM. The way back does not exist: code
    // 4 goes out as "FM".
    return word == "WFM" ? ModeOfCode('4') : nullptr;
}

// The radio's AGC digits (off, fast, mid, slow, auto) and Hamlib's AGC values.
constexpr std::array<int, 5> kAgcValues = {0, 2, 5, 3, 6};

// The 50 CTCSS tones the radio's tone numbers count, in tenths of Hz.
constexpr std::array<int, 50> kCtcssTenths = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};

// An on/off switch of Hamlib, and its CAT letters with the count of value digits.
struct FunctionRow {
    // The letters include a fixed digit where the command has one, as in "NB0"; digits counts what
    // follows them.
    const char* letters;
    int digits;
    const char* name;
    int bit;
};
// The processor has two rows because its command comes with and without the fixed 0. "PR01"
// matches the first with the value 1; "PR1" does not begin with "PR0" and falls to the second.
constexpr std::array<FunctionRow, 8> kFunctions = {{
    {"NB0", 1, "NB", func::kNb},           {"NR0", 1, "NR", func::kNr},
    {"BC0", 1, "ANF", func::kAutoNotch},   {"PR0", 1, "COMP", func::kComp},
    {"PR", 1, "COMP", func::kComp},        {"VX", 1, "VOX", func::kVox},
    {"BI", 1, "FBKIN", func::kFullBreakIn}, {"ML0", 3, "MON", func::kMonitor},
}};

// A level of Hamlib: `scale` is the CAT value of its whole range (0: the CAT
// value is Hamlib's own number, as words per minute).
struct LevelRow {
    const char* letters;
    int digits;
    const char* name;
    int bit;
    int scale;
};
// Scale works both ways: RouteLevel divides by it and NumberValue multiplies. "AG0128" goes out as
// 0.5020, and an answer of 0.5020 comes back as 128. "KS020" has scale 0 and goes out as plain 20.
constexpr std::array<LevelRow, 9> kLevels = {{
    {"AG0", 3, "AF", level::kAf, 255},        {"RG0", 3, "RF", level::kRf, 255},
    {"SQ0", 3, "SQL", level::kSql, 255},      {"MG", 3, "MICGAIN", level::kMicGain, 100},
    {"KS", 3, "KEYSPD", level::kKeySpeed, 0}, {"NL0", 3, "NB", level::kNb, 0},
    {"RL0", 2, "NR", level::kNr, 15},         {"PL", 3, "COMP", level::kComp, 100},
    {"ML1", 3, "MONITOR_GAIN", level::kMonitorGain, 100},
}};

// Rests on the defaults of CatRoute: a route nobody filled in has to mean that the command is not
// carried.
CatRoute NotCarried() { return CatRoute{}; }

// For a command that is accepted though nothing goes to rigctld. Its letters stay empty, so Answer
// returns an empty text for it as for a setting.
CatRoute Swallowed() {
    CatRoute route;
    route.kind = CatRouteKind::Swallowed;
    return route;
}

// Letters are left empty on purpose: that is how Answer tells a setting from a query. More than
// one request is sent in the order given.
CatRoute Setting(std::vector<std::string> requests) {
    CatRoute route;
    route.kind = CatRouteKind::Carried;
    route.requests = std::move(requests);
    return route;
}

// The letters begin the CAT answer, digits is the width of its value field, and form picks the
// conversion in Answer. Scale matters to the Scaled and Power forms alone.
CatRoute Query(std::string request, std::string letters, CatAnswerForm form, int digits = 0, int scale = 0) {
    CatRoute route = Setting({std::move(request)});
    route.letters = std::move(letters);
    route.form = form;
    route.digits = digits;
    route.scale = scale;
    return route;
}

// The value digits after `letters`, when the command is exactly that long.
std::optional<int> ValueAfter(const std::string& command, std::size_t letters, int digits) {
    // The caller has compared the letters; here just the length and the digits are tested.
    // ("AG0128", 3, 3) gives 128, while "AG012" gives none. The exact length is what keeps a short
    // command from being taken for a longer one that begins alike.
    if (command.size() != letters + static_cast<std::size_t>(digits)) return std::nullopt;
    const std::string value = command.substr(letters);
    // Tested before stoi, which would throw on text that is no number.
    if (!IsAllDigits(value)) return std::nullopt;
    return std::stoi(value);
}

}  // namespace

// --- dump_state --------------------------------------------------------------------

std::optional<HamlibCapabilities> ReadDumpState(const std::vector<std::string>& lines) {
    // The state has no field names, so position is everything: each step below must consume
    // exactly its own lines, or every later list and mask is read from the wrong place.
    StateReader in{lines};
    HamlibCapabilities caps;
    // Next is called to move on to the second line; the empty case keeps lines[0] from being read
    // when there are no lines. The first line is parsed unsplit and so must be a bare number.
    const auto version = DecimalOf(in.Next().empty() ? "" : lines[0]);
    const std::vector<std::string> model = in.Next();
    in.Next();  // ITU region
    // Left at once, because the next line dereferences the model number.
    if (!version || model.empty() || !DecimalOf(model[0])) return std::nullopt;
    caps.model = Bounded(*DecimalOf(model[0]), 0, 999999);
    ReadRanges(in, caps, false);
    ReadRanges(in, caps, true);
    SkipPairs(in);  // tuning steps
    SkipPairs(in);  // filters
    for (int i = 0; i < 4; ++i) in.Next();  // largest RIT, XIT, IF shift; announcements
    caps.preampDb = Steps(in.Next());
    caps.attenuatorDb = Steps(in.Next());
    // The four masks stand in this order: functions read, functions set, levels read, levels set.
    // Lines after them are not read.
    caps.getFunctions = MaskOf(in);
    caps.setFunctions = MaskOf(in);
    caps.getLevels = MaskOf(in);
    caps.setLevels = MaskOf(in);
    // A state that ended early or held an unreadable field is dropped as a whole, as is one whose
    // receive ranges gave no upper frequency.
    if (in.failed || caps.topHz <= 0) return std::nullopt;
    return caps;
}

RadioModel ModelOfCapabilities(const HamlibCapabilities& caps) {
    RadioModel model;
    model.id = caps.model;
    model.topFrequencyHz = static_cast<int>(std::min<long long>(caps.topHz, 2000000000LL));
    // The highest band follows from the top receive frequency: 450 MHz gives 13, 174 MHz gives 12,
    // 54 MHz gives 11.
    model.topBand = caps.topHz >= 430000000 ? 13 : caps.topHz >= 144000000 ? 12 : 11;
    // Whole watts, so 5500 mW becomes 5. Below 1 W, or without transmit ranges, it is 100.
    // RouteContext::MaxWatts uses the same rule, and the two must agree or a power set in watts
    // would be scaled against another maximum.
    model.maxPowerWatts = caps.maxPowerMw >= 1000 ? caps.maxPowerMw / 1000 : 100;
    // At least one stage, even when the radio lists no preamplifier steps.
    model.preampStages = std::max(1, static_cast<int>(caps.preampDb.size()));
    model.shiftMenu.clear();  // Hamlib sets the shift itself; menus are the Yaesu radios' own
    // Judged by what can be set, not by what can be read: a function the radio merely reports does
    // not count as present.
    model.hasProcessor = Has(caps.setFunctions, func::kComp);
    model.hasAutoNotch = Has(caps.setFunctions, func::kAutoNotch);
    model.hasNoiseBlankerLevel = Has(caps.setLevels, level::kNb);
    model.hasC4fm = Has(caps.modes, mode::kC4fm);
    model.hasNarrowFm = Has(caps.modes, mode::kFmNarrow);
    model.hasZeroIn = false;
    // Matches the scale of 15 in the "RL0" row of kLevels; change them together.
    model.noiseReductionLevelMax = 15;
    model.noiseReductionLevelAbove = 15;
    model.known = true;
    return model;
}

// --- replies ---------------------------------------------------------------------

void RigctlReplyReader::Add(std::string_view bytes) { buffer_.append(bytes); }

// Drops a half-received reply too, so that its bytes cannot become the start of the next one.
void RigctlReplyReader::Clear() { buffer_.clear(); }

// Each call scans from the start of the buffer and removes nothing until a closing "RPRT" line is
// found, so a reply that arrives in pieces stays until it is whole. "get_freq:", "Frequency:
// 14074000", "RPRT 0" gives code 0 and the one value "14074000".
std::optional<RigctlReply> RigctlReplyReader::Take() {
    std::size_t at = 0;
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = buffer_.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        std::string line = buffer_.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        if (line.starts_with("RPRT ")) {
            RigctlReply reply;
            // A code that cannot be read becomes -8: not zero, so FirstValue treats the reply as
            // failed.
            reply.code = Bounded(DecimalOf(std::string_view(line).substr(5)).value_or(-8), -1000, 1000);
            // The first line echoes the command; the rest are its values.
            for (std::size_t i = 1; i < lines.size(); ++i) reply.values.push_back(ValueOf(lines[i]));
            // Removes this reply alone; replies that came in behind it wait for the next call.
            buffer_.erase(0, at);
            return reply;
        }
        lines.push_back(std::move(line));
    }
}

// --- routes ------------------------------------------------------------------------

namespace {

// As long as the capabilities are unknown everything counts as offered, and it is left to rigctld
// to refuse. The reference means an Offers must not outlive the capabilities it was made from.
struct Offers {
    const std::optional<HamlibCapabilities>& caps;
    bool Function(int bit, bool setting) const {
        return !caps || Has(setting ? caps->setFunctions : caps->getFunctions, bit);
    }
    bool Level(int bit, bool setting) const { return !caps || Has(setting ? caps->setLevels : caps->getLevels, bit); }
    bool Mode(int bit) const { return !caps || Has(caps->modes, bit); }
};

// Two kinds of no: nullopt means no row fits and the caller goes on to the next table, while
// NotCarried means the command was recognised but the radio lacks the function, which ends the
// search.
std::optional<CatRoute> RouteFunction(const std::string& command, const Offers& offers) {
    for (const FunctionRow& row : kFunctions) {
        const std::string letters = row.letters;
        if (!command.starts_with(letters)) continue;
        if (command == letters)
            return offers.Function(row.bit, false) ? Query(std::string("+u ") + row.name, letters, CatAnswerForm::Digit, row.digits)
                                                   : NotCarried();
        const auto value = ValueAfter(command, letters.size(), row.digits);
        if (!value) continue;  // a longer form: another row's
        if (!offers.Function(row.bit, true)) return NotCarried();
        // A switch knows on and off, so a value of several digits counts as on unless it is zero:
        // "ML0001" becomes "+U MON 1".
        return Setting({std::string("+U ") + row.name + (*value != 0 ? " 1" : " 0")});
    }
    return std::nullopt;
}

// Same order of tests as RouteFunction, with the level masks: the bare letters ask, the letters
// with exactly the row's digits set, and nullopt hands the command on.
std::optional<CatRoute> RouteLevel(const std::string& command, const Offers& offers) {
    for (const LevelRow& row : kLevels) {
        const std::string letters = row.letters;
        if (!command.starts_with(letters)) continue;
        if (command == letters)
            return offers.Level(row.bit, false)
                       ? Query(std::string("+l ") + row.name, letters, CatAnswerForm::Scaled, row.digits, row.scale)
                       : NotCarried();
        const auto value = ValueAfter(command, letters.size(), row.digits);
        if (!value) continue;
        if (!offers.Level(row.bit, true)) return NotCarried();
        // The double cast avoids integer division, which would turn "RL008" into 0 instead of 8 /
        // 15 = 0.5333. With scale 0 the number goes out without its leading zeros.
        const std::string setting = row.scale == 0 ? std::to_string(*value) : Fraction(double(*value) / row.scale);
        return Setting({std::string("+L ") + row.name + " " + setting});
    }
    return std::nullopt;
}

// A step of a preamplifier or attenuator: 0 off, else the n-th of its dB steps.
CatRoute RouteSteps(const std::string& command, const std::string& letters, const char* name, int bit,
                    const std::vector<int>& steps, const Offers& offers, CatAnswerForm form) {
    if (command == letters) return offers.Level(bit, false) ? Query(std::string("+l ") + name, letters, form, 1) : NotCarried();
    const auto step = ValueAfter(command, letters.size(), 1);
    if (!step || !offers.Level(bit, true)) return NotCarried();
    if (*step == 0) return Setting({std::string("+L ") + name + " 0"});
    // Refuses a step past the end of the list and so guards the index below; step 0 has already
    // returned.
    if (offers.caps && static_cast<std::size_t>(*step) > steps.size()) return NotCarried();
    // With the steps 10 and 20, "RA02" asks for 20 dB. Without capabilities 10 dB a step is
    // assumed, which gives 20 as well.
    const int db = offers.caps ? steps[static_cast<std::size_t>(*step - 1)] : 10 * *step;
    return Setting({std::string("+L ") + name + " " + std::to_string(db)});
}

// FB goes through rigctl's split frequency commands, i and I, so the other VFO is reached without
// switching to it.
std::string FrequencyRequest(bool otherVfo, bool setting) {
    if (otherVfo) return setting ? "+I " : "+i";
    return setting ? "+F " : "+f";
}

CatRoute RouteFrequency(const std::string& command) {
    const bool other = command[1] == 'B';
    if (command.size() == 2) return Query(FrequencyRequest(other, false), command, CatAnswerForm::Frequency, 9);
    const std::string digits = command.substr(2);
    if (!IsAllDigits(digits) || digits.size() > 10) return NotCarried();
    // The trip through a number removes leading zeros: "FA014074000" becomes "+F 14074000". The
    // limit of 10 digits keeps stoll within range.
    return Setting({FrequencyRequest(other, true) + std::to_string(std::stoll(digits))});
}

CatRoute RouteTone(const std::string& command, const Offers& offers) {
    const auto state = ValueAfter(command, 3, 1);
    if (command == "CT0") return offers.Function(func::kTone, false) ? Query("+u TONE", "CT0", CatAnswerForm::Tone, 1) : NotCarried();
    if (!state || *state > 2) return NotCarried();  // the DCS states are the Yaesu radios' own
    // The CAT command has one state where Hamlib has two switches, so off has to clear both, as
    // far as the radio has them. With neither there is nothing to turn off and the command is
    // swallowed.
    if (*state == 0) {
        std::vector<std::string> off;
        if (offers.Function(func::kTone, true)) off.push_back("+U TONE 0");
        if (offers.Function(func::kTsql, true)) off.push_back("+U TSQL 0");
        return off.empty() ? Swallowed() : Setting(std::move(off));
    }
    // State 1 is tone squelch and state 2 the encoder alone; NumberValue answers 2 for a tone that
    // is on, to match.
    const bool squelch = *state == 1;
    if (!offers.Function(squelch ? func::kTsql : func::kTone, true)) return NotCarried();
    return Setting({squelch ? "+U TSQL 1" : "+U TONE 1"});
}

CatRoute RouteToneNumber(const std::string& command) {
    if (command == "CN00") return Query("+c", "CN00", CatAnswerForm::ToneNumber, 3);
    const auto number = ValueAfter(command, 4, 3);
    // The bound protects the table lookup, as three digits can reach 999. "CN00012" picks entry
    // 12, which is 1000 tenths, and sends "+C 1000".
    if (!number || *number >= static_cast<int>(kCtcssTenths.size())) return NotCarried();
    return Setting({"+C " + std::to_string(kCtcssTenths[static_cast<std::size_t>(*number)])});
}

CatRoute RouteShift(const std::string& command) {
    if (command == "OS0") return Query("+r", "OS0", CatAnswerForm::Shift, 1);
    const auto shift = ValueAfter(command, 3, 1);
    if (!shift || *shift > 2) return NotCarried();
    // Indexed by the CAT digit: 0 no shift, 1 up, 2 down. WordValue maps the signs back in the
    // same order.
    constexpr std::array<const char*, 3> kShifts = {"+R 0", "+R +", "+R -"};
    return Setting({kShifts[static_cast<std::size_t>(*shift)]});
}

CatRoute RouteAgc(const std::string& command, const Offers& offers) {
    if (command == "GT0") return offers.Level(level::kAgc, false) ? Query("+l AGC", "GT0", CatAnswerForm::Agc, 1) : NotCarried();
    const auto step = ValueAfter(command, 3, 1);
    // The digit is a position in kAgcValues, so it is checked against the table's size first.
    // "GT02" sends Hamlib's value 5.
    if (!step || *step >= static_cast<int>(kAgcValues.size()) || !offers.Level(level::kAgc, true)) return NotCarried();
    return Setting({"+L AGC " + std::to_string(kAgcValues[static_cast<std::size_t>(*step)])});
}

CatRoute RouteTuner(const std::string& command, const Offers& offers) {
    // The question is "AC" but the answer begins with "AC00", so a tuner that is on reads
    // "AC001;".
    if (command == "AC") return offers.Function(func::kTuner, false) ? Query("+u TUNER", "AC00", CatAnswerForm::Digit, 1) : NotCarried();
    const auto state = ValueAfter(command, 4, 1);
    if (!command.starts_with("AC00") || !state || !offers.Function(func::kTuner, true)) return NotCarried();
    if (*state == 0) return Setting({"+U TUNER 0"});
    if (*state == 1) return Setting({"+U TUNER 1"});
    // A digit above 1 starts a tuning cycle: the tuner is switched on first, then told to tune,
    // and the two requests must keep that order.
    return Setting({"+U TUNER 1", "+G TUNE"});
}

CatRoute RouteMeter(const std::string& command, const Offers& offers) {
    struct Meter {
        const char* letters;
        const char* request;
        int bit;
        CatAnswerForm form;
    };
    constexpr std::array<Meter, 4> kMeters = {{
        {"SM0", "+l STRENGTH", level::kStrength, CatAnswerForm::Strength},
        {"RM6", "+l SWR", level::kSwr, CatAnswerForm::Swr},
        {"RM4", "+l ALC", level::kAlc, CatAnswerForm::Fraction255},
        {"RM5", "+l RFPOWER_METER", level::kPowerMeter, CatAnswerForm::Fraction255},
    }};
    // Meters can only be read, so the command has to equal the letters exactly; a longer form is
    // not carried.
    for (const Meter& m : kMeters)
        if (command == m.letters) return offers.Level(m.bit, false) ? Query(m.request, m.letters, m.form, 3) : NotCarried();
    return NotCarried();
}

CatRoute RoutePower(const std::string& command, const Offers& offers, int maxWatts) {
    // The maximum goes along as the scale, so that Answer can turn the share rigctld reports back
    // into watts: 0.5 of 100 W is "PC050;".
    if (command == "PC") return offers.Level(level::kRfPower, false) ? Query("+l RFPOWER", "PC", CatAnswerForm::Power, 3, maxWatts) : NotCarried();
    const auto watts = ValueAfter(command, 2, 3);
    if (!watts || !offers.Level(level::kRfPower, true)) return NotCarried();
    // Watts above the maximum end as 1.0000 through the clamp in Fraction.
    return Setting({"+L RFPOWER " + Fraction(double(*watts) / maxWatts)});
}

CatRoute RouteTransmit(const std::string& command) {
    if (command == "TX") return Query("+t", "TX", CatAnswerForm::Digit, 1);
    if (command == "TX0") return Setting({"+T 0"});
    // Both keyed states become the same request, and the query answers 0 or 1.
    if (command == "TX1" || command == "TX2") return Setting({"+T 1"});
    return NotCarried();
}

CatRoute RouteSplit(const std::string& command) {
    if (command == "FT") return Query("+s", "FT", CatAnswerForm::Digit, 1);
    // Split names the transmitting VFO as well: B when it is turned on, A when it is turned off.
    if (command == "FT1" || command == "FT3") return Setting({"+S 1 VFOB"});
    if (command == "FT0" || command == "FT2") return Setting({"+S 0 VFOA"});
    return NotCarried();
}

CatRoute RoutePowerSwitch(const std::string& command) {
    if (command == "PS") return Query("+\\get_powerstat", "PS", CatAnswerForm::Digit, 1);
    if (command == "PS0" || command == "PS1") return Setting({std::string("+\\set_powerstat ") + command[2]});
    return NotCarried();
}

CatRoute RouteVfo(const std::string& command) {
    if (command == "VS") return Query("+v", "VS", CatAnswerForm::Digit, 1);
    if (command == "VS0" || command == "VS1") return Setting({command == "VS1" ? "+V VFOB" : "+V VFOA"});
    return NotCarried();
}

}  // namespace

namespace {

// What the routes of one command need to know besides the command.
struct RouteContext {
    const std::optional<HamlibCapabilities>& caps;
    // The mode last set or answered. A width command does not name its mode, so RouteWidth depends
    // on this being current.
    char modeCode;
    Offers Offered() const { return Offers{caps}; }
    int MaxWatts() const { return caps && caps->maxPowerMw >= 1000 ? caps->maxPowerMw / 1000 : 100; }
    std::vector<int> Preamp() const { return caps ? caps->preampDb : std::vector<int>{}; }
    std::vector<int> Attenuator() const { return caps ? caps->attenuatorDb : std::vector<int>{}; }
};

// Answered from the capabilities without asking rigctld. The remainder keeps the number to four
// digits: model 2 gives "ID0002;", and unknown capabilities give "ID0000;".
CatRoute RouteIdentity(const std::string&, const RouteContext& c) {
    CatRoute route;
    route.kind = CatRouteKind::Answered;
    route.answer = "ID" + ZeroPadded(c.caps ? c.caps->model % 10000 : 0, 4) + ";";
    return route;
}

CatRoute RouteMode(const std::string& command, const RouteContext& c) {
    if (command == "MD0") return Query("+m", "MD0", CatAnswerForm::Mode, 1);
    const ModeName* m = command.size() == 4 ? ModeOfCode(command[3]) : nullptr;
    if (!m || !c.Offered().Mode(m->bit)) return NotCarried();
    // A passband of 0 lets Hamlib use its normal width for the mode: "MD0C" becomes "+M PKTUSB 0".
    return Setting({std::string("+M ") + m->word + " 0"});
}

// A width step is a passband of the mode the radio is in.
CatRoute RouteWidth(const std::string& command, const RouteContext& c) {
    if (command == "SH0") return Query("+m", "SH0", CatAnswerForm::Width, 2);
    const auto step = ValueAfter(command, 3, 2);
    const ModeName* m = ModeOfCode(c.modeCode);
    if (!step || !m) return NotCarried();
    const int hz = PassbandOfWidthStep(c.modeCode, *step);
    if (hz == 0) return Swallowed();  // this mode has no width steps
    // Hamlib sets mode and passband in one command, so the current mode is sent again with the new
    // width; a stale mode code here would switch the radio's mode.
    return Setting({std::string("+M ") + m->word + " " + std::to_string(hz)});
}

using Router = CatRoute (*)(const std::string&, const RouteContext&);
struct RouteRow {
    const char* prefix;
    Router route;
};

// The commands by their first letters; the first row whose letters begin the command takes it.
const std::array<RouteRow, 20> kRoutes = {{
    {"ID", RouteIdentity},
    {"FA", [](const std::string& cmd, const RouteContext&) { return RouteFrequency(cmd); }},
    {"FB", [](const std::string& cmd, const RouteContext&) { return RouteFrequency(cmd); }},
    {"TX", [](const std::string& cmd, const RouteContext&) { return RouteTransmit(cmd); }},
    {"FT", [](const std::string& cmd, const RouteContext&) { return RouteSplit(cmd); }},
    {"VS", [](const std::string& cmd, const RouteContext&) { return RouteVfo(cmd); }},
    {"PS", [](const std::string& cmd, const RouteContext&) { return RoutePowerSwitch(cmd); }},
    {"SV", [](const std::string&, const RouteContext&) { return Setting({"+G XCHG"}); }},
    {"PC", [](const std::string& cmd, const RouteContext& c) { return RoutePower(cmd, c.Offered(), c.MaxWatts()); }},
    {"AC", [](const std::string& cmd, const RouteContext& c) { return RouteTuner(cmd, c.Offered()); }},
    {"SM", [](const std::string& cmd, const RouteContext& c) { return RouteMeter(cmd, c.Offered()); }},
    {"RM", [](const std::string& cmd, const RouteContext& c) { return RouteMeter(cmd, c.Offered()); }},
    {"PA0",
     [](const std::string& cmd, const RouteContext& c) {
         // The step list is a copy that lives until the call returns, which is enough because the
         // route keeps just the text made from it.
         return RouteSteps(cmd, "PA0", "PREAMP", level::kPreamp, c.Preamp(), c.Offered(), CatAnswerForm::Preamp);
     }},
    {"RA0",
     [](const std::string& cmd, const RouteContext& c) {
         return RouteSteps(cmd, "RA0", "ATT", level::kAtt, c.Attenuator(), c.Offered(), CatAnswerForm::Attenuator);
     }},
    {"GT0", [](const std::string& cmd, const RouteContext& c) { return RouteAgc(cmd, c.Offered()); }},
    {"CT0", [](const std::string& cmd, const RouteContext& c) { return RouteTone(cmd, c.Offered()); }},
    {"CN00", [](const std::string& cmd, const RouteContext&) { return RouteToneNumber(cmd); }},
    {"OS0", [](const std::string& cmd, const RouteContext&) { return RouteShift(cmd); }},
    {"MD0", RouteMode},
    {"SH0", RouteWidth},
}};

// Left to Hamlib: the narrow filters and automatic reports; the wake-up text is
// for a sleeping Yaesu radio.
bool IsYaesuDetail(const std::string& command) {
    return command.starts_with("NA0") || command.starts_with("AI") || command.find(' ') != std::string::npos;
}

}  // namespace

// Expects the command without its ";", since the value lengths are compared exactly. The two
// tables are tried first and kRoutes after them; a command that passes through all three is not
// carried.
CatRoute CatTranslator::Route(const std::string& command) const {
    // The routes index the second character, as RouteFrequency does, so shorter commands stop
    // here.
    if (command.size() < 2) return NotCarried();
    if (IsYaesuDetail(command)) return Swallowed();
    const Offers offers{caps_};
    if (auto route = RouteFunction(command, offers)) return *route;
    if (auto route = RouteLevel(command, offers)) return *route;
    const RouteContext context{caps_, modeCode_};
    for (const RouteRow& row : kRoutes)
        if (command.starts_with(row.prefix)) return row.route(command, context);
    return NotCarried();  // menus, contour, zero-in, the DCS extras: the Yaesu radios' own
}

void CatTranslator::NoteSent(const std::string& command) {
    // The query "MD0" has three characters and an unknown code is no mode, so neither changes what
    // is remembered.
    if (command.size() == 4 && command.starts_with("MD0") && ModeOfCode(command[3])) modeCode_ = command[3];
}

namespace {

// dB over S9 back to the S-meter's 0-255, as the radio scales it (S9 at 121).
int StrengthRaw(double db) {
    constexpr int kS9 = 121;
    // Below S9 the 54 dB down to S0 spread over 0 to 121, above it 60 dB spread over 121 to 255,
    // and the two lines meet at 0 dB. -24 dB gives 67, +20 dB gives 166.
    if (db < 0) return Bounded((db + 54) * kS9 / 54, 0, kS9);
    return Bounded(kS9 + db * (255 - kS9) / 60, kS9, 255);
}

// The SWR ratio back to the meter's 0-255, along the radio's scale marks.
int SwrRaw(double ratio) {
    constexpr std::array<std::pair<int, double>, 6> kMarks = {{{0, 1.0}, {26, 1.2}, {52, 1.5}, {89, 2.0},
                                                               {126, 3.0}, {255, 10.0}}};
    if (ratio <= 1.0) return 0;
    for (std::size_t i = 1; i < kMarks.size(); ++i) {
        auto [rawHigh, high] = kMarks[i];
        auto [rawLow, low] = kMarks[i - 1];
        // A straight line between the two marks around the ratio: 2.5 lies halfway between 2.0 at
        // 89 and 3.0 at 126, which is 107.5 and rounds to 108. The marks must rise for this search
        // to work.
        if (ratio <= high) return static_cast<int>(std::lround(rawLow + (rawHigh - rawLow) * (ratio - low) / (high - low)));
    }
    return 255;
}

// The reverse of RouteSteps: with the steps 10 and 20, an answer of 20 is step 2. A positive value
// outside the list counts as step 1, so something switched on does not read as off.
int IndexOf(int value, const std::vector<int>& steps) {
    if (value <= 0) return 0;
    auto at = std::find(steps.begin(), steps.end(), value);
    return at == steps.end() ? 1 : static_cast<int>(at - steps.begin()) + 1;
}

}  // namespace

namespace {

// The CAT value of an answer in words (widths, shifts, VFOs); none for a number.
std::optional<long long> WordValue(const CatRoute& route, const RigctlReply& reply) {
    // Relies on the caller having checked through FirstValue that there is a value.
    const std::string& text = reply.values[0];
    if (route.form == CatAnswerForm::Width) {
        const ModeName* m = ModeOfWord(text);
        // The mode query brings two values, the mode word and the passband; without the second
        // there is no width to report.
        const auto hz = reply.values.size() > 1 ? DecimalOf(reply.values[1]) : std::nullopt;
        if (!m || !hz) return std::nullopt;
        return WidthStepOfPassband(m->code, Bounded(*hz, 0, 1000000));
    }
    // A text other than the two signs counts as no shift, so this form gets its value here and
    // does not reach NumberValue.
    if (route.form == CatAnswerForm::Shift) return text == "+" ? 1 : text == "-" ? 2 : 0;
    if (text.starts_with("VFO")) return text == "VFOB" ? 1 : 0;
    return std::nullopt;
}

// N is deduced, so the one search serves the 5 AGC values and the 50 tones. The position found is
// the CAT digit or tone number.
template <std::size_t N>
std::optional<long long> PositionIn(const std::array<int, N>& values, int value) {
    auto at = std::find(values.begin(), values.end(), value);
    if (at == values.end()) return std::nullopt;
    return at - values.begin();
}

// The CAT value of a number Hamlib answered; none when it has no CAT form.
std::optional<long long> NumberValue(const CatRoute& route, double v,
                                    const std::optional<HamlibCapabilities>& caps) {
    const int whole = Bounded(v, -1000000000, 1000000000);
    // Keeps the products below within long long: 1e12 times 255 is still far from its limit.
    v = std::clamp(v, -1e12, 1e12);
    switch (route.form) {
        case CatAnswerForm::Frequency: return std::llround(v);
        case CatAnswerForm::Digit: return v != 0 ? 1 : 0;
        case CatAnswerForm::Tone: return v != 0 ? 2 : 0;  // the radio's "tone encoder on"
        case CatAnswerForm::Scaled: return route.scale == 0 ? std::llround(v) : std::llround(v * route.scale);
        case CatAnswerForm::Power: return std::llround(v * route.scale);
        case CatAnswerForm::Strength: return StrengthRaw(v);
        case CatAnswerForm::Swr: return SwrRaw(v);
        case CatAnswerForm::Fraction255: return std::llround(v * 255);
        // Without capabilities the list is empty, and IndexOf then tells just off (0) from on (1).
        case CatAnswerForm::Preamp: return IndexOf(whole, caps ? caps->preampDb : std::vector<int>{});
        case CatAnswerForm::Attenuator: return IndexOf(whole, caps ? caps->attenuatorDb : std::vector<int>{});
        case CatAnswerForm::Agc: return PositionIn(kAgcValues, whole).value_or(4);  // a setting of its own: auto
        // A tone outside the table has no number, so Answer reports a refusal instead of a wrong
        // tone.
        case CatAnswerForm::ToneNumber: return PositionIn(kCtcssTenths, whole);
        default: return std::nullopt;
    }
}

}  // namespace

// Not const, because an answered mode is remembered for later width commands. A query ends either
// as its letters with a value of fixed width or as "?;", the form of a radio's refusal.
std::string CatTranslator::Answer(const CatRoute& route, const std::vector<RigctlReply>& replies) {
    if (route.kind == CatRouteKind::Answered) return route.answer;
    if (route.letters.empty()) return "";  // a setting: a radio answers only what it refuses
    const std::string* text = FirstValue(replies);
    if (!text) return "?;";
    if (route.form == CatAnswerForm::Mode) {
        const ModeName* m = ModeOfWord(*text);
        if (!m) return "?;";
        // Picks up a mode changed at the radio itself, which NoteSent does not see.
        modeCode_ = m->code;
        return route.letters + m->code + ";";
    }
    std::optional<long long> value = WordValue(route, replies[0]);
    // The words are tried first; a number is converted when they gave nothing. A text that is
    // neither, such as an unknown mode word in a width answer, leaves value empty and ends in the
    // refusal below.
    if (const auto number = DecimalOf(*text); !value && number) value = NumberValue(route, *number, caps_);
    if (!value) return "?;";
    // Clamped first, then padded, so the field has exactly its digits: 14074000 with 9 digits
    // gives "FA014074000;".
    return route.letters + ZeroPadded(Clamped(*value, route.digits), route.digits) + ";";
}
