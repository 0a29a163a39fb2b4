// SPDX-License-Identifier: GPL-3.0-or-later
// Every key of the panel, in every input state it applies to, against each radio model
// the simulator plays: the radio must refuse nothing the panel sends, it must be in
// the state the panel said it put it in, and every key is heard (but the modifiers,
// which wait for the key they modify).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "panel/models.h"
#include "tests/support/radio_fixture.h"

namespace {

enum Key : int {
    kBackspace = 8, kEnter = 13, kEscape = 27, kHome = 36, kSpace = 32, kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
    kF1 = 112, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
    kPlus = 187, kMinus = 189, kPoint = 190,
};
int Letter(char c) { return c; }
int Digit(int d) { return '0' + d; }

using Script = std::vector<int>;

// What the operator does on one band in one mode: each script starts and ends in state 0.
std::vector<Script> ScriptsInEveryMode(int menuDigits) {
    Script menuRead = {Letter('N')};
    for (int i = 0; i < menuDigits - 2; ++i) menuRead.push_back(Digit(0));
    menuRead.insert(menuRead.end(), {Digit(3), Digit(1), kEnter, kEnter});
    return {
        {kF1}, {kF1}, {kF2}, {kF2}, {kF3}, {kF3}, {kF4}, {kF4}, {kF5}, {kF5}, {kF6}, {kF6}, {kF6},
        {kF7}, {kF7}, {kF8}, {kF8}, {kF9}, {kF9}, {kF12}, {kF12}, {kF12},
        {Letter('O')}, {Letter('H')}, {Letter('Z')}, {Letter('F')}, {Letter('S')}, {Letter('J')},
        {Letter('D')}, {Letter('D')}, {Letter('V')}, {Letter('V')},
        {kSpace}, {kSpace}, {Letter('T'), Letter('S'), Letter('T')},
        {kLeft}, {kRight}, {kPageUp}, {kPageDown}, {kPlus}, {kMinus}, {kUp}, {kDown},
        {Letter('W'), kUp, kDown, kDown, kUp, Letter('X'), Letter('X')},
        {Letter('P'), kDown, kUp, Letter('X'), Letter('X')},
        {Letter('R'), kDown, kUp, Letter('X'), Letter('X')},
        {Letter('A'), kDown, kUp, Letter('X'), Letter('X')},
        {kF1, Letter('L'), kUp, kDown, Letter('X'), Letter('X')},
        {kF3, Letter('L'), kUp, kDown, kF3, Letter('X'), Letter('X')},
        {kF4, Letter('L'), kUp, kDown, kF4, Letter('X'), Letter('X')},
        {kF6, Letter('L'), kUp, kDown, kF6, Letter('L'), kUp, kDown, kF6, Letter('X'), Letter('X')},
        {kF7, Letter('L'), kUp, kDown, kF7, Letter('X'), Letter('X')},
        {Letter('K'), kUp, kDown, Letter('K')},
        {kF11, kUp, kDown, Letter('J')},
        menuRead,
        {Letter('X'), Letter('A')}, {Letter('A'), Letter('X'), Letter('X')},
        {Letter('X'), Letter('S')}, {Letter('X'), Letter('S')}, {Letter('X'), Letter('F'), Letter('X'), Letter('X')},
        {Letter('X'), Letter('M')}, {Letter('X'), Letter('M')},
        {Letter('I'), Digit(1), Digit(2), kEnter}, {Letter('I')},
        {Letter('I'), Digit(5), Digit(2), Digit(3), kEnter}, {Letter('I')},
        {Letter('C'), Letter('B'), Digit(3), Digit(7)}, {Letter('G'), Letter('B'), Digit(3), Digit(7)},
        {Letter('U')}, {Letter('G'), Letter('B'), Digit(3), Digit(8)}, {Letter('U')},
        {Letter('B'), kUp}, {Letter('B'), kDown},
        {kBackspace}, {Letter('Y')}, {kHome}, {Letter('P'), Letter('Y')}, {Letter('B'), Letter('Y')},
        {Letter('E'), Digit(1), kBackspace, kBackspace, kEscape}, {Letter('X'), kHome},
    };
}

// How the operator reaches each band of a "bandcov=7" panel.
const std::vector<Script> kBandKeys = {
    {Letter('B'), Digit(1)}, {Letter('B'), Digit(2)}, {Letter('B'), Digit(3)}, {Letter('B'), Digit(4)},
    {Letter('B'), Digit(5)}, {Letter('B'), Digit(6)}, {Letter('B'), Digit(7)}, {Letter('B'), Digit(8)},
    {Letter('B'), Digit(9)}, {Letter('B'), Digit(0)}, {Letter('B'), Letter('X')}, {Letter('B'), Letter('T')},
    {Letter('B'), Letter('S')}, {Letter('B'), Letter('X')}, {Letter('E'), Digit(1), Digit(4), kPoint, Digit(0), Digit(7), Digit(4), kEnter},
};

// The radio's mode code for each of the panel's modes.
const std::map<int, char> kRadioModeOf = {{1, '1'}, {2, '2'}, {3, '3'}, {4, '5'}, {5, 'B'}, {6, 'E'}, {7, '4'}};

// A switch the panel names and then says "on" or "off" for.
struct SwitchCheck {
    int key;
    std::string word;
    std::string setting;  // the radio's setting, by its command letters
};

// A radio the simulator plays: its ID, and the digits of its frequency fields when
// they differ from the model's (0: the model's own).
struct SweptRadio {
    int model;
    int frequencyDigits = 0;
};

std::string NameOf(const testing::TestParamInfo<SweptRadio>& info) {
    const SweptRadio& r = info.param;
    return std::to_string(r.model) + (r.frequencyDigits ? "_" + std::to_string(r.frequencyDigits) + "digits" : "");
}

class ModelSweep : public RadioFixture, public testing::WithParamInterface<SweptRadio> {
protected:
    struct Refusal {
        std::string where;
        std::string command;
    };
    std::vector<Refusal> refusals;
    std::vector<std::string> wrongStates;
    std::vector<std::string> silentKeys;
    std::set<std::string> distinctCommands;
    int commandCount = 0;
    std::string where;
    // With timeEvents, every key whose handling moved the fake clock on (waited).
    bool timeEvents = false;
    std::vector<std::string> waits;

    void SetUp() override {
        radio = std::make_unique<sim::Radio>(GetParam().model);
        if (GetParam().frequencyDigits) radio->SetFrequencyDigits(GetParam().frequencyDigits);
        radio->SetDrift(false);
        ports.Attach(kRadioPort, [this](const std::string& bytes) {
            std::string answers;
            for (const sim::Exchange& exchange : radio->ReceiveCommands(bytes)) {
                ++commandCount;
                distinctCommands.insert(exchange.command);
                if (exchange.answer == "?;") refusals.push_back({where, exchange.command});
                answers += exchange.answer;
            }
            return answers;
        });
        where = "start-up";
        // The operator configures every band; the panel keeps to those of the radios it
        // knows. For one it does not know, the operator configures the bands it has.
        const bool known = ModelOfId(GetParam().model).known;
        config.lines[5] = known || radio->traits().maxHz > 440000000 ? "bandcov=7" : "bandcov=6";
        Start();
        Connect();
    }

    std::vector<int> LevelsOfPanel() const {
        return {p.settings.txPower, p.settings.afGain, p.settings.rfGain, p.settings.keyerSpeed, p.settings.micGain, p.settings.squelchLevel};
    }

    void Run(const Script& script) {
        for (int key : script) {
            const std::vector<int> levelsBefore = LevelsOfPanel();
            sound.Clear();
            std::size_t before = ports.At(kRadioPort).written.size();
            longestEventMs = 0;
            Press(key);
            NoteWait("key " + std::to_string(key));
            if (std::getenv("KELDAR_SWEEP_TRACE")) {  // every key with its words and its CAT bytes
                std::cout << where << " key " << key << " state " << static_cast<int>(p.keys.inputState) << ":";
                for (auto& w : sound.Heard()) std::cout << " " << w;
                std::cout << " | " << ports.At(kRadioPort).written.substr(before) << "\n";
            }
            CheckHeard(key);
            CheckSwitch(key);
            CheckLevels(levelsBefore);
        }
        longestEventMs = 0;
        Tick(4);
        NoteWait("the ticks after a script");
    }

    void NoteWait(const std::string& what) {
        if (timeEvents && longestEventMs > 0)
            waits.push_back(where + ": " + what + " in state " + std::to_string(static_cast<int>(p.keys.inputState)) + " held the loop " +
                            std::to_string(longestEventMs) + " ms");
    }

    // Every key is heard, but the modifiers that come before another key.
    void CheckHeard(int key) {
        if (key == 16 || key == 17 || key == 45 || key == 91) return;
        if (sound.Heard().empty())
            silentKeys.push_back(where + ": key " + std::to_string(key) + " in state " + std::to_string(static_cast<int>(p.keys.inputState)));
    }

    // A level the keys moved, and so announced, must be the radio's own.
    void CheckLevels(const std::vector<int>& before) {
        const std::vector<std::string> settings = {"PC", "AG0", "RG0", "KS", "MG", "SQ0"};
        const std::vector<int> now = LevelsOfPanel();
        for (std::size_t i = 0; i < settings.size(); ++i) {
            const int radioValue = radio->Setting(settings[i]);
            const int panelValue = now[i];
            const std::string& setting = settings[i];
            if (panelValue != before[i] && radioValue != panelValue)
                wrongStates.push_back(where + ": panel " + setting + "=" + std::to_string(panelValue) + ", radio " +
                                      std::to_string(radioValue));
        }
    }

    // After a switch key, the radio must hold what the panel said.
    void CheckSwitch(int key) {
        const std::vector<SwitchCheck> checks = {
            {kF2, "at", "RA0"}, {kF3, "nb", "NB0"}, {kF4, "nr", "NR0"}, {kF5, "notch", "BC0"},
            {kF9, "mon", "ML0"}, {kSpace, "tx", "TX"},
            {kF8, p.tuning.modeNumber == 3 ? "bkin" : "vox", p.tuning.modeNumber == 3 ? "BI" : "VX"},
            {kF1, "preamp", "PA0"},
        };
        std::vector<std::string> heard = sound.Heard();
        for (const SwitchCheck& check : checks) {
            if (check.key != key) continue;
            for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
                if (heard[i] != check.word || (heard[i + 1] != "on" && heard[i + 1] != "off")) continue;
                const bool saidOn = heard[i + 1] == "on";
                if ((radio->Setting(check.setting) >= 1) != saidOn)
                    wrongStates.push_back(where + ": said " + check.word + " " + heard[i + 1] + ", radio " +
                                          check.setting + "=" + std::to_string(radio->Setting(check.setting)));
            }
        }
    }

    void CheckMode() {
        auto expected = kRadioModeOf.find(p.tuning.modeNumber);
        if (expected != kRadioModeOf.end() && radio->mode() != expected->second)
            wrongStates.push_back(where + ": panel mode " + std::to_string(p.tuning.modeNumber) + ", radio mode " +
                                  std::string(1, radio->mode()));
    }

    // The modes the M key reaches on the current band, each visited once.
    void InEveryMode(const std::vector<Script>& scripts) {
        std::set<int> visited;
        for (int presses = 0; presses < 8; ++presses) {
            if (visited.insert(p.tuning.modeNumber).second) {
                where = "band " + std::to_string(p.tuning.bandIndex) + " mode " + std::to_string(p.tuning.modeNumber);
                CheckMode();
                for (const Script& script : scripts) Run(script);
            }
            Run({Letter('M')});
        }
    }

    std::string Report() const {
        std::ostringstream out;
        for (const Refusal& r : refusals) out << "\n  refused " << r.command << " at " << r.where;
        for (const std::string& s : wrongStates) out << "\n  " << s;
        for (const std::string& s : silentKeys) out << "\n  silent " << s;
        return out.str();
    }
};

TEST_P(ModelSweep, TheRadioTakesEveryCommandAndFollowsWhatWasSaid) {
    const std::vector<Script> scripts = ScriptsInEveryMode(ModelOfId(GetParam().model).menuNumberLength);
    for (const Script& band : kBandKeys) {
        Run(band);
        InEveryMode(scripts);
    }
    EXPECT_TRUE(refusals.empty() && wrongStates.empty() && silentKeys.empty())
        << refusals.size() << " refused, " << wrongStates.size() << " wrong states, " << silentKeys.size()
        << " silent keys:" << Report();
    RecordProperty("commands", commandCount);
    RecordProperty("distinct", static_cast<int>(distinctCommands.size()));
    std::cout << "[ sweep    ] model " << GetParam().model << " (" << radio->traits().frequencyDigits
              << " digits): " << commandCount << " commands, "
              << distinctCommands.size() << " distinct, " << refusals.size() << " refused\n";
}

// How the radio answers while the keys are swept.
enum class Answering { AtOnce, Late, ReadBacksUnanswered };

const char* AnsweringName(Answering answering) {
    switch (answering) {
        case Answering::AtOnce: return "answers at once";
        case Answering::Late: return "answers 150 ms late";
        case Answering::ReadBacksUnanswered: return "read-backs unanswered";
    }
    return "";
}

// However the radio answers, no event is handled by waiting for it: the fake clock
// moves on only between events (as the loop's own wait would), never inside one.
// The panel is connected before (identification is no key's).
TEST_P(ModelSweep, NoEventWaitsForTheRadio) {
    const int menuDigits = ModelOfId(GetParam().model).menuNumberLength;
    const std::vector<Script> scripts = ScriptsInEveryMode(menuDigits);
    timeEvents = true;
    for (Answering answering : {Answering::AtOnce, Answering::Late, Answering::ReadBacksUnanswered}) {
        ports.At(kRadioPort).answerDelayMs = answering == Answering::Late ? 150 : 0;
        const std::vector<std::string> readBacks = {"KS", "MG", "NL0", "RL0", "PL", "SQ0",
                                                    "EX" + std::string(menuDigits - 2, '0') + "31"};
        if (answering == Answering::ReadBacksUnanswered)
            for (const std::string& query : readBacks) radio->IgnoreQuery(query);
        waits.clear();
        refusals.clear();
        wrongStates.clear();
        silentKeys.clear();
        for (const Script& band : kBandKeys) {
            Run(band);
            InEveryMode(scripts);
        }
        EXPECT_TRUE(waits.empty()) << AnsweringName(answering) << ": " << waits.size() << " waits, the first "
                                   << (waits.empty() ? "" : waits.front());
        // Every key is still heard and nothing is refused; the radio follows what was
        // said as soon as it has been written, which late answers before it put off.
        if (answering == Answering::Late) wrongStates.clear();
        EXPECT_TRUE(refusals.empty() && wrongStates.empty() && silentKeys.empty())
            << AnsweringName(answering) << ":" << Report();
    }
}

// Every row of the model table, an ID it does not know, and radios whose frequency
// fields have the other count of digits.
INSTANTIATE_TEST_SUITE_P(Models, ModelSweep,
                         testing::Values(SweptRadio{570}, SweptRadio{670}, SweptRadio{650}, SweptRadio{681},
                                         SweptRadio{682}, SweptRadio{761}, SweptRadio{800}, SweptRadio{362},
                                         SweptRadio{462}, SweptRadio{583}, SweptRadio{251}, SweptRadio{310},
                                         SweptRadio{241}, SweptRadio{1234}, SweptRadio{1234, 8},
                                         SweptRadio{462, 9}, SweptRadio{650, 8}),
                         NameOf);

}  // namespace
