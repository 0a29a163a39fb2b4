// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/radio.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sim {
namespace {

// Drives the simulated radio as a client would, with command text through Receive, and checks the
// exact answers and then the accessors. Tests build their own radios, so no state passes between
// them. Behaviour that differs by model is laid out in parameter tables, whose rows pair a model
// number with commands and expected answers. A set answers nothing, so tests follow it with a
// query or accessor to see its effect. This helper turns the S-meter drift off, for tests that
// need the meter steady; the drift tests construct Radio directly.
Radio QuietRadio(int model = 670) {
    Radio radio(model);
    radio.SetDrift(false);
    return radio;
}

// The expected answer is written out in full, including the zero that pads a three-digit number.
struct IdCase {
    int model;
    const char* answer;
};

// Holds nothing itself; it gives the suite its name and GetParam.
class IdAnswer : public testing::TestWithParam<IdCase> {};

TEST_P(IdAnswer, NamesTheModel) {
    Radio radio(GetParam().model);
    EXPECT_EQ(radio.Receive("ID;"), GetParam().answer);
}

// 1234 is in no model row, so it shows that the common row takes on the requested number.
INSTANTIATE_TEST_SUITE_P(Models, IdAnswer,
                         testing::Values(IdCase{670, "ID0670;"}, IdCase{570, "ID0570;"},
                                         IdCase{650, "ID0650;"}, IdCase{800, "ID0800;"},
                                         IdCase{241, "ID0241;"}, IdCase{310, "ID0310;"}, IdCase{583, "ID0583;"}, IdCase{362, "ID0362;"},
                                         IdCase{462, "ID0462;"}, IdCase{1234, "ID1234;"}));

// Each row carries the same frequency in both widths, so a refusal can come only from the digit
// count.
struct FrequencyCase {
    int model;
    const char* setting;   // tunes 14.074 MHz in the model's own width
    const char* answer;    // what "FA;" then gives
    const char* refused;   // the same frequency in the other width
};

class FrequencyWidth : public testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencyWidth, SetsAndAnswersInTheModelsWidth) {
    const FrequencyCase& c = GetParam();
    Radio radio(c.model);
    EXPECT_EQ(radio.Receive(c.setting), "");
    EXPECT_EQ(radio.Receive("FA;"), c.answer);
    // Checks the value in hertz too, which does not depend on how many digits the text has.
    EXPECT_EQ(radio.frequencyA(), 14074000);
}

// "FA14074000" is a valid frequency but one digit short for model 670, and must not be padded or
// stored.
TEST_P(FrequencyWidth, RefusesTheOtherWidthAndKeepsTheFrequency) {
    const FrequencyCase& c = GetParam();
    Radio radio(c.model);
    std::int64_t before = radio.frequencyA();
    EXPECT_EQ(radio.Receive(c.refused), "?;");
    EXPECT_EQ(radio.frequencyA(), before);
}

TEST_P(FrequencyWidth, VfoBHasTheSameWidth) {
    const FrequencyCase& c = GetParam();
    Radio radio(c.model);
    std::string setting = c.setting;
    // The letter is the second character, so this turns "FA..." into "FB..." and leaves the digits
    // alone.
    setting[1] = 'B';
    std::string answer = c.answer;
    answer[1] = 'B';
    EXPECT_EQ(radio.Receive(setting), "");
    EXPECT_EQ(radio.Receive("FB;"), answer);
    EXPECT_EQ(radio.frequencyB(), 14074000);
    // VFO A must still be at its starting 7074000; a write that reached both VFOs would fail here.
    EXPECT_NE(radio.frequencyA(), 14074000);
}

// Three models with nine digits and three with eight, each refusing the other's form.
INSTANTIATE_TEST_SUITE_P(
    Models, FrequencyWidth,
    testing::Values(FrequencyCase{670, "FA014074000;", "FA014074000;", "FA14074000;"},
                    FrequencyCase{570, "FA014074000;", "FA014074000;", "FA14074000;"},
                    FrequencyCase{800, "FA014074000;", "FA014074000;", "FA14074000;"},
                    FrequencyCase{362, "FA14074000;", "FA14074000;", "FA014074000;"},
                    FrequencyCase{462, "FA14074000;", "FA14074000;", "FA014074000;"},
                    FrequencyCase{241, "FA14074000;", "FA14074000;", "FA014074000;"}));

TEST(Frequency, OutsideTheRadiosRangeIsRefused) {
    Radio vhf(670);
    EXPECT_EQ(vhf.Receive("FA145500000;"), "");
    // 999 MHz lies above the 470 MHz limit and the next line's 10 kHz below kMinHz; both have the
    // right nine digits, so only the range can refuse them.
    EXPECT_EQ(vhf.Receive("FA999000000;"), "?;");
    EXPECT_EQ(vhf.Receive("FA000010000;"), "?;");
    // The last accepted value stands after two refusals.
    EXPECT_EQ(vhf.frequencyA(), 145500000);
    Radio hf(462);
    // 70 MHz fills the eight digits exactly, so it is the 56 MHz limit that refuses it.
    EXPECT_EQ(hf.Receive("FA70000000;"), "?;");
}

// One row per settable command family: the setting, then the query and its answer.
struct LevelCase {
    const char* setting;
    const char* query;
    const char* answer;
};

class LevelCommand : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelCommand, SettingIsSilentAndTheQueryReadsItBack) {
    Radio radio = QuietRadio();
    const LevelCase& c = GetParam();
    std::string before = radio.Receive(c.query);
    // If the starting value already matched, a set that did nothing would pass unnoticed. The
    // assertion also stops the row before it reports a misleading result.
    ASSERT_NE(before, c.answer) << "the row must change the state";
    EXPECT_EQ(radio.Receive(c.setting), "");
    EXPECT_EQ(radio.Receive(c.query), c.answer);
}

// The query and answer usually share their letters, but FT3 reads back as "FT1;" because sets and
// answers number the VFOs differently. EX031 has no fixed length, so its single digit "1" is kept
// and returned as it is.
INSTANTIATE_TEST_SUITE_P(
    Families, LevelCommand,
    testing::Values(LevelCase{"PC050;", "PC;", "PC050;"},
                    LevelCase{"AG0123;", "AG0;", "AG0123;"}, LevelCase{"RG0200;", "RG0;", "RG0200;"},
                    LevelCase{"GT03;", "GT0;", "GT03;"}, LevelCase{"ML0001;", "ML0;", "ML0001;"},
                    LevelCase{"ML1077;", "ML1;", "ML1077;"}, LevelCase{"PR01;", "PR0;", "PR01;"},
                    LevelCase{"PL080;", "PL;", "PL080;"}, LevelCase{"NR01;", "NR0;", "NR01;"},
                    LevelCase{"RL011;", "RL0;", "RL011;"}, LevelCase{"NB01;", "NB0;", "NB01;"},
                    LevelCase{"NL0010;", "NL0;", "NL0010;"}, LevelCase{"RA01;", "RA0;", "RA01;"},
                    LevelCase{"PA02;", "PA0;", "PA02;"}, LevelCase{"BC01;", "BC0;", "BC01;"},
                    LevelCase{"CO011500;", "CO01;", "CO011500;"},
                    LevelCase{"CO030025;", "CO03;", "CO030025;"},
                    LevelCase{"CO020001;", "CO02;", "CO020001;"},
                    LevelCase{"CO000001;", "CO00;", "CO000001;"}, LevelCase{"VX1;", "VX;", "VX1;"},
                    LevelCase{"BI1;", "BI;", "BI1;"}, LevelCase{"KS025;", "KS;", "KS025;"},
                    LevelCase{"MG070;", "MG;", "MG070;"}, LevelCase{"SQ0255;", "SQ0;", "SQ0255;"},
                    LevelCase{"SH021;", "SH0;", "SH021;"}, LevelCase{"NA01;", "NA0;", "NA01;"},
                    LevelCase{"CN00012;", "CN00;", "CN00012;"},
                    LevelCase{"CN01123;", "CN01;", "CN01123;"}, LevelCase{"CT02;", "CT0;", "CT02;"},
                    LevelCase{"OS02;", "OS0;", "OS02;"}, LevelCase{"AI1;", "AI;", "AI1;"},
                    LevelCase{"TX1;", "TX;", "TX1;"}, LevelCase{"FT3;", "FT;", "FT1;"},
                    LevelCase{"MD0B;", "MD0;", "MD0B;"}, LevelCase{"MD0E;", "MD0;", "MD0E;"},
                    LevelCase{"AC001;", "AC;", "AC001;"}, LevelCase{"EX0311;", "EX031;", "EX0311;"}));

// The radio knows only the forms with the fixed "0"; the bare "NR0"/"NA0" are queries.
TEST(FixedDigitForm, ShortFormsAreRefusedAndTheBareFormIsAQuery) {
    Radio radio = QuietRadio();
    // The level key is "NR0", and neither "NR1" nor "NR" starts with it, so no level is found.
    for (const char* shortForm : {"NR1;", "NR;", "NA1;"}) EXPECT_EQ(radio.Receive(shortForm), "?;") << shortForm;
    // The set is silent, so the whole result is the answer to the query behind it.
    EXPECT_EQ(radio.Receive("NR01;NR0;"), "NR01;");
    EXPECT_EQ(radio.Receive("NA01;NA0;"), "NA01;");
    EXPECT_EQ(radio.Receive("NR00;NR0;"), "NR00;");
}

TEST(FixedDigitForm, NarrowFilterIsNotAnsweredInC4fm) {
    Radio radio = QuietRadio();
    radio.Receive("MD0E;");
    // Mode "E" blocks the family before any level is looked up, for the set and the query alike.
    EXPECT_EQ(radio.Receive("NA01;"), "?;");
    EXPECT_EQ(radio.Receive("NA0;"), "?;");
    radio.Receive("MD04;");
    // Reading 0 after leaving "E" shows that the refused set was not stored.
    EXPECT_EQ(radio.Receive("NA0;"), "NA00;");
}

// Both forms start with the same letters, and only the fixed "0" tells them apart, so each row
// also names the form to refuse.
struct ProcessorCase {
    int model;
    const char* on;
    const char* query;
    const char* answer;
    const char* otherForm;  // the form this model does not know
};

class Processor : public testing::TestWithParam<ProcessorCase> {};

TEST_P(Processor, UsesTheModelsForm) {
    const ProcessorCase& c = GetParam();
    Radio radio(c.model);
    EXPECT_EQ(radio.Receive(c.on), "");
    EXPECT_EQ(radio.Receive(c.query), c.answer);
    EXPECT_EQ(radio.Receive(c.otherForm), "?;");
}

// On 670 "PR" is shorter than the key "PR0" and matches nothing. On 362 the key is "PR", so "PR01"
// leaves two digits where one is allowed.
INSTANTIATE_TEST_SUITE_P(Models, Processor,
                         testing::Values(ProcessorCase{670, "PR01;", "PR0;", "PR01;", "PR;"},
                                         ProcessorCase{362, "PR1;", "PR;", "PR1;", "PR01;"},
                                         ProcessorCase{462, "PR01;", "PR0;", "PR01;", "PR1;"},
                                         ProcessorCase{251, "PR1;", "PR;", "PR1;", "PR01;"}));

// The text "PR0;" is a query on 670 but a set to 0 here, so it must answer nothing.
TEST(Processor, ShortFormZeroSwitchesOffOnShortFormModels) {
    Radio radio(362);
    radio.Receive("PR1;");
    EXPECT_EQ(radio.Receive("PR0;"), "");
    // This "PR0;" is the key "PR" followed by the value 0.
    EXPECT_EQ(radio.Receive("PR;"), "PR0;");
}

struct MenuCase {
    int model;
    const char* setting;  // as the panel programs a repeater shift
    const char* query;
    const char* answer;
    // Too short in the menu number, not in the value.
    const char* tooShort;
};

// The plain TEST(Menu, ...) below does not use this fixture; these cases run under the name
// "Models/Menu".
class Menu : public testing::TestWithParam<MenuCase> {};

TEST_P(Menu, HoldsAValuePerNumberOfTheModelsLength) {
    const MenuCase& c = GetParam();
    Radio radio(c.model);
    EXPECT_EQ(radio.Receive(c.setting), "");
    EXPECT_EQ(radio.Receive(c.query), c.answer);
    EXPECT_EQ(radio.Receive(c.tooShort), "?;");
}

// The number width decides where the value begins: 840 splits "0103160100" into 010316 and 0100,
// while 650 splits "09040100" into 0904 and 0100. On 362 "810100" is 810 with the three-digit
// value 100. "EX0800;" is refused on 800 because four digits do not fill a six-digit number.
INSTANTIATE_TEST_SUITE_P(
    Models, Menu,
    testing::Values(MenuCase{670, "EX0800100;", "EX080;", "EX0800100;", "EX08;"},
                    MenuCase{570, "EX0835000;", "EX083;", "EX0835000;", "EX8;"},
                    MenuCase{840, "EX0103160100;", "EX010316;", "EX0103160100;", "EX01031;"},
                    MenuCase{800, "EX0103180600;", "EX010318;", "EX0103180600;", "EX0800;"},
                    MenuCase{681, "EX0103150100;", "EX010315;", "EX0103150100;", "EX0103;"},
                    MenuCase{761, "EX0103170100;", "EX010317;", "EX0103170100;", "EX01031;"},
                    MenuCase{650, "EX09040100;", "EX0904;", "EX09040100;", "EX090;"},
                    MenuCase{362, "EX810100;", "EX810;", "EX810100;", "EX81;"},
                    MenuCase{462, "EX0860600;", "EX086;", "EX0860600;", "EX08;"},
                    MenuCase{241, "EX050001;", "EX050;", "EX050001;", "EX05;"}));

TEST(Menu, ItemsAreSeparateAndUnsetItemsHoldADefault) {
    Radio radio(670);
    radio.Receive("EX0800100;EX0810050;");
    // 080 and 081 keep their own values. 082 was never set and reads four zeros from its fixed
    // length, 031 three zeros by default.
    EXPECT_EQ(radio.Receive("EX080;EX081;EX082;EX031;"), "EX0800100;EX0810050;EX0820000;EX031000;");
    EXPECT_EQ(radio.MenuValue("081"), "0050");
    // Here the letter spoils the number; on the next line it spoils the value.
    EXPECT_EQ(radio.Receive("EX08a;"), "?;");
    EXPECT_EQ(radio.Receive("EX080x1;"), "?;");
}

// Every row is refused with "?;" and leaves the state as it was.
class Refused : public testing::TestWithParam<const char*> {};

TEST_P(Refused, AnswersQuestionMarkAndChangesNothing) {
    Radio radio = QuietRadio();
    // A twin that never sees the bad command; comparing with it avoids writing out every starting
    // value.
    Radio untouched = QuietRadio();
    EXPECT_EQ(radio.Receive(GetParam()), "?;");
    // Leaves out SM0, since these queries are meant to read settings and not meters.
    std::string state = "FA;FB;MD0;AG0;PC;GT0;CO01;CN00;EX080;TX;FT;VS;AC;";
    EXPECT_EQ(radio.Receive(state), untouched.Receive(state));
}

// The rows fail at different points: "XX" finds no level, "FA12" has the wrong length, "AG0300"
// and "PC101" exceed the maximum, "PC004" and "KS003" fall below the minimum, and "ID1" gives a
// parameter to a command that takes none. "ZI" is well formed but refused because a new radio is
// in mode 1.
INSTANTIATE_TEST_SUITE_P(
    UnknownAndMalformed, Refused,
    testing::Values("XX;", "Power on;", "fa;", "FA12;", "FA01407400a;", "FA0140740000;", "AG0ab1;",
                    "AG01234;", "AG0300;", "AG;", "MD0Z;", "MD;", "MD02X;", "GT07;", "ID1;",
                    "CO05;", "CO011;", "CO013300;", "CN00050;", "CN0;", "EX;", "SM0123;", "SM;",
                    "RM6001;", "RM1;", "FT4;", "FTX;", "SV1;", "AC004;", "AC01;", "PC101;",
                    "PC004;", "KS003;", "KS061;", "TX3;", "ZI;", "IF1;", "NR02;", "NA2;"));

// The same command is judged by each model's own limit, 100 for 670 and 200 for 362.
TEST(Refused, PowerAboveTheModelsMaximum) {
    Radio small(670);
    Radio large(362);
    EXPECT_EQ(small.Receive("PC200;"), "?;");
    EXPECT_EQ(large.Receive("PC200;"), "");
    EXPECT_EQ(large.Receive("PC;"), "PC200;");
}

TEST(Stream, SeveralCommandsInOneWriteAreAnsweredInOrder) {
    Radio radio = QuietRadio();
    // Seven commands give five answers, as the two sets are silent. The refusal of "XX" keeps its
    // place in the order and does not stop the rest.
    EXPECT_EQ(radio.Receive("FA014250000;MD02;ID;FA;XX;MD0;AG0;"),
              "ID0670;FA014250000;?;MD02;AG0080;");
}

TEST(Stream, ACommandSplitAcrossWritesIsAnsweredOnce) {
    Radio radio = QuietRadio();
    EXPECT_EQ(radio.Receive("F"), "");
    EXPECT_EQ(radio.Receive("A"), "");
    // One write both ends "FA;" and begins "ID;", so the loose "I" must wait for the next call.
    EXPECT_EQ(radio.Receive(";I"), "FA007074000;");
    EXPECT_EQ(radio.Receive("D;"), "ID0670;");
    // "AG0" would be a complete query with a ";", but without one it must stay unanswered. The
    // pieces "AG0", "1" and "00;" join into a set to 100.
    EXPECT_EQ(radio.Receive("AG0"), "");
    EXPECT_EQ(radio.Receive("1"), "");
    EXPECT_EQ(radio.Receive("00;AG0;"), "AG0100;");
}

TEST(Stream, ReportsEachCommandWithItsAnswer) {
    Radio radio = QuietRadio();
    std::vector<Exchange> exchanges = radio.ReceiveCommands("AG0050;AG0;XX;");
    // Asserted rather than expected, since the indexing below needs three entries.
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_EQ(exchanges[0].command, "AG0050;");
    EXPECT_EQ(exchanges[0].answer, "");
    EXPECT_EQ(exchanges[1].answer, "AG0050;");
    EXPECT_EQ(exchanges[2].command, "XX;");
    EXPECT_EQ(exchanges[2].answer, "?;");
}

TEST(Stream, LineEndsAndStraySeparatorsBetweenCommandsAreIgnored) {
    Radio radio = QuietRadio();
    // The leading line end is trimmed from "ID", while the empty and blank-only commands are
    // skipped without a refusal.
    EXPECT_EQ(radio.Receive("\r\nID;;\n;FA;"), "ID0670;FA007074000;");
}

TEST(Stream, NoiseWithoutSeparatorIsRefusedOnceAndTheNextCommandWorks) {
    Radio radio = QuietRadio();
    // 100 bytes are over the limit of 64, so they are refused as one block and cleared; otherwise
    // "ID" would be read as the tail of the noise.
    EXPECT_EQ(radio.Receive(std::string(100, 'x')), "?;");
    EXPECT_EQ(radio.Receive("ID;"), "ID0670;");
}

// The S-meter reads only while receiving, SWR and ALC only while transmitting. The levels set
// beforehand return unchanged when TX ends.
TEST(Meters, TransmitSwitchesWhichMetersMove) {
    Radio radio = QuietRadio();
    radio.SetSMeter(150);
    radio.SetSwr(35);
    radio.SetAlc(90);
    EXPECT_EQ(radio.Receive("SM0;RM6;RM4;"), "SM0150;RM6000;RM4000;");
    radio.Receive("TX1;");
    EXPECT_TRUE(radio.transmitting());
    EXPECT_EQ(radio.Receive("SM0;RM6;RM4;"), "SM0000;RM6035;RM4090;");
    radio.Receive("TX0;");
    EXPECT_EQ(radio.Receive("SM0;RM6;RM4;"), "SM0150;RM6000;RM4000;");
}

// Out-of-range levels are clamped when set, so the answer keeps to three digits and shows no sign.
TEST(Meters, LevelsAreHeldWithinTheMetersScale) {
    Radio radio = QuietRadio();
    radio.SetSMeter(400);
    EXPECT_EQ(radio.Receive("SM0;"), "SM0255;");
    radio.SetSMeter(-3);
    EXPECT_EQ(radio.Receive("SM0;"), "SM0000;");
}

// Every query moves the drift when it is on, so calling this changes the radio and the count
// matters. The three digits follow the "SM0" of the answer.
std::vector<int> SMeterReadings(Radio& radio, int count) {
    std::vector<int> readings;
    for (int i = 0; i < count; ++i) readings.push_back(std::stoi(radio.Receive("SM0;").substr(3, 3)));
    return readings;
}

TEST(Drift, WandersCloseToTheLevelAndRepeatsForTheSameSeed) {
    Radio first(670), second(670), other(670);
    // All three start from the same level, which leaves the seed as the only difference.
    for (Radio* radio : {&first, &second, &other}) radio->SetSMeter(100);
    first.SeedDrift(7);
    second.SeedDrift(7);
    other.SeedDrift(8);
    std::vector<int> readings = SMeterReadings(first, 200);
    EXPECT_EQ(readings, SMeterReadings(second, 200));
    EXPECT_NE(readings, SMeterReadings(other, 200));
    std::set<int> distinct(readings.begin(), readings.end());
    // At least four distinct values show that the meter really moves, and the bounds below are the
    // level of 100 plus or minus the span of 4.
    EXPECT_GT(distinct.size(), 3u);
    EXPECT_GE(*distinct.begin(), 96);
    EXPECT_LE(*distinct.rbegin(), 104);
}

TEST(Drift, SwitchedOffTheMeterReadsExactlyItsLevel) {
    Radio radio(670);
    radio.SetSMeter(100);
    // Lets the offset wander first, so the test shows that switching off also clears it and does
    // not merely freeze it.
    SMeterReadings(radio, 20);
    radio.SetDrift(false);
    for (int reading : SMeterReadings(radio, 50)) EXPECT_EQ(reading, 100);
}

TEST(Power, OffAnswersNothingButPowerUntilSwitchedOn) {
    Radio radio = QuietRadio();
    radio.Receive("FA014074000;");
    EXPECT_EQ(radio.Receive("PS0;"), "");
    EXPECT_FALSE(radio.poweredOn());
    // The last command is a valid set, yet it must be dropped while the radio is off; the final
    // line still finds 14074000.
    EXPECT_EQ(radio.Receive("FA;ID;SM0;XX;FA007000000;"), "");
    EXPECT_EQ(radio.Receive("PS;"), "PS0;");
    // Starts with "Po", not "PS", so it gets silence here, where a radio that is on would answer
    // "?;".
    EXPECT_EQ(radio.Receive("Power on;"), "");
    EXPECT_EQ(radio.Receive("PS1;"), "");
    EXPECT_EQ(radio.Receive("PS;FA;"), "PS1;FA014074000;");
}

TEST(Power, WakeUpTextThenSwitchOnInOneWrite) {
    Radio radio = QuietRadio();
    radio.PowerOff();
    // Commands act one by one, so "PS1" already holds when "ID" is reached in the same write, and
    // the text before it is lost in silence.
    EXPECT_EQ(radio.Receive("Power on;PS1;ID;"), "ID0670;");
}

TEST(Power, SwitchingOffEndsATransmissionAndFreezesTheKnob) {
    Radio radio = QuietRadio();
    radio.Receive("TX1;");
    // Uses the panel switch instead of "PS0;"; both end the transmission.
    radio.PowerOff();
    EXPECT_FALSE(radio.transmitting());
    radio.TurnKnob(500);
    radio.PowerOn();
    // The turn of 500 Hz made while off is discarded, not applied when power returns.
    EXPECT_EQ(radio.frequencyA(), 7074000);
    EXPECT_EQ(radio.Receive("TX;"), "TX0;");
}

TEST(Knob, MovesTheSelectedVfoWithinRange) {
    // Model 800 has "VS", which the default 670 lacks, so VFO B can be selected.
    Radio radio = QuietRadio(800);
    radio.TurnKnob(1500);
    EXPECT_EQ(radio.Receive("FA;"), "FA007075500;");
    radio.Receive("VS1;");
    radio.TurnKnob(-2000);
    // VFO B moves from its own start, 7074000 - 2000 = 7072000, and VFO A keeps the earlier
    // 7075500.
    EXPECT_EQ(radio.Receive("FA;FB;"), "FA007075500;FB007072000;");
    // Two billion fits an int yet goes far past either end of the range, so both limits are
    // reached in one turn.
    radio.TurnKnob(-2000000000);
    EXPECT_EQ(radio.frequencyB(), Radio::kMinHz);
    radio.TurnKnob(2000000000);
    EXPECT_EQ(radio.frequencyB(), radio.traits().maxHz);
}

TEST(Knob, AutoInformationSendsTheNewFrequencyUnasked) {
    Radio radio = QuietRadio();
    radio.TurnKnob(100);
    // With AI off the first turn, to 7074100, is not queued, not even for later.
    EXPECT_EQ(radio.TakeUnsolicited(), "");
    radio.Receive("AI1;");
    radio.TurnKnob(100);
    // Only the second turn is reported, and taking the text empties the queue.
    EXPECT_EQ(radio.TakeUnsolicited(), "FA007074200;");
    EXPECT_EQ(radio.TakeUnsolicited(), "");
}

TEST(Vfo, SwapExchangesFrequencyAndMode) {
    Radio radio = QuietRadio();
    // VFO A is left in mode 2 while VFO B keeps the starting mode 1, so an exchange of modes can
    // be seen.
    radio.Receive("FA014074000;MD02;FB007100000;");
    EXPECT_EQ(radio.Receive("SV;"), "");
    EXPECT_EQ(radio.Receive("FA;FB;MD0;"), "FA007100000;FB014074000;MD01;");
    EXPECT_EQ(radio.modeB(), '2');
}

TEST(Vfo, ModeBelongsToTheSelectedVfo) {
    Radio radio = QuietRadio(800);
    // VFO B is selected first, so the mode goes there and VFO A keeps its own.
    radio.Receive("VS1;MD04;");
    EXPECT_EQ(radio.modeB(), '4');
    EXPECT_EQ(radio.modeA(), '1');
    EXPECT_EQ(radio.Receive("VS0;MD0;"), "MD01;");
}

// onB and onA are the model's own sets; answerB is what the query gives with VFO B transmitting.
struct SplitCase {
    int model;
    const char* onB;
    const char* onA;
    const char* query;
    const char* answerB;
    std::vector<const char*> refused;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, TakesOnlyTheModelsForm) {
    const SplitCase& c = GetParam();
    Radio radio = QuietRadio(c.model);
    EXPECT_EQ(radio.Receive(c.onB), "");
    EXPECT_TRUE(radio.transmitOnB());
    EXPECT_EQ(radio.Receive(c.query), c.answerB);
    // Tried while VFO B transmits, so a foreign form wrongly taken as a return to VFO A would show
    // in the check that follows.
    for (const char* other : c.refused) EXPECT_EQ(radio.Receive(other), "?;") << other;
    EXPECT_TRUE(radio.transmitOnB());
    EXPECT_EQ(radio.Receive(c.onA), "");
    EXPECT_FALSE(radio.transmitOnB());
}

// 670 refuses "FT1;" as a set although that is the very text it answers. 650 refuses even the
// query "FT;", having only "ST".
INSTANTIATE_TEST_SUITE_P(
    Models, Split,
    testing::Values(SplitCase{670, "FT3;", "FT2;", "FT;", "FT1;", {"FT0;", "FT1;", "ST1;"}},
                    SplitCase{681, "FT1;", "FT0;", "FT;", "FT1;", {"FT2;", "FT3;"}},
                    SplitCase{761, "FT3;", "FT2;", "FT;", "FT1;", {"FT0;", "FT4;"}},
                    SplitCase{800, "FT1;", "FT0;", "FT;", "FT1;", {"FT2;", "FT3;"}},
                    SplitCase{241, "FT1;", "FT0;", "FT;", "FT1;", {"FT2;", "FT3;"}},
                    SplitCase{650, "ST1;", "ST0;", "ST;", "ST1;", {"FT2;", "FT3;", "FT;", "ST2;"}}));

TEST(Information, CarriesTheSelectedFrequencyModeToneAndShift) {
    Radio radio = QuietRadio();
    radio.Receive("FA145500000;MD04;CT02;OS02;");
    // The answer joins "001", the frequency, the clarifier field, mode 4, "0", tone 2, "00" and
    // shift 2.
    EXPECT_EQ(radio.Receive("IF;"), "IF001145500000+000000402002;");
    Radio narrow(462);
    narrow.Receive("FA14074000;MD02;");
    // With an eight-digit radio the frequency field is one character shorter, and every later
    // field moves up with it.
    EXPECT_EQ(narrow.Receive("IF;"), "IF00114074000+000000200000;");
}

TEST(Tuner, StartingATuningCycleLeavesTheTunerOn) {
    Radio radio = QuietRadio();
    radio.Receive("AC002;");
    EXPECT_EQ(radio.tunerStarts(), 1);
    // The cycle has no running state: right after "AC002" the tuner already reads as simply on.
    EXPECT_EQ(radio.Receive("AC;"), "AC001;");
    radio.Receive("AC003;AC000;");
    // "AC003" counts as a second start, and the "AC000" behind it switches off without lowering
    // the count.
    EXPECT_EQ(radio.tunerStarts(), 2);
    EXPECT_EQ(radio.Receive("AC;"), "AC000;");
}

// One row per command family whose form differs between models: what the model takes,
// and the other models' form of the same thing, which it refuses.
struct FormCase {
    int model;
    std::vector<const char*> accepted;
    std::vector<const char*> refused;
};

class ModelForms : public testing::TestWithParam<FormCase> {};

TEST_P(ModelForms, AcceptsItsOwnFormsAndRefusesTheOthers) {
    const FormCase& c = GetParam();
    for (const char* command : c.accepted) {
        // A new radio for each command keeps one row entry from preparing or spoiling the next.
        Radio radio = QuietRadio(c.model);
        EXPECT_EQ(radio.Receive(command), "") << c.model << " " << command;
    }
    for (const char* command : c.refused) {
        Radio radio = QuietRadio(c.model);
        EXPECT_EQ(radio.Receive(command), "?;") << c.model << " " << command;
    }
}

// Every model reads its width as "SH0", answered in its own set form; any longer read is refused.
TEST(RadioWidth, ReadAsShZeroAndAnsweredInTheModelsForm) {
    struct Case {
        int model;
        std::string answer;
        std::string refusedRead;
    };
    // The width starts at 14 on all models, so only the key in front differs: 650 answers "SH01"
    // and "14". Rows with an empty last field use the key "SH0", which has no longer read form to
    // refuse.
    for (const Case& c : {Case{670, "SH014;", ""}, Case{681, "SH0014;", "SH00;"}, Case{800, "SH0014;", "SH00;"},
                          Case{761, "SH0014;", "SH00;"}, Case{650, "SH0114;", "SH01;"}, Case{241, "SH014;", ""}}) {
        Radio radio = QuietRadio(c.model);
        EXPECT_EQ(radio.Receive("SH0;"), c.answer) << c.model;
        if (!c.refusedRead.empty()) {
            EXPECT_EQ(radio.Receive(c.refusedRead), "?;") << c.model;
        }
    }
}

// The same text can be right on one model and wrong on another: "EX0860;" sets the one-digit item
// 086 on 670, but 462 wants four digits there. "CO0112;" is CO01 with 12 on 362 and too short on
// 670. "MD03;ZI;" needs two commands, since ZI works only once the mode is set.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelForms,
    testing::Values(
        FormCase{670, {"SH015;", "CO000001;", "CO011200;", "CO020001;", "CO030050;", "CN00012;", "CN01023;",
                       "EX0835000;", "EX0860;", "PA02;", "MD0E;", "MD03;ZI;"},
                 {"VS0;", "SH0015;", "CO011;", "CO0112;", "CO031200;", "CN012;", "EX08305000;", "EX08612;",
                  "PA03;"}},
        FormCase{570, {"EX0830600;", "MD0E;"}, {"VS1;", "EX08300600;"}},
        FormCase{650, {"SH0115;", "PA01;", "CO000001;"}, {"SH015;", "SH0015;", "VS0;", "PA02;", "MD0E;", "FT2;"}},
        FormCase{681, {"SH0015;", "VS1;", "PA02;", "FT1;", "FT0;"}, {"SH015;", "SH0115;", "MD0E;", "FT3;", "FT2;"}},
        FormCase{682, {"FT1;"}, {"FT3;"}},
        FormCase{761, {"SH0015;"}, {"SH015;"}},
        FormCase{800, {"SH0015;", "FT0;"}, {"SH015;", "FT2;"}},
        FormCase{362, {"CO0001;", "CO0112;", "CN012;", "PR1;", "SH015;"},
                 {"CO000001;", "CO011200;", "CO020001;", "CN00012;", "CN01023;", "ZI;", "MD0E;"}},
        FormCase{462, {"CO0002;", "CN049;", "PR01;", "EX0860100;"},
                 {"CO000000;", "CN00008;", "ZI;", "PR1;", "EX0860;", "EX0863;"}},
        FormCase{241, {"CN008;", "PA01;", "FT1;", "GT00;", "GT01;", "GT03;", "GT04;", "MD04;"},
                 {"CN00008;", "PA02;", "ZI;", "FT3;", "MD0E;", "GT02;", "MD0B;", "BC01;", "NL0005;", "NL0;"}},
        FormCase{251, {"CN008;", "PR1;", "CO0001;", "CO0112;", "FA07100000;"},
                 {"CN00008;", "ZI;", "CO000001;", "CO011200;", "FA007100000;"}},
        FormCase{310, {"CN008;", "PR1;", "CO0001;", "PA02;", "MD0B;", "GT02;", "FA07100000;"},
                 {"CN00008;", "ZI;", "CO011200;", "FA007100000;"}},
        FormCase{583, {"CN008;", "PR01;", "CO0002;", "FA14074000;"}, {"CO000001;", "FA014074000;", "FA144000000;"}},
        FormCase{650, {"RG0030;", "SQ0100;"}, {"RG0031;", "RG0230;", "SQ0101;", "FA144999000;"}}));

TEST(RadioOptions, TheOtherDigitCountIgnoredQueriesAndSplitLeftOn) {
    Radio radio = QuietRadio();
    radio.SetFrequencyDigits(8);
    EXPECT_EQ(radio.Receive("FA;"), "FA07074000;");
    // The nine-digit form, valid for this model before the change, is now refused.
    EXPECT_EQ(radio.Receive("FA007100000;FA14074000;FA;"), "?;FA14074000;");
    radio.IgnoreQuery("GT0");
    // Both queries are silent, but the set between them still works, as the accessor on the next
    // line shows.
    EXPECT_EQ(radio.Receive("GT0;GT01;GT0;AG0;"), "AG0080;");
    EXPECT_EQ(radio.Setting("GT0"), 1);
    EXPECT_EQ(radio.Receive("FT;"), "FT0;");
    radio.LeaveInSplit();
    EXPECT_EQ(radio.Receive("FT;"), "FT1;");
    Radio ft891(650);
    ft891.LeaveInSplit();
    // The same flag answers through "ST" on a model without "FT".
    EXPECT_EQ(ft891.Receive("ST;"), "ST1;");
}

TEST(ZeroIn, WorksInCwOnly) {
    Radio radio = QuietRadio();
    EXPECT_EQ(radio.Receive("ZI;"), "?;");
    EXPECT_EQ(radio.Receive("MD03;ZI;"), "");
    // The first, refused attempt was not counted.
    EXPECT_EQ(radio.zeroIns(), 1);
}

TEST(Settings, AccessorNamesTheCommandLetters) {
    Radio radio = QuietRadio();
    radio.Receive("AG0123;SQ0040;");
    EXPECT_EQ(radio.Setting("AG0"), 123);
    EXPECT_EQ(radio.Setting("SQ0"), 40);
    // "AG" is only the beginning of the key "AG0", and a partial key gives -1 just as an unknown
    // one does.
    EXPECT_EQ(radio.Setting("AG"), -1);
    EXPECT_EQ(radio.Setting("ZZ"), -1);
}

}  // namespace
}  // namespace sim
