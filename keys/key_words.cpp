// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/key_words.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/panel.h"
#include "panel/text.h"
#include "keys/digits.h"
#include "keys/tuning.h"
#include "speech/display.h"
#include "speech/numbers.h"
#include "speech/say.h"
#include "speech/screen.h"

namespace {

// Each input state with the recording that names it.
constexpr std::array<std::pair<InputState, const char*>, 11> kStateWords = {{
    {InputState::BandSelection, "band"}, {InputState::Width, "bw"}, {InputState::Power, "Power"},
    {InputState::RfGain, "rf"}, {InputState::AfGain, "af"}, {InputState::MenuNumber, "mn"},
    {InputState::MenuValue, "mp"}, {InputState::FunctionLevel, "lev"}, {InputState::Keyer, "ks"},
    {InputState::MicGain, "micgain"}, {InputState::Extended, "extcm"},
}};

// Digits from the main row and from the numpad count alike, so either ends a band, menu,
// frequency, channel or tone state as its own key.
bool IsDigitKey(int key) {
    return (key >= vk::Digit(0) && key <= vk::Digit(9)) || (key >= vk::Numpad0 && key <= vk::Numpad9);
}

// A state's own keys end it as its work: the band chosen, the entry completed, the
// state's key pressed again (which says its own "off"). Mic-gain metering always
// says its own end.
bool IsOwnKeyOf(std::string_view state, int key) {
    // Escape belongs to every state, so leaving with it never adds "ended". The names compared
    // here are the recordings StateWordOf returns, so a word changed there must change here too,
    // or its state falls through to the last line and every key but Escape counts as foreign.
    if (key == vk::Escape || state == "micgain") return true;
    auto among = [key](std::initializer_list<int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    if (state == "band") return IsDigitKey(key) || among({'X', 'T', 'S', 'U', 'B'});
    if (state == "bw") return among({'W'});
    if (state == "Power") return among({'P'});
    if (state == "rf") return among({'R'});
    if (state == "af") return among({'A'});
    if (state == "mn" || state == "mp") return IsDigitKey(key) || among({vk::Enter, 'N'});
    if (state == "lev") return among({'L'});
    if (state == "ks") return among({'K'});
    if (state == "extcm") return among({'X', 'S', 'M', 'F', 'A'});
    if (state == "EF") return IsDigitKey(key) || among({vk::Enter, vk::FullStop, vk::NumpadPoint, 'E'});
    if (state == "sch" || state == "gch") return IsDigitKey(key) || among({'B', 'C', 'G'});
    if (state == "ec") return IsDigitKey(key) || among({vk::Enter, 'I'});
    return false;
}

// The entry name, then what is left of it.
void SayEntryLeft(Panel& p, const char* name, const std::string& left) {
    Say(p, name);
    SayCharacters(p, left);
}

void DeleteFrequencyDigit(Panel& p) {
    // The point is not kept in enteredDigits; integerDigits only marks where it falls. After "14."
    // the text holds two digits and integerDigits is 2, so the point is last; after "14.2" it is 3
    // against 2, and a digit goes instead.
    const bool pointIsLast = p.keys.pointTyped && p.keys.enteredDigits.size() == static_cast<std::size_t>(p.keys.integerDigits);
    if (pointIsLast) {
        p.keys.pointTyped = false;
    } else if (!p.keys.enteredDigits.empty()) {
        p.keys.enteredDigits.pop_back();
        // The number must lose the same digit as the text: 14255 becomes 1425 beside the text
        // "1425".
        p.keys.enteredNumber = p.keys.enteredNumber.value_or(0) / 10;
        // Digits behind the point were never counted as whole ones. Lowering the count for them
        // would move the split used by both substr calls below.
        if (!p.keys.pointTyped) --p.keys.integerDigits;
    }
    Say(p, "EF");
    const auto whole = static_cast<std::size_t>(p.keys.integerDigits);
    SayCharacters(p, p.keys.enteredDigits.substr(0, whole));
    if (!p.keys.pointTyped) return;
    Say(p, "point");
    SayCharacters(p, p.keys.enteredDigits.substr(whole));
}

// A first tone digit below 5 brought a "0" of its own: it goes with that digit.
void DeleteToneDigit(Panel& p) {
    // "04" was typed as "4" and "012" as "12", so the zero is taken off before the last typed
    // digit goes. "67" has no such zero.
    const bool ownZero = p.tuning.toneText.size() >= 2 && p.tuning.toneText[0] == '0' && p.tuning.toneText[1] < '5';
    std::string typed = ownZero ? p.tuning.toneText.substr(1) : p.tuning.toneText;
    if (!typed.empty()) typed.pop_back();
    // The zero is put back while the first remaining digit is below 5: "012" leaves "1" and is
    // stored as "01", while "04" leaves nothing and is stored empty.
    p.tuning.toneText = !typed.empty() && typed[0] < '5' ? "0" + typed : typed;
    // What is said is the typed part, so the added zero is not heard.
    SayEntryLeft(p, p.config.dcsAllowed ? "ecd" : "ec", typed);
}

// The text is the entry's own field, taken by reference. On an empty text nothing is removed and
// the name is said alone.
void DeleteFromText(Panel& p, std::string& text, const char* name) {
    if (!text.empty()) text.pop_back();
    SayEntryLeft(p, name, text);
}

}  // namespace

// The first match wins: an input state from the table hides a frequency entry, which hides a
// channel action, which hides a tone entry.
std::optional<std::string> StateWordOf(const Panel& p) {
    for (const auto& [state, word] : kStateWords)
        if (p.keys.inputState == state) return word;
    if (p.keys.frequencyEntryActive) return "EF";
    if (p.keys.channelAction == ChannelAction::Store) return "sch";
    if (p.keys.channelAction == ChannelAction::Recall) return "gch";
    if (ToneEntryActive(p)) return "ec";
    return std::nullopt;
}

void SayStateEndedFirst(Panel& p, const std::optional<std::string>& before, int key) {
    // `before` has to be read before the key is handled, since the state may already be gone here.
    // F pressed in "Power" leaves another word or none and is no key of that state, so the end is
    // said; a key that keeps the state passes silently.
    if (!before || StateWordOf(p) == before || IsOwnKeyOf(*before, key)) return;
    // Nothing of the key's answer has been heard yet: it starts again behind the end.
    const std::vector<SaidRecording> said = std::move(p.keys.keyAnswer);
    // A moved-from vector has no promised content, so it is emptied before new words are said.
    p.keys.keyAnswer.clear();
    CutSpeech(p);
    Say(p, *before);
    Say(p, "ended");
    SayAgain(p, said);
}

void DeleteLastDigit(Panel& p) {
    if (p.keys.inputState == InputState::MenuNumber) return DeleteFromText(p, p.keys.menuNumberText, "mn");
    if (p.keys.inputState == InputState::MenuValue) return DeleteFromText(p, p.keys.menuValueText, "mp");
    // An input state takes precedence over an open frequency entry, in the same order as
    // StateWordOf.
    if (p.keys.inputState == InputState::Idle && p.keys.frequencyEntryActive) return DeleteFrequencyDigit(p);
    if (ToneEntryActive(p)) return DeleteToneDigit(p);
    Say(p, "nodelete");
}

void SayTunedFrequency(Panel& p) {
    // Nine digits are needed for the display form: 7100000 Hz becomes "007100000".
    SayFrequencyText(p, DisplayTextOf(ZeroPadded(p.tuning.frequencyHz, 9)));
}

void SayWholeState(Panel& p) {
    SayTunedFrequency(p);  // with "VFO B" first while split
    SayMode(p);
    if (p.tuning.bandIndex == kBandCount) Say(p, "band");
    SayBand(p);
    if (!p.tuning.vfoBActive) Say(p, "vfoa");
    Say(p, "split");
    Say(p, p.tuning.vfoBActive ? "on" : "off");
    Say(p, "Power");
    SayPower(p);
    Say(p, "bw");
    if (p.tuning.modeNumber >= 1 && p.tuning.modeNumber <= 3)
        SayWidthValue(p);
    else
        Say(p, "na");  // AM and FM have the radio's fixed width
    if (TransmitterKeyed(p) || KeyedElsewhere(p)) {
        Say(p, "tx");
        Say(p, "on");
    } else {
        Say(p, "rx");
    }
    const std::optional<std::string> state = StateWordOf(p);
    // The state comes last, so with the power level open "Power" is heard twice, first before the
    // level and then as the state.
    Say(p, state ? *state : "tuning");
}
