// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/cat_over_rigctl.h"

#include <gtest/gtest.h>

namespace {

// "\dump_state" of Hamlib 4.5.4's rigctld: its dummy radio (model 1), and its
// FT-991 driver (model 1035) talking to radiosim, as recorded.
const std::vector<std::string> kDummyState = {
    "1", "1", "0", "150000.000000 1500000000.000000 0x1ff -1 -1 0x77e00007 0xf", "0 0 0 0 0 0 0",
    "150000.000000 1500000000.000000 0x1ff 5000 100000 0x77e00007 0xf", "0 0 0 0 0 0 0", "0x1ff 1", "0x1ff 0",
    "0 0", "0xc 2400", "0xc 1800", "0xc 3000", "0xc 0", "0x2 500", "0x2 2400", "0x2 50", "0x2 0", "0x10 300",
    "0x10 2400", "0x10 50", "0x10 0", "0x1 8000", "0x1 2400", "0x1 10000", "0x20 15000", "0x20 8000",
    "0x40 230000", "0 0", "9990", "9990", "10000", "0", "10 ", "10 20 30 ", "0xffffffffffffffff",
    "0xffffffffffffffff", "0xfffffffff7ffffff", "0xffffff7083ffffff", "0xffffffffffffffff", "0xffffffffffffffbf"};
// The lines come in a fixed order: protocol, model, one more number, receive ranges, transmit
// ranges, tuning steps, filters, four single limits, preamplifier steps, attenuator steps and six
// hexadecimal masks. Ranges, tuning steps and filters each close with a line of zeros, so a later
// line's place depends on how long those lists are: this radio has three receive ranges where the
// dummy has one.
const std::vector<std::string> kFt991State = {
    "1", "1035", "0", "30000.000000 56000000.000000 0x220201dbf -1 -1 0x10000003 0x80000000",
    "118000000.000000 164000000.000000 0x220201dbf -1 -1 0x10000003 0x80000000",
    "420000000.000000 470000000.000000 0x220201dbf -1 -1 0x10000003 0x80000000", "0 0 0 0 0 0 0",
    "1800000.000000 54000000.000000 0x201c2e 5000 100000 0x10000003 0x80000000",
    "144000000.000000 148000000.000000 0x201c2e 5000 50000 0x10000003 0x80000000", "0 0 0 0 0 0 0",
    "0xd9e 10", "0xd9e 100", "0 0", "0xd10 500", "0xd10 300", "0x82 2400", "0xc 2400", "0 0", "9999", "9999",
    "1200", "0", "10 20 ", "12 ", "0x2c1013bbe", "0x2c1013bbe", "0x200ef7677f97f", "0x200600277f97f", "0x0", "0x0"};

TEST(DumpStateTest, ReadsWhatTheRadioOffers) {
    const auto dummy = ReadDumpState(kDummyState);
    ASSERT_TRUE(dummy);
    EXPECT_EQ(dummy->model, 1);
    EXPECT_EQ(dummy->topHz, 1500000000);
    // The power comes from the transmit range, whose last two numbers before the antenna fields
    // give low and high power in milliwatts beside the modes; the receive range holds -1 for both.
    EXPECT_EQ(dummy->maxPowerMw, 100000);
    EXPECT_EQ(dummy->preampDb, std::vector<int>{10});
    EXPECT_EQ(dummy->attenuatorDb, (std::vector<int>{10, 20, 30}));
    // This is the fourth of the six masks. It differs from the third, the levels that can be read,
    // so taking the wrong line would show here.
    EXPECT_EQ(dummy->setLevels, 0xffffff7083ffffffULL);

    const auto ft991 = ReadDumpState(kFt991State);
    ASSERT_TRUE(ft991);
    // The highest end of three receive ranges, here the last one; the first stops at 56 MHz.
    EXPECT_EQ(ft991->topHz, 470000000);
    EXPECT_EQ(ft991->preampDb, (std::vector<int>{10, 20}));
    const RadioModel model = ModelOfCapabilities(*ft991);
    // The transmit ranges give 100000 and 50000 mW; the greater, divided by 1000, is the row's 100
    // W.
    EXPECT_EQ(model.maxPowerWatts, 100);
    EXPECT_EQ(model.topBand, 13);
    EXPECT_EQ(model.preampStages, 2);
    EXPECT_TRUE(model.hasC4fm);
    EXPECT_TRUE(model.hasProcessor);
    EXPECT_FALSE(model.hasZeroIn);
    EXPECT_TRUE(model.shiftMenu.empty());
}

TEST(DumpStateTest, RefusesWhatIsNoStateBlock) {
    EXPECT_FALSE(ReadDumpState({}));
    EXPECT_FALSE(ReadDumpState({"1", "1", "0"}));
    // Without its last four lines the block keeps both function masks but has no level masks, so a
    // cut near the end refuses the whole block instead of leaving levels at zero.
    std::vector<std::string> cut(kDummyState.begin(), kDummyState.end() - 4);
    EXPECT_FALSE(ReadDumpState(cut));
    std::vector<std::string> garbled = kDummyState;
    // Index 37 is the third mask, the readable levels. One number that cannot be read is enough to
    // refuse the block, though every other line is good.
    garbled[37] = "0xnot";
    EXPECT_FALSE(ReadDumpState(garbled));
}

TEST(RigctlReplyReaderTest, FramesAnswersAtTheirRprtLineWhateverTheChunks) {
    RigctlReplyReader reader;
    // The cut falls inside a key, so the reader has to hold a partial line until more bytes come.
    reader.Add("get_freq:\nFrequ");
    EXPECT_FALSE(reader.Take());
    // One chunk ends the first answer, brings the second whole and begins the third, whose number
    // is cut as well: 0.5 now and 00000 later make 0.500000. Each Take gives one answer and leaves
    // the rest held.
    reader.Add("ency: 14074000\nRPRT 0\nset_ptt: 1\nRPRT -11\nget_level: AF\r\n0.5");
    auto first = reader.Take();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->values, std::vector<std::string>{"14074000"});
    EXPECT_EQ(first->code, 0);
    auto second = reader.Take();
    ASSERT_TRUE(second);
    // The echoed "set_ptt: 1" has the shape of a key and a value, but it is the command line and
    // so adds nothing to the values.
    EXPECT_TRUE(second->values.empty());
    EXPECT_EQ(second->code, -11);
    EXPECT_FALSE(reader.Take());
    reader.Add("00000\nRPRT 0\n");
    EXPECT_EQ(reader.Take()->values, std::vector<std::string>{"0.500000"});
}

class TranslatorTest : public ::testing::Test {
protected:
    CatTranslator translator;
    void SetUp() override { translator.TakeCapabilities(*ReadDumpState(kFt991State)); }
    // The CAT answer a query gets from one reply of these values.
    std::string AnswerOf(const std::string& command, std::vector<std::string> values, int code = 0) {
        // The route comes first because it holds the answer's letters, form and digits; the reply
        // alone does not say which query it belongs to.
        const CatRoute route = translator.Route(command);
        return translator.Answer(route, {RigctlReply{std::move(values), code}});
    }
};

TEST_F(TranslatorTest, SettingsBecomeRequests) {
    struct Case {
        const char* command;
        std::vector<std::string> requests;
    };
    // Levels become fractions of their CAT range: SQ0051 is 51/255 or 0.2000, RL003 is 3/15, and
    // PC050 is 50 of the radio's 100 W. KS025 and NL0005 pass as whole numbers. CN00008 counts
    // tones from zero, so 8 is 88.5 Hz, sent in tenths. SH014 needs a mode in its request and
    // takes the translator's starting one, '2', which is USB.
    const std::vector<Case> cases = {
        {"FA014074000", {"+F 14074000"}},     {"FB007100000", {"+I 7100000"}},
        {"MD02", {"+M USB 0"}},               {"SH014", {"+M USB 2400"}},
        {"TX1", {"+T 1"}},                    {"TX2", {"+T 1"}},
        {"TX0", {"+T 0"}},                    {"FT3", {"+S 1 VFOB"}},
        {"FT2", {"+S 0 VFOA"}},               {"VS1", {"+V VFOB"}},
        {"SV", {"+G XCHG"}},                  {"PC050", {"+L RFPOWER 0.5000"}},
        {"AG0255", {"+L AF 1.0000"}},         {"RG0000", {"+L RF 0.0000"}},
        {"SQ0051", {"+L SQL 0.2000"}},        {"MG050", {"+L MICGAIN 0.5000"}},
        {"KS025", {"+L KEYSPD 25"}},          {"NL0005", {"+L NB 5"}},
        {"RL003", {"+L NR 0.2000"}},          {"PL100", {"+L COMP 1.0000"}},
        {"ML1050", {"+L MONITOR_GAIN 0.5000"}}, {"PA02", {"+L PREAMP 20"}},
        {"PA00", {"+L PREAMP 0"}},            {"RA01", {"+L ATT 12"}},
        {"NB01", {"+U NB 1"}},                {"NR00", {"+U NR 0"}},
        {"BC01", {"+U ANF 1"}},               {"PR01", {"+U COMP 1"}},
        {"VX1", {"+U VOX 1"}},                {"BI1", {"+U FBKIN 1"}},
        {"ML0001", {"+U MON 1"}},             {"AC001", {"+U TUNER 1"}},
        {"AC002", {"+U TUNER 1", "+G TUNE"}}, {"GT03", {"+L AGC 3"}},
        {"CT02", {"+U TONE 1"}},              {"CT01", {"+U TSQL 1"}},
        {"CT00", {"+U TONE 0", "+U TSQL 0"}}, {"CN00008", {"+C 885"}},
        {"OS01", {"+R +"}},                   {"OS02", {"+R -"}},
        {"OS00", {"+R 0"}},                   {"PS0", {"+\\set_powerstat 0"}},
    };
    for (const Case& c : cases) {
        const CatRoute route = translator.Route(c.command);
        EXPECT_EQ(route.kind, CatRouteKind::Carried) << c.command;
        EXPECT_EQ(route.requests, c.requests) << c.command;
        // A setting gives an empty string on success; the routes with two requests get a single
        // reply here and still answer nothing.
        EXPECT_EQ(translator.Answer(route, {RigctlReply{}}), "") << c.command;
    }
}

TEST_F(TranslatorTest, QueriesAreAnsweredAsTheRadioWould) {
    struct Case {
        const char* command;
        std::vector<std::string> values;
        const char* answer;
    };
    // The scaling runs backwards here: 0.501961 of 255 is 128. Signal strength is in dB about S9,
    // from -54 at 0 to 60 at 255, so 0 dB lies at 54/114 of 255, which is 120.8 and rounds to 121.
    // An SWR of 1 is the meter's zero.
    const std::vector<Case> cases = {
        {"FA", {"14074000"}, "FA014074000;"}, {"FB", {"7100000"}, "FB007100000;"},
        {"MD0", {"CW", "500"}, "MD03;"},      {"MD0", {"FMN", "9000"}, "MD0B;"},
        {"MD0", {"C4FM", "16000"}, "MD0E;"},  {"SH0", {"USB", "2400"}, "SH014;"},
        {"TX", {"1"}, "TX1;"},                {"TX", {"0"}, "TX0;"},
        {"FT", {"1", "VFOB"}, "FT1;"},        {"VS", {"VFOB"}, "VS1;"},
        {"PC", {"0.500000"}, "PC050;"},       {"AG0", {"0.501961"}, "AG0128;"},
        {"KS", {"25"}, "KS025;"},             {"NB0", {"1"}, "NB01;"},
        {"ML0", {"1"}, "ML0001;"},            {"PA0", {"20"}, "PA02;"},
        {"PA0", {"0"}, "PA00;"},              {"RA0", {"12"}, "RA01;"},
        {"GT0", {"5"}, "GT02;"},              {"SM0", {"0"}, "SM0121;"},
        {"SM0", {"-54"}, "SM0000;"},          {"SM0", {"60"}, "SM0255;"},
        {"RM6", {"1.500000"}, "RM6052;"},     {"RM6", {"1.000000"}, "RM6000;"},
        {"RM4", {"1.000000"}, "RM4255;"},     {"CN00", {"885"}, "CN00008;"},
        {"OS0", {"-"}, "OS02;"},              {"CT0", {"1"}, "CT02;"},
        {"PS", {"1"}, "PS1;"},
    };
    // All cases share one translator, which remembers the mode an answer names. SH0 therefore
    // comes after a C4FM reply, and its own reply names USB again along with the width.
    for (const Case& c : cases) EXPECT_EQ(AnswerOf(c.command, c.values), c.answer) << c.command;
}

TEST_F(TranslatorTest, AFailedOrUnreadableQueryIsRefused) {
    EXPECT_EQ(AnswerOf("FA", {}, -5), "?;");
    EXPECT_EQ(AnswerOf("MD0", {"BOGUS", "0"}), "?;");
    EXPECT_EQ(AnswerOf("AG0", {"loud"}), "?;");
    // A number that reads well is still refused when it is no tone in the list: 123.4 Hz has no
    // CAT number to answer with.
    EXPECT_EQ(AnswerOf("CN00", {"1234"}), "?;");
}

TEST_F(TranslatorTest, WhatTheRadioOrHamlibCannotDoIsNotCarried) {
    // Menus, contour, zero-in and the DCS states are the Yaesu radios' own, and
    // steps past the radio's preamplifier or attenuator do not exist.
    for (const char* command : {"EX0321", "CO000001", "ZI", "CT03", "CN01023", "PA03", "RA02", "MD0X", "XY1", "GT05"})
        EXPECT_EQ(translator.Route(command).kind, CatRouteKind::NotCarried) << command;
    // What the state block leaves out is not carried either.
    HamlibCapabilities none = *ReadDumpState(kFt991State);
    // Functions and levels have separate masks, so both pairs are cleared: NB, AC and CT rest on
    // functions, AG, SM and PC on levels.
    none.setFunctions = none.getFunctions = 0;
    none.setLevels = none.getLevels = 0;
    translator.TakeCapabilities(none);
    for (const char* command : {"NB01", "NB0", "AG0100", "SM0", "PC050", "AC001", "CT02"})
        EXPECT_EQ(translator.Route(command).kind, CatRouteKind::NotCarried) << command;
    // Frequency has no bit in these masks, so it is carried even when they are all zero.
    EXPECT_EQ(translator.Route("FA014074000").kind, CatRouteKind::Carried);
}

TEST_F(TranslatorTest, YaesuDetailsOfAWiderChangeAreLeftToHamlib) {
    for (const char* command : {"NA01", "AI0", "Power on"})
        EXPECT_EQ(translator.Route(command).kind, CatRouteKind::Swallowed) << command;
    // Route is const and does not record a mode, so NoteSent has to tell the translator. The same
    // SH014 was carried as a USB width before this.
    translator.NoteSent("MD04");  // FM has no width steps
    EXPECT_EQ(translator.Route("SH014").kind, CatRouteKind::Swallowed);
}

TEST_F(TranslatorTest, TheIdIsHamlibsModelNumber) {
    const CatRoute route = translator.Route("ID");
    EXPECT_EQ(route.kind, CatRouteKind::Answered);
    // The number is the model line of the state block given in SetUp, so no request to rigctld is
    // needed.
    EXPECT_EQ(route.answer, "ID1035;");
}

}  // namespace
