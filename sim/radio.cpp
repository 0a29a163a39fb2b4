// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/radio.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace sim {
namespace {

// Plays the radio's end of a CAT link. Client bytes collect in pending_, are cut at each ";", and
// pass through Answer, which filters by power state and ignored queries, to Dispatch. Dispatch
// tries the special handlers first and then levels_, a table of numeric settings with key, width
// and range. ModelTraits rows hold the differences between models; a radio copies its row and
// builds levels_ from it once, in the constructor. A set that succeeds answers nothing, a query
// answers its letters and value, and a refusal answers "?;" and leaves the settings unchanged.
constexpr std::string_view kRefused = "?;";
// The codes any model may take; Mode refuses "E" and "B" afterwards on models without them.
constexpr std::string_view kModeCodes = "123456789ABCDE";
// A line without ";" this long is noise, not a command still arriving.
constexpr std::size_t kLongestCommand = 64;
// Caps the stored text of menu items that have no FixedMenu entry to set their length.
constexpr std::size_t kLongestMenuValue = 8;
// Bounds the drift on both sides: a level of 100 reads between 96 and 104.
constexpr int kDriftSpan = 4;

// The common row; every listed model starts from it.
ModelTraits Row(int model, int idNumber) {
    // Fields not set here keep the defaults of ModelTraits, so a builder writes just what differs.
    ModelTraits row;
    row.model = model;
    row.idNumber = idNumber;
    return row;
}

// FT-991 family: no VFO select, C4FM, and 4-digit repeater-shift and 1-digit DCS menus.
ModelTraits Ft991Row(int model) {
    ModelTraits row = Row(model, model);
    row.hasVfoSelect = false;
    row.hasC4fm = true;
    // The length is enforced on a set and shapes the default: "EX0835000" is taken, "EX08612" is
    // refused, and an unset 080 reads "0000".
    row.fixedMenus = {{"080", 4}, {"081", 4}, {"082", 4}, {"083", 4}, {"086", 1}};
    return row;
}

// With the key "SH00" a width of 15 is set as "SH0015". Callers may override any of these fields
// afterwards, as the row for 840 does with its width key.
ModelTraits SixDigitMenuRow(int model, int maxPowerWatts, std::int64_t maxHz = 75000000) {
    ModelTraits row = Row(model, model);
    row.menuDigits = 6;
    row.maxPowerWatts = maxPowerWatts;
    row.maxHz = maxHz;
    row.widthKey = "SH00";
    return row;
}

// The older HF radios: 2-digit tone numbers without DCS, and no zero-in.
ModelTraits OlderHfRow(int model, int idNumber, int frequencyDigits) {
    ModelTraits row = Row(model, idNumber);
    row.frequencyDigits = frequencyDigits;
    // Fits the eight-digit frequency field that the callers pass.
    row.maxHz = 56000000;
    row.twoDigitTone = true;
    row.hasZeroIn = false;
    return row;
}

// The order matters at the end only: TraitsOfModel takes the last row as the common one. A model
// number should appear once, since the first match wins.
std::vector<ModelTraits> BuildModels() {
    std::vector<ModelTraits> rows = {Ft991Row(570), Ft991Row(670)};

    ModelTraits ft891 = Row(650, 650);
    ft891.menuDigits = 4;
    ft891.maxHz = 56000000;
    ft891.hasVfoSelect = false;
    ft891.widthKey = "SH01";
    ft891.split = SplitForm::St;
    ft891.preampStages = 1;
    ft891.rfGainMax = 30;
    ft891.squelchMax = 100;
    rows.push_back(ft891);

    // The FTDX101 sets the transmitting side with "FT0" (main) and "FT1" (sub).
    for (auto [model, watts] : {std::pair{681, 100}, std::pair{682, 200}}) {  // FTDX101D, FTDX101MP
        ModelTraits ftdx101 = SixDigitMenuRow(model, watts);
        ftdx101.split = SplitForm::Ft01;
        rows.push_back(ftdx101);
    }
    rows.push_back(SixDigitMenuRow(761, 100));
    ModelTraits ft710 = SixDigitMenuRow(800, 100);
    ft710.split = SplitForm::Ft01;
    rows.push_back(ft710);
    ModelTraits ftx1 = SixDigitMenuRow(840, 10, 470000000);
    // Replaces the "SH00" of the shared row, so this model sets its width as "SH015" rather than
    // "SH0015".
    ftx1.widthKey = "SH0";
    rows.push_back(ftx1);

    ModelTraits ft450 = OlderHfRow(241, 241, 8);
    ft450.split = SplitForm::Ft01;
    ft450.preampStages = 1;
    ft450.hasAutoNotch = false;
    ft450.hasNoiseBlankerLevel = false;
    ft450.hasNarrowFm = false;
    ft450.agcSettings = "0134";
    rows.push_back(ft450);
    ModelTraits ft2000 = OlderHfRow(251, 251, 8);
    ft2000.shortProcessorForm = true;
    ft2000.twoDigitContour = true;
    rows.push_back(ft2000);
    ModelTraits ft950 = OlderHfRow(310, 310, 8);
    ft950.shortProcessorForm = true;
    ft950.twoDigitContour = true;
    rows.push_back(ft950);
    ModelTraits ftdx1200 = OlderHfRow(583, 583, 8);
    ftdx1200.twoDigitContour = true;
    rows.push_back(ftdx1200);
    ModelTraits ftdx5000 = OlderHfRow(362, 362, 8);
    ftdx5000.shortProcessorForm = true;
    ftdx5000.maxPowerWatts = 200;
    ftdx5000.twoDigitContour = true;
    rows.push_back(ftdx5000);
    ModelTraits ftdx3000 = OlderHfRow(462, 462, 8);
    ftdx3000.twoDigitContour = true;
    // Replaces nothing else of the menu handling: other numbers still take values of any length up
    // to kLongestMenuValue.
    ftdx3000.fixedMenus = {{"086", 4}, {"087", 4}};
    rows.push_back(ftdx3000);

    // Must stay last, because TraitsOfModel copies Models().back() for a number it does not find.
    rows.push_back(Row(0, 0));  // every other model
    return rows;
}

// Built on the first call, so a Radio constructed during static initialisation elsewhere still
// finds the table ready.
const std::vector<ModelTraits>& Models() {
    static const std::vector<ModelTraits> rows = BuildModels();
    return rows;
}

// Empty text is not a number here, so a caller that passes this check has at least one digit.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks neither digits nor overflow; callers first test AllDigits and a short fixed length. "012"
// gives 0, 1, then 12.
int DigitsValue(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

// Pads on the left and never cuts: 80 in width 3 gives "080", while a longer number keeps all its
// digits. The size test also keeps the unsigned subtraction from wrapping.
std::string Padded(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// substr shortens to what is there, so text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Bytes a line may carry before its command: line ends and blanks from hand-typed clients.
std::string_view TrimLeading(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    // Still a view into the caller's characters, valid only while that buffer lives.
    return text;
}

}  // namespace

// Returns a copy, which lets SetFrequencyDigits alter one radio without touching the shared table.
// Model 1234 gets the common row and identifies itself as 1234.
ModelTraits TraitsOfModel(int model) {
    for (const ModelTraits& row : Models())
        if (row.model == model) return row;
    ModelTraits common = Models().back();
    common.model = model;
    common.idNumber = model;
    return common;
}

// The fixed seed makes fresh radios of one model drift alike until SeedDrift is called.
Radio::Radio(int model) : model_(model), traits_(TraitsOfModel(model)), drift_(1) {
    // The key decides what "PR0" means: with "PR" it switches the processor off, with "PR0" it is
    // the query.
    const std::string processor = traits_.shortProcessorForm ? "PR" : "PR0";
    // Each entry is key, digits, minimum, maximum and starting value. "PC" takes three digits from
    // 5 up to the model's power, so "PC050" is stored and "PC004" refused.
    levels_ = {
        {"TX", 1, 0, 2, 0},     {"AI", 1, 0, 1, 0},
        {"PC", 3, 5, traits_.maxPowerWatts, 100},
        {"AG0", 3, 0, 255, 80}, {"RG0", 3, 0, traits_.rfGainMax, traits_.rfGainMax},
        {"ML0", 3, 0, 1, 0},    {"ML1", 3, 0, 100, 50},  {processor, 1, 0, 1, 0},
        {"PL", 3, 0, 250, 50},  {"NR0", 1, 0, 1, 0},     {"RL0", 2, 1, 15, 8},
        {"NB0", 1, 0, 1, 0},    {"RA0", 1, 0, 1, 0},
        {"PA0", 1, 0, traits_.preampStages, 0},
        {"VX", 1, 0, 1, 0},     {"BI", 1, 0, 1, 0},      {"KS", 3, 4, 60, 20},
        {"MG", 3, 0, 100, 50},  {"SQ0", 3, 0, traits_.squelchMax, 0},   {traits_.widthKey, 2, 0, 21, 14},
        {"NA0", 1, 0, 1, 0},    {"CT0", 1, 0, 4, 0},     {"OS0", 1, 0, 3, 0},
    };
    // Without this entry Setting("VS") gives -1, vfoBSelected() is false, and the radio stays on
    // VFO A.
    if (traits_.hasVfoSelect) levels_.push_back({"VS", 1, 0, 1, 0});
    if (traits_.hasAutoNotch) levels_.push_back({"BC0", 1, 0, 1, 0});
    if (traits_.hasNoiseBlankerLevel) levels_.push_back({"NL0", 3, 0, 10, 5});
    // The AGC setting lives in a level so that Setting("GT0") reads it; Agc checks its digits.
    levels_.push_back({"GT0", 1, 0, 9, 2});
    AddContourLevels();
    AddToneLevels();
}

// Four-digit radios switch contour and APF with "CO00"/"CO02" and set their frequency
// and offset with "CO01"/"CO03"; the older ones take "CO00" 0-2 and "CO01" in 100 Hz.
void Radio::AddContourLevels() {
    if (traits_.twoDigitContour) {
        levels_.push_back({"CO00", 2, 0, 2, 0});
        levels_.push_back({"CO01", 2, 1, 32, 12});
        // "CO02" and "CO03" get no entry on these models, so FindLevel finds nothing and they are
        // refused.
        return;
    }
    levels_.push_back({"CO00", 4, 0, 1, 0});
    levels_.push_back({"CO01", 4, 10, 3200, 1200});
    levels_.push_back({"CO02", 4, 0, 1, 0});
    levels_.push_back({"CO03", 4, 0, 50, 0});
}

// The two layouts must not mix: on a two-digit model "CN00012" matches "CN0", leaves "0012", and
// is refused for its four digits.
void Radio::AddToneLevels() {
    if (traits_.twoDigitTone) {
        levels_.push_back({"CN0", 2, 0, 49, 8});
        return;
    }
    levels_.push_back({"CN00", 3, 0, 49, 8});
    levels_.push_back({"CN01", 3, 0, 199, 23});
}

// Silent commands add an empty string, so the result holds answers only, in command order.
std::string Radio::Receive(std::string_view bytes) {
    std::string answers;
    for (const Exchange& exchange : ReceiveCommands(bytes)) answers += exchange.answer;
    return answers;
}

// Whatever follows the last ";" stays in pending_ for the next call, so a command may arrive in
// pieces of any size.
std::vector<Exchange> Radio::ReceiveCommands(std::string_view bytes) {
    std::vector<Exchange> exchanges;
    pending_ += bytes;
    std::size_t end;
    while ((end = pending_.find(';')) != std::string::npos) {
        // Copied out before the erase, because body below is a view into this string and must
        // outlive the change to pending_.
        std::string command = pending_.substr(0, end + 1);
        pending_.erase(0, end + 1);
        std::string_view body = TrimLeading(std::string_view(command).substr(0, end));
        if (body.empty()) continue;  // a stray ";" is no command
        exchanges.push_back({command, Answer(body)});
    }
    // No ";" is left in pending_ at this point. 64 bytes still wait for their end; 65 or more are
    // refused once as a whole and dropped, so that they do not stick to the next command.
    if (pending_.size() > kLongestCommand) {
        exchanges.push_back({pending_, poweredOn_ ? std::string(kRefused) : ""});
        pending_.clear();
    }
    return exchanges;
}

// The swap empties the queue, so each announcement is handed out once.
std::string Radio::TakeUnsolicited() {
    std::string taken;
    taken.swap(unsolicited_);
    return taken;
}

std::string Radio::Answer(std::string_view command) {
    // While off, even a refusal would be an answer, so everything but PS is dropped in silence and
    // has no effect.
    if (!poweredOn_ && !StartsWith(command, "PS")) return "";
    // Compares the whole command: ignoring "GT0" silences the query, while "GT01" still sets the
    // value.
    if (std::find(ignoredQueries_.begin(), ignoredQueries_.end(), command) != ignoredQueries_.end()) return "";
    return Dispatch(command);
}

std::string Radio::Dispatch(std::string_view command) {
    // In C4FM the FT-991 stops answering the narrow-filter command.
    if (StartsWith(command, "NA") && mode() == 'E') return std::string(kRefused);
    // No entry is a prefix of another, so their order does not matter. A new entry that shares its
    // start with one of these must go ahead of the shorter one.
    static constexpr std::array<Special, 16> kSpecials = {{
        {"ID", &Radio::Identify},    {"FA", &Radio::VfoA},        {"FB", &Radio::VfoB},
        {"FT", &Radio::TransmitVfo}, {"SV", &Radio::Swap},        {"MD0", &Radio::Mode},
        {"SM0", &Radio::SignalMeter}, {"RM6", &Radio::SwrMeter},  {"RM4", &Radio::AlcMeter},
        {"PS", &Radio::Power},       {"AC", &Radio::Tuner},       {"ZI", &Radio::ZeroIn},
        {"EX", &Radio::Menu},        {"IF", &Radio::Information}, {"ST", &Radio::SplitSwitch},
        {"GT0", &Radio::Agc},
    }};
    for (const Special& special : kSpecials)
        if (StartsWith(command, special.letters))
            return (this->*special.handler)(command.substr(special.letters.size()));
    // Width and AnswerLevel get the whole command, since the level keys include the letters.
    if (StartsWith(command, "SH")) return Width(command);
    return AnswerLevel(command);
}

// Every model reads its width as "SH0" and answers with its own fixed digits
// ("SH0" + 2 digits, or "SH00"/"SH01" + 2); it is set in the answer's form.
std::string Radio::Width(std::string_view command) {
    // Never null, as the constructor lists this key for every model.
    const Level* width = FindLevel(traits_.widthKey);
    if (command == "SH0") return width->key + Padded(width->value, width->digits) + ";";
    // With the key "SH00", "SH00" alone is refused here, while "SH0015" is longer and goes on to
    // be set to 15.
    if (command.size() <= width->key.size()) return std::string(kRefused);  // a read form it does not have
    return AnswerLevel(command);
}

// A bare key is a query; a key with a parameter is a set, stored only after its length, digits and
// range have passed. "AG01234" fails on length and "AG0300" on the maximum of 255.
std::string Radio::AnswerLevel(std::string_view command) {
    Level* level = FindLevel(command);
    if (!level) return std::string(kRefused);
    std::string_view parameter = command.substr(level->key.size());
    if (parameter.empty()) return level->key + Padded(level->value, level->digits) + ";";
    if (static_cast<int>(parameter.size()) != level->digits || !AllDigits(parameter))
        return std::string(kRefused);
    int value = DigitsValue(parameter);
    if (value < level->min || value > level->max) return std::string(kRefused);
    level->value = value;
    return "";
}

Radio::Level* Radio::FindLevel(std::string_view command) {
    // The cast to const picks the other overload; without it this would call itself without end.
    // Casting the result back is fine because this object is not const.
    return const_cast<Level*>(static_cast<const Radio*>(this)->FindLevel(command));
}

// The longest key that starts the command, so that "CO01" never passes for "CO0" + "1".
const Radio::Level* Radio::FindLevel(std::string_view command) const {
    // Points into levels_, which grows only during construction, so the pointer stays valid
    // afterwards.
    const Level* best = nullptr;
    for (const Level& level : levels_)
        if (StartsWith(command, level.key) && (!best || level.key.size() > best->key.size()))
            best = &level;
    return best;
}

int Radio::Setting(std::string_view key) const {
    const Level* level = FindLevel(key);
    // The exact comparison matters, because FindLevel also accepts longer text: "AG0123" finds
    // "AG0" but is not its key, and gives -1.
    return level && level->key == key ? level->value : -1;
}

std::string Radio::Identify(std::string_view parameter) {
    if (!parameter.empty()) return std::string(kRefused);
    return "ID" + Padded(traits_.idNumber, 4) + ";";
}

std::string Radio::VfoA(std::string_view parameter) { return Frequency(frequencyA_, 'A', parameter); }
std::string Radio::VfoB(std::string_view parameter) { return Frequency(frequencyB_, 'B', parameter); }

// The reference picks the VFO that is read or written; the letter only shapes the answer.
std::string Radio::Frequency(std::int64_t& vfo, char letter, std::string_view parameter) {
    if (parameter.empty()) return std::string("F") + letter + FrequencyText(vfo) + ";";
    if (static_cast<int>(parameter.size()) != traits_.frequencyDigits || !AllDigits(parameter))
        return std::string(kRefused);
    // The text is known to be all digits here, so the conversion does not meet an empty or
    // malformed number.
    std::int64_t hz = std::stoll(std::string(parameter));
    if (hz < kMinHz || hz > traits_.maxHz) return std::string(kRefused);
    vfo = hz;
    return "";
}

std::string Radio::FrequencyText(std::int64_t hz) const {
    return Padded(hz, traits_.frequencyDigits);
}

// Set as "FT2"/"FT3" or, on some models, "FT0"/"FT1"; answered as 0 or 1.
std::string Radio::TransmitVfo(std::string_view parameter) {
    if (traits_.split == SplitForm::St) return std::string(kRefused);
    if (parameter.empty()) return transmitOnB_ ? "FT1;" : "FT0;";
    // Sets use '2' and '3' or '0' and '1'. With first '2', "FT3" equals first + 1 and selects VFO
    // B, yet the query then answers "FT1;".
    const char first = traits_.split == SplitForm::Ft23 ? '2' : '0';
    if (parameter.size() != 1 || parameter[0] < first || parameter[0] > first + 1)
        return std::string(kRefused);
    transmitOnB_ = parameter[0] == first + 1;
    return "";
}

// Split on the models without an FT command: "ST1" transmits on VFO B.
std::string Radio::SplitSwitch(std::string_view parameter) {
    if (traits_.split != SplitForm::St) return std::string(kRefused);
    if (parameter.empty()) return transmitOnB_ ? "ST1;" : "ST0;";
    if (parameter != "0" && parameter != "1") return std::string(kRefused);
    transmitOnB_ = parameter == "1";
    return "";
}

// Only frequencies and modes trade places; the selected VFO and the split flag stay as they are.
std::string Radio::Swap(std::string_view parameter) {
    if (!parameter.empty()) return std::string(kRefused);
    std::swap(frequencyA_, frequencyB_);
    std::swap(modeA_, modeB_);
    return "";
}

std::string Radio::Mode(std::string_view parameter) {
    // A reference, so the assignment at the end lands in the mode of the VFO selected now.
    char& selected = vfoBSelected() ? modeB_ : modeA_;
    if (parameter.empty()) return std::string("MD0") + selected + ";";
    if (parameter.size() != 1 || kModeCodes.find(parameter[0]) == std::string_view::npos)
        return std::string(kRefused);
    if (parameter[0] == 'E' && !traits_.hasC4fm) return std::string(kRefused);
    if (parameter[0] == 'B' && !traits_.hasNarrowFm) return std::string(kRefused);
    selected = parameter[0];
    return "";
}

// Each query while receiving moves the drift by one step; while transmitting the meter reads 0 and
// the drift rests.
std::string Radio::SignalMeter(std::string_view parameter) {
    if (!parameter.empty()) return std::string(kRefused);
    int reading = transmitting() ? 0 : NextDriftReading();
    return "SM0" + Padded(reading, 3) + ";";
}

std::string Radio::SwrMeter(std::string_view parameter) {
    if (!parameter.empty()) return std::string(kRefused);
    return "RM6" + Padded(transmitting() ? swr_ : 0, 3) + ";";
}

std::string Radio::AlcMeter(std::string_view parameter) {
    if (!parameter.empty()) return std::string(kRefused);
    return "RM4" + Padded(transmitting() ? alc_ : 0, 3) + ";";
}

// A malformed parameter is refused when on but met with silence when off, in keeping with Answer.
std::string Radio::Power(std::string_view parameter) {
    if (parameter.empty()) return poweredOn_ ? "PS1;" : "PS0;";
    if (parameter == "1") PowerOn();
    else if (parameter == "0") PowerOff();
    else return poweredOn_ ? std::string(kRefused) : "";
    return "";
}

// "AC000" off, "AC001" on; "AC002" (and "AC003" on the newer radios) runs a tuning cycle,
// which ends at once here, leaving the tuner on.
std::string Radio::Tuner(std::string_view parameter) {
    if (parameter.empty()) return "AC" + Padded(tunerSetting_, 3) + ";";
    // The length test comes first, so DigitsValue sees exactly three digits.
    if (parameter.size() != 3 || !AllDigits(parameter) || DigitsValue(parameter) > 3)
        return std::string(kRefused);
    int value = DigitsValue(parameter);
    if (value >= 2) ++tunerStarts_;
    // Stores 0 or 1 only: "AC002" counts a start and then reads back as "AC001;".
    tunerSetting_ = std::min(value, 1);
    return "";
}

// Zero-in only works on a CW signal: in other modes the radio refuses it.
std::string Radio::ZeroIn(std::string_view parameter) {
    if (!traits_.hasZeroIn) return std::string(kRefused);
    if (!(parameter.empty() || parameter == "0")) return std::string(kRefused);
    char current = mode();
    if (current != '3' && current != '7') return std::string(kRefused);
    // Only the count changes; the frequency is not moved.
    ++zeroIns_;
    return "";
}

std::string Radio::Menu(std::string_view parameter) {
    const std::size_t width = static_cast<std::size_t>(traits_.menuDigits);
    std::string_view number = parameter.substr(0, width);
    // substr throws when it starts past the end, so the start is held to the length: "08" with
    // width 3 gives an empty value and is then refused for its short number.
    std::string_view value = parameter.substr(std::min(width, parameter.size()));
    if (number.size() != width || !AllDigits(number)) return std::string(kRefused);
    if (value.empty()) return "EX" + std::string(number) + MenuValue(number) + ";";
    bool wellFormed = value.size() <= kLongestMenuValue &&
                      std::all_of(value.begin(), value.end(), [](char c) {
                          return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-';
                      });
    // For a fixed item every character counts towards the length, signs included.
    const FixedMenu* fixed = FixedMenuOf(number);
    if (!wellFormed || (fixed && static_cast<int>(value.size()) != fixed->valueDigits))
        return std::string(kRefused);
    // Kept as text, so leading zeros and signs read back just as they were set.
    menus_[std::string(number)] = std::string(value);
    return "";
}

std::string Radio::MenuValue(std::string_view number) const {
    // Checked again because this is public and may be given any text.
    if (static_cast<int>(number.size()) != traits_.menuDigits || !AllDigits(number)) return "";
    auto found = menus_.find(number);
    if (found != menus_.end()) return found->second;
    const FixedMenu* fixed = FixedMenuOf(number);
    // An item never set reads as zeros in its fixed width, or three zeros without one.
    return std::string(fixed ? static_cast<std::size_t>(fixed->valueDigits) : 3u, '0');
}

const FixedMenu* Radio::FixedMenuOf(std::string_view number) const {
    for (const FixedMenu& menu : traits_.fixedMenus)
        if (menu.number == number) return &menu;
    return nullptr;
}

// The AGC settings differ by model: the FT-450 has no "GT02".
std::string Radio::Agc(std::string_view parameter) {
    // Never null: the constructor adds "GT0" for every model. The digits are checked against
    // agcSettings, not the level's 0 to 9.
    Level* agc = FindLevel("GT0");
    if (parameter.empty()) return "GT0" + std::to_string(agc->value) + ";";
    if (parameter.size() != 1 || traits_.agcSettings.find(parameter[0]) == std::string::npos)
        return std::string(kRefused);
    agc->value = parameter[0] - '0';
    return "";
}

// Memory channel, frequency, clarifier, mode, VFO, tone and shift in one answer.
std::string Radio::Information(std::string_view parameter) {
    if (!parameter.empty()) return std::string(kRefused);
    std::int64_t hz = vfoBSelected() ? frequencyB_ : frequencyA_;
    // The tone field stops at 3 although "CT0" takes up to 4. With 145500000, mode 4, tone 2 and
    // shift 2 the answer is "IF001145500000+000000402002;".
    return "IF001" + FrequencyText(hz) + "+000000" + mode() + "0" +
           std::to_string(std::min(Setting("CT0"), 3)) + "00" + std::to_string(Setting("OS0")) + ";";
}

void Radio::TurnKnob(int hz) {
    if (!poweredOn_) return;
    std::int64_t& vfo = SelectedVfo();
    // The sum is made in 64 bits, so a very large turn is clamped rather than overflowing.
    vfo = std::clamp<std::int64_t>(vfo + hz, kMinHz, traits_.maxHz);
    AnnounceSelectedFrequency();
}

// Only the knob leads here; a frequency set by command is not announced. The text waits in
// unsolicited_ until TakeUnsolicited.
void Radio::AnnounceSelectedFrequency() {
    if (Setting("AI") != 1) return;
    unsolicited_ += (vfoBSelected() ? "FB" : "FA") + FrequencyText(SelectedVfo()) + ";";
}

void Radio::SetSMeter(int level) {
    sMeterLevel_ = std::clamp(level, 0, 255);
    // Starts the walk again at the new level instead of carrying over the old offset.
    driftOffset_ = 0;
}

void Radio::SetSwr(int level) { swr_ = std::clamp(level, 0, 255); }
void Radio::SetAlc(int level) { alc_ = std::clamp(level, 0, 255); }

void Radio::SetDrift(bool on) {
    driftOn_ = on;
    // Needed when switching off, because sMeter adds the offset whether drift is on or not.
    driftOffset_ = 0;
}

void Radio::SeedDrift(std::uint32_t seed) {
    drift_.seed(seed);
    // The readings depend on the offset as well as the generator, so both must restart for a seed
    // to repeat them.
    driftOffset_ = 0;
}

void Radio::PowerOff() {
    poweredOn_ = false;
    // Ends a transmission, as transmitting() reads this level. Frequencies, modes and other
    // settings survive until power returns.
    FindLevel("TX")->value = 0;
}

void Radio::PowerOn() { poweredOn_ = true; }

// A field of 8 digits holds nothing from 100 MHz up: such a radio has no 2 m or 70 cm.
void Radio::SetFrequencyDigits(int digits) {
    traits_.frequencyDigits = digits;
    // Takes the lower of the two limits, so a radio's range can shrink here but not grow.
    if (digits < 9) traits_.maxHz = std::min<std::int64_t>(traits_.maxHz, 56000000);
}

void Radio::IgnoreQuery(std::string command) { ignoredQueries_.push_back(std::move(command)); }

int Radio::sMeter() const { return std::clamp(sMeterLevel_ + driftOffset_, 0, 255); }

// A random walk of one step per reading, kept within a few units of the set level.
int Radio::NextDriftReading() {
    if (driftOn_) {
        // The remainder becomes an int before 1 is taken off; as an unsigned value 0 - 1 would
        // wrap. The step is -1, 0 or 1, and at the edge of the span an outward step leaves the
        // offset in place.
        int step = static_cast<int>(drift_() % 3) - 1;
        driftOffset_ = std::clamp(driftOffset_ + step, -kDriftSpan, kDriftSpan);
    }
    return sMeter();
}

}  // namespace sim
