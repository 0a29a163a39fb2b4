// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/tables.h"

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "tests/support/panel_fixture.h"

namespace {

// Checks the start-up band stack, the mode table, and the values and command texts that differ by
// radio model. The fixture tests fill the panel `p` with InitBandAndModeTables before they read
// it, while the plain tests look entries up by mode number or radio id and need no panel.
// RadioIdFromAnswer yields the ids that ModelOfId takes, with 0 for an answer that holds none.
class TablesTest : public PanelFixture {};

TEST_F(TablesTest, InitialRecordsHaveTheRecordShape) {
    InitBandAndModeTables(p);
    EXPECT_EQ(p.tuning.bandIndex, 4);
    // Slot 0 is left out: it is filled from no line and holds only a default record.
    for (int band = 1; band <= kBandCount; ++band) {
        const std::string record = BandRecordText(p.bands.bandStack[band]);
        ASSERT_EQ(record.size(), 26u) << band;
        // substr counts from 0: kind 0, mode 1, "A" 2, nine digits 3..11, "B" 12.
        EXPECT_EQ(record.substr(2, 1), "A");
        EXPECT_EQ(record.substr(12, 1), "B");
        // ModeOf gives an empty entry outside 1..7, so a command that is not empty proves the mode
        // digit valid.
        EXPECT_FALSE(ModeOf(WholeNumberOf(record.substr(1, 1))).command.empty());
    }
}

TEST_F(TablesTest, BandRecordsGiveTheirTuningCommandAndMode) {
    InitBandAndModeTables(p);
    struct Case { int band; std::string command; std::string mode; };
    // Band 14 starts with "04", mode 4, and so expects "MD05"; bands 12 and 13 have mode 5 and
    // expect "MD0B". The panel's number is not the radio's code.
    for (const Case& c : {Case{4, "FA007100000", "MD01"}, Case{12, "FA145000000", "MD0B"},
                          Case{14, "FA009670000", "MD05"}, Case{13, "FA432000000", "MD0B"}}) {
        EXPECT_EQ(TuningCommandOf(p.bands.bandStack[c.band]), c.command);
        // Mid counts from 1, so position 2 is the mode digit that substr finds at 1.
        EXPECT_EQ(ModeOf(WholeNumberOf(Mid(BandRecordText(p.bands.bandStack[c.band]), 2, 1))).command, c.mode);
    }
    // Ten characters from position 13: the "B" and all nine digits of VFO B.
    EXPECT_EQ(Mid(BandRecordText(p.bands.bandStack[12]), 13, 10), "B145000000");
}

TEST(ModeTable, CommandsAndWords) {
    // The empty first entry lets the panel's mode number index both arrays directly.
    const char* commands[] = {"", "MD01", "MD02", "MD03", "MD05", "MD0B", "MD0E", "MD04"};
    const char* words[] = {"", "LSB", "USB", "CW", "AM", "FMN", "C4FM", "FM"};
    for (int mode = 1; mode <= 7; ++mode) {
        EXPECT_EQ(ModeOf(mode).command, commands[mode]);
        EXPECT_EQ(ModeOf(mode).shown, words[mode]);
    }
    // The numbers just outside 1..7 on either side both fall back to the empty entry 0.
    EXPECT_EQ(ModeOf(0).command, "");
    EXPECT_EQ(ModeOf(8).command, "");
}

TEST(ModelTable, DifferencesByRadio) {
    for (int id : {462, 362, 241, 251, 310, 583}) EXPECT_EQ(ModelOfId(id).frequencyDigits, 8) << id;
    EXPECT_EQ(ModelOfId(570).frequencyDigits, 9);
    for (int id : {650, 681, 682, 761, 800, 362, 462, 241}) EXPECT_EQ(ModelOfId(id).topBand, 11) << id;
    EXPECT_EQ(ModelOfId(670).topBand, 13);
    EXPECT_EQ(ModelOfId(650).rfGainMax, 30);
    EXPECT_EQ(ModelOfId(650).squelchMax, 100);
    EXPECT_EQ(ModelOfId(650).splitQuery, "ST");
    EXPECT_TRUE(!ModelOfId(241).hasAutoNotch && !ModelOfId(241).hasNoiseBlankerLevel && !ModelOfId(241).hasNarrowFm);
    EXPECT_EQ(ModelOfId(251).contourForm, ContourForm::TwoDigit);
    EXPECT_TRUE(ModelOfId(310).hasProcessor);
    EXPECT_TRUE(ModelOfId(583).known && ModelOfId(583).id == 583);
    // An id that is not in the table still gives a usable model, marked by id 0 and `known` false;
    // its other values are defaults, such as the menu offset 6 checked below.
    EXPECT_TRUE(ModelOfId(4242).id == 0 && !ModelOfId(4242).known);
    for (int id : {800, 761, 681, 682, 840}) EXPECT_EQ(ModelOfId(id).menuNumberLength, 6) << id;
    EXPECT_EQ(ModelOfId(650).menuNumberLength, 4);
    EXPECT_EQ(ModelOfId(570).menuNumberLength, 3);
    // The offset is the menu number's length plus three: 4 gives 7 for radio 650, 6 gives 9 for
    // radio 800.
    EXPECT_EQ(ModelOfId(650).menuValueOffset, 7);
    EXPECT_EQ(ModelOfId(800).menuValueOffset, 9);
    EXPECT_EQ(ModelOfId(4242).menuValueOffset, 6);
    EXPECT_EQ(ModelOfId(800).tunerStartCommand, "AC003");
    EXPECT_EQ(ModelOfId(670).tunerStartCommand, "AC002");
    EXPECT_TRUE(ModelOfId(840).unsupported);
    EXPECT_TRUE(ModelOfId(670).hasC4fm && ModelOfId(570).hasC4fm && !ModelOfId(650).hasC4fm);
    EXPECT_EQ(ModelOfId(362).processorOnCommand, "PR1");
    EXPECT_EQ(ModelOfId(251).processorOffCommand, "PR0");
    EXPECT_EQ(ModelOfId(462).processorOnCommand, "PR01");
    EXPECT_EQ(ModelOfId(462).processorQuery, "PR0");  // as its "PR01" switch
    EXPECT_EQ(ModelOfId(362).processorQuery, "PR");
    EXPECT_FALSE(ModelOfId(241).hasProcessor);
    EXPECT_EQ(ModelOfId(362).processorLevelMax, 250);
    EXPECT_EQ(ModelOfId(241).noiseReductionLevelMax, 11);
    // Looking up 0, the result of an answer without an id, gives the unknown model again.
    EXPECT_EQ(ModelOfId(0).id, 0);
}

TEST(RadioIdFromAnswer, FindsTheIdAnywhere) {
    EXPECT_EQ(RadioIdFromAnswer("ID0670;"), 670);
    // The id must be found behind an error answer that arrived in the same text.
    EXPECT_EQ(RadioIdFromAnswer("?;ID0570;"), 570);
    EXPECT_EQ(RadioIdFromAnswer("ID0310;"), 310);
    EXPECT_EQ(RadioIdFromAnswer("FA007100000;"), 0);
    // The letters alone, with no digits after them, count as no id.
    EXPECT_EQ(RadioIdFromAnswer("ID"), 0);
    EXPECT_EQ(RadioIdFromAnswer(""), 0);
}

}  // namespace

// The command forms that differ by radio; every row is what that radio documents.
TEST(ModelTable, CommandFormsByRadio) {
    // Three forms of one command, each ending in the width as two digits: "SH0" and 14, "SH01" and
    // 09, "SH00" and 21.
    EXPECT_EQ(WidthCommand(ModelOfId(670), 14), "SH014");
    EXPECT_EQ(WidthCommand(ModelOfId(650), 9), "SH0109");
    for (int id : {681, 682, 761, 800}) EXPECT_EQ(WidthCommand(ModelOfId(id), 21), "SH0021") << id;
    for (int id : {241, 570, 650, 670, 681, 682, 761, 800, 1234}) EXPECT_EQ(ModelOfId(id).widthQuery, "SH0") << id;
    for (int id : {570, 670, 650}) EXPECT_FALSE(ModelOfId(id).hasVfoSelect) << id;
    EXPECT_TRUE(ModelOfId(800).hasVfoSelect);
    EXPECT_TRUE(ModelOfId(1234).hasVfoSelect);
    for (int id : {241, 251, 362, 462}) {
        // Tone 8 is sent with three digits to these radios and with five to 670 below.
        EXPECT_EQ(CtcssToneCommand(ModelOfId(id), 8), "CN008") << id;
        EXPECT_FALSE(HasDcs(ModelOfId(id))) << id;
        EXPECT_FALSE(ModelOfId(id).hasZeroIn) << id;
    }
    EXPECT_EQ(CtcssToneCommand(ModelOfId(670), 8), "CN00008");
    EXPECT_TRUE(HasDcs(ModelOfId(681)));
    struct Split {
        int id;
        const char* on;
        const char* off;
    };
    // Three pairs are in use: FT3/FT2, FT1/FT0 and, for 650 alone in this list, ST1/ST0.
    for (Split s : {Split{670, "FT3", "FT2"}, Split{681, "FT1", "FT0"}, Split{682, "FT1", "FT0"}, Split{761, "FT3", "FT2"}, Split{800, "FT1", "FT0"},
                    Split{241, "FT1", "FT0"}, Split{650, "ST1", "ST0"}, Split{1234, "FT3", "FT2"}}) {
        EXPECT_EQ(ModelOfId(s.id).splitOnCommand, s.on) << s.id;
        EXPECT_EQ(ModelOfId(s.id).splitOffCommand, s.off) << s.id;
    }
    EXPECT_EQ(ModelOfId(241).preampStages, 1);
    EXPECT_EQ(ModelOfId(650).preampStages, 1);
    EXPECT_EQ(ModelOfId(670).preampStages, 2);
    EXPECT_TRUE(ModelOfId(570).dcsMenu);
    EXPECT_FALSE(ModelOfId(462).dcsMenu);
}

TEST(ModelTable, ContourFormsByRadio) {
    using Commands = std::vector<std::string>;
    const RadioModel& ft991 = ModelOfId(670);
    // This radio switches its two contour functions separately, so choosing one takes two
    // commands, the other one off first and then the chosen one on; choice 0 turns both off.
    EXPECT_EQ(ContourSwitchCommands(ft991, 1), (Commands{"CO020000", "CO000001"}));
    EXPECT_EQ(ContourSwitchCommands(ft991, 2), (Commands{"CO000000", "CO020001"}));
    EXPECT_EQ(ContourSwitchCommands(ft991, 0), (Commands{"CO000000", "CO020000"}));
    // Four digits carry the level as it is: 1300 follows "CO01" as "1300", and 30 follows "CO03"
    // as "0030".
    EXPECT_EQ(ContourLevelCommand(ft991, 1, 1300), "CO011300");
    EXPECT_EQ(ContourLevelCommand(ft991, 2, 30), "CO030030");
    const RadioModel& ftdx3000 = ModelOfId(462);
    // Here one command holds the choice as its last digit, so nothing has to be switched off
    // first.
    EXPECT_EQ(ContourSwitchCommands(ftdx3000, 2), (Commands{"CO0002"}));
    EXPECT_EQ(ContourResetCommands(ftdx3000), (Commands{"CO0112", "CO0000"}));
    // The two-digit form counts in hundreds: 3200 is sent as "32".
    EXPECT_EQ(ContourLevelCommand(ftdx3000, 1, 3200), "CO0132");
}
