// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rigctl_protocol.h"

#include <gtest/gtest.h>

#include "panel/models.h"

namespace {

using Lines = std::vector<std::string>;
using enum RigctlCommand;

TEST(RigctlParse, ShortAndLongNamesArgumentsAndExtendedForms) {
    struct Case {
        std::string line;
        RigctlCommand command;
        std::string longName;
        Lines args;
        char separator;
    };
    const Case cases[] = {
        {"f", GetFreq, "get_freq", {}, 0},
        {"\\get_freq", GetFreq, "get_freq", {}, 0},
        {"F 14074000", SetFreq, "set_freq", {"14074000"}, 0},
        {"\\set_mode USB 2400", SetMode, "set_mode", {"USB", "2400"}, 0},
        {"+m", GetMode, "get_mode", {}, '\n'},
        {";\\get_mode", GetMode, "get_mode", {}, ';'},
        {"|M  LSB\t-1\r", SetMode, "set_mode", {"LSB", "-1"}, '|'},
        {"  l STRENGTH", GetLevel, "get_level", {"STRENGTH"}, 0},
        {"\\chk_vfo", CheckVfo, "chk_vfo", {}, 0},
        {"\\dump_state", DumpState, "dump_state", {}, 0},
        {"\\get_powerstat", GetPowerstat, "get_powerstat", {}, 0},
        {"q", Quit, "quit", {}, 0},
        {"\\get_clock", Unknown, "\\get_clock", {}, 0},
        {"x", Unknown, "x", {}, 0},
        {"fx", Unknown, "fx", {}, 0},
        {"", Unknown, "", {}, 0},
    };
    for (const Case& c : cases) {
        RigctlRequest r = ParseRigctlLine(c.line);
        EXPECT_EQ(r.command, c.command) << c.line;
        EXPECT_EQ(r.longName, c.longName) << c.line;
        EXPECT_EQ(r.args, c.args) << c.line;
        EXPECT_EQ(r.separator, c.separator) << c.line;
    }
}

RigctlContext ContextOf(int id) { return RigctlContext{&ModelOfId(id), false}; }

TEST(RigctlPlan, RequestsBecomeTheModelsOwnCommands) {
    struct Case {
        int model;
        std::string line;
        std::vector<CatStep> steps;
    };
    const Case cases[] = {
        {670, "F 14074000", {{"FA014074000", ""}}},
        {462, "F 14074000", {{"FA14074000", ""}}},
        {670, "F 7074000.000000", {{"FA007074000", ""}}},
        {670, "f", {{"FA", "FA"}}},
        {670, "M USB 2400", {{"MD02", ""}, {"SH014", ""}}},
        {650, "M CW 500", {{"MD03", ""}, {"SH0110", ""}}},
        {670, "M PKTUSB 0", {{"MD0C", ""}}},
        {670, "M FM -1", {{"MD04", ""}}},
        {761, "m", {{"MD0", "MD0"}, {"SH00", "SH00"}}},
        {670, "T 1", {{"TX1", ""}}},
        {670, "T 0", {{"TX0", ""}}},
        {670, "S 1 VFOB", {{"FT3", ""}}},
        {650, "S 1 VFOB", {{"ST1", ""}}},
        {241, "S 0 VFOA", {{"FT0", ""}}},
        {650, "s", {{"ST", "ST"}}},
        {670, "I 14076000", {{"FB014076000", ""}}},
        {670, "i", {{"FB", "FB"}}},
        {761, "V VFOB", {{"VS1", ""}}},
        {670, "l STRENGTH", {{"SM0", "SM0"}}},
        {670, "L RFPOWER 0.5", {{"PC050", ""}}},
        {682, "L RFPOWER 0.5", {{"PC100", ""}}},
        {670, "L AF 1", {{"AG0255", ""}}},
        {670, "\\get_powerstat", {{"PS", "PS"}}},
        {670, "F VFOA 14074000", {{"FA014074000", ""}}},  // a client in Hamlib's VFO mode
        {670, "M currVFO USB 2400", {{"MD02", ""}, {"SH014", ""}}},
        {670, "T VFOA 1", {{"TX1", ""}}},
    };
    for (const Case& c : cases) {
        RigctlPlan plan = PlanRigctlRequest(ParseRigctlLine(c.line), ContextOf(c.model));
        EXPECT_FALSE(plan.answered) << c.line;
        ASSERT_EQ(plan.steps.size(), c.steps.size()) << c.model << " " << c.line;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(plan.steps[i].command, c.steps[i].command) << c.model << " " << c.line;
            EXPECT_EQ(plan.steps[i].answerLetters, c.steps[i].answerLetters) << c.model << " " << c.line;
        }
    }
}

TEST(RigctlPlan, BadArgumentsAndUnknownCommandsAreAnsweredAtOnceWithTheirCode) {
    struct Case {
        int model;
        std::string line;
        std::string reply;
    };
    const Case cases[] = {
        {670, "F", "RPRT -1\n"},
        {670, "F abc", "RPRT -1\n"},
        {670, "F 10", "RPRT -1\n"},           // below the radio's range
        {650, "F 145000000", "RPRT -1\n"},    // above this model's range
        {670, "M XYZ 0", "RPRT -1\n"},
        {670, "M USB wide", "RPRT -1\n"},
        {650, "M C4FM 0", "RPRT -1\n"},       // a mode this model does not have
        {670, "T 7", "RPRT -1\n"},
        {670, "S 1 VFOC", "RPRT -1\n"},
        {670, "V VFOB", "RPRT -11\n"},        // no VFO select on this model
        {670, "V VFOA", "RPRT 0\n"},
        {670, "l NOTCHF", "RPRT -4\n"},
        {670, "L STRENGTH 0.5", "RPRT -1\n"},
        {670, "L AF 2", "RPRT -1\n"},
        {670, "\\get_clock", "RPRT -4\n"},
        {670, "w FA;", "RPRT -4\n"},
        {670, "+\\get_clock", "\\get_clock:\nRPRT -4\n"},
        {670, "\\chk_vfo", "0\n"},
        {670, "+\\chk_vfo", "ChkVFO: 0\n"},
        {670, "\\get_lock_mode", "0\n"},
        {670, "+\\get_lock_mode", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
        {670, "v", "VFOA\n"},
    };
    for (const Case& c : cases) {
        const RigctlRequest request = ParseRigctlLine(c.line);
        RigctlPlan plan = PlanRigctlRequest(request, ContextOf(c.model));
        ASSERT_TRUE(plan.answered) << c.line;
        EXPECT_EQ(FormatRigctlReply(request, {plan.values, plan.code}), c.reply) << c.model << " " << c.line;
    }
}

std::string Finish(int model, const std::string& line, const Lines& answers) {
    const RigctlRequest request = ParseRigctlLine(line);
    return FormatRigctlReply(request, FinishRigctlRequest(request, ContextOf(model), answers));
}

TEST(RigctlFinish, AnswersOfTheRadioBecomeValuesInEachProtocolForm) {
    struct Case {
        int model;
        std::string line;
        Lines answers;
        std::string reply;
    };
    const Case cases[] = {
        {670, "f", {"FA014074000;"}, "14074000\n"},
        {462, "f", {"FA07074000;"}, "7074000\n"},
        {670, "+f", {"FA014074000;"}, "get_freq:\nFrequency: 14074000\nRPRT 0\n"},
        {670, ";m", {"MD02;", "SH014;"}, "get_mode:;Mode: USB;Passband: 2400;RPRT 0\n"},
        {670, "m", {"MD03;", "SH010;"}, "CW\n500\n"},
        {670, "m", {"MD04;", "SH010;"}, "FM\n0\n"},
        {670, "m", {"MD0C;", "SH021;"}, "PKTUSB\n3200\n"},
        {670, "t", {"TX0;"}, "0\n"},
        {670, "t", {"TX1;"}, "1\n"},
        {670, "s", {"FT1;"}, "1\nVFOB\n"},
        {650, "|s", {"ST0;"}, "get_split_vfo:|Split: 0|TX VFO: VFOA|RPRT 0\n"},
        {670, "i", {"FB014076000;"}, "14076000\n"},
        {761, "v", {"VS1;"}, "VFOB\n"},
        {670, "l STRENGTH", {"SM0121;"}, "0\n"},
        {670, "+l STRENGTH", {"SM0121;"}, "get_level: STRENGTH\n0\nRPRT 0\n"},
        {670, "l STRENGTH", {"SM0000;"}, "-54\n"},
        {670, "l STRENGTH", {"SM0255;"}, "60\n"},
        {670, "l RFPOWER", {"PC050;"}, "0.500000\n"},
        {670, "l SWR", {"RM6000;"}, "1.000000\n"},
        {670, "l SWR", {"RM6089;"}, "2.000000\n"},
        {670, "l AF", {"AG0255;"}, "1.000000\n"},
        {670, "\\get_powerstat", {"PS1;"}, "1\n"},
        {670, "+F 14074000", {""}, "set_freq: 14074000\nRPRT 0\n"},
        {670, "F 14074000", {""}, "RPRT 0\n"},
        {670, "M USB 2400", {"?;", ""}, "RPRT -9\n"},
        {670, "f", {""}, "RPRT -5\n"},
        {670, "f", {"?;"}, "RPRT -9\n"},
        {670, "f", {"FA01407;"}, "RPRT -8\n"},
        {670, "m", {"MD0Z;", ""}, "RPRT -8\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Finish(c.model, c.line, c.answers), c.reply) << c.model << " " << c.line;
}

TEST(RigctlDumpState, DescribesTheModelInTheLayoutHamlibsClientReads) {
    const Lines ft991 = DumpStateLines(ModelOfId(670));
    ASSERT_GE(ft991.size(), 30u);
    EXPECT_EQ(ft991[0], "1");
    EXPECT_EQ(ft991[3], "30000.000000 470000000.000000 0x201dbf -1 -1 0x3 0x0");
    EXPECT_EQ(ft991[4], "0 0 0 0 0 0 0");
    EXPECT_NE(ft991[5].find(" 5000 100000 0x3 0x0"), std::string::npos);
    EXPECT_EQ(ft991.back(), "done");
    const Lines ft891 = DumpStateLines(ModelOfId(650));
    EXPECT_EQ(ft891[3].substr(0, 28), "30000.000000 56000000.000000");
    EXPECT_NE(std::find(ft891.begin(), ft891.end(), "has_set_vfo=0"), ft891.end());
    const Lines ft101mp = DumpStateLines(ModelOfId(682));
    EXPECT_NE(ft101mp[5].find(" 5000 200000 "), std::string::npos);
    EXPECT_NE(std::find(ft101mp.begin(), ft101mp.end(), "has_set_vfo=1"), ft101mp.end());
}

TEST(RigctlPassband, WidthStepsAtTheirEdges) {
    EXPECT_EQ(PassbandOfWidthStep('2', 9), 1800);
    EXPECT_EQ(PassbandOfWidthStep('2', 21), 3200);
    EXPECT_EQ(PassbandOfWidthStep('2', 22), 0);
    EXPECT_EQ(PassbandOfWidthStep('3', 1), 50);
    EXPECT_EQ(PassbandOfWidthStep('3', 12), 1200);
    EXPECT_EQ(PassbandOfWidthStep('4', 5), 0);
    EXPECT_EQ(WidthStepOfPassband('1', 100), 9);
    EXPECT_EQ(WidthStepOfPassband('1', 2401), 15);
    EXPECT_EQ(WidthStepOfPassband('1', 9000), 21);
    EXPECT_EQ(WidthStepOfPassband('3', 500), 10);
    EXPECT_EQ(WidthStepOfPassband('5', 6000), 0);
}

}  // namespace
