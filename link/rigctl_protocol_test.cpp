// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rigctl_protocol.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "panel/models.h"

namespace {

using Lines = std::vector<std::string>;
using enum RigctlCommand;

// Exercises ParseRigctlLine alone, without a model or context. A short letter and its backslashed
// long name must give the same longName, since extended answers echo it. An unknown command keeps
// the word as sent, backslash included.
TEST(RigctlParse, ShortAndLongNamesArgumentsAndExtendedForms) {
    struct Case {
        std::string line;
        RigctlCommand command;
        std::string longName;
        Lines args;
        char separator;
    };
    // A word without a backslash is a command only at one letter, so "fx" is Unknown and not
    // GetFreq. In the line that begins with "|", neither the two blanks nor the tab leaves an
    // empty argument, and the carriage return does not stick to "-1".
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

// Fills in only the model and the split flag. receiveHz stays 0 and modeAnswer empty, so "f" and
// "m" planned with this context go to the radio, while transmitting stays false and "t" is
// answered 0 at once.
RigctlContext ContextOf(int id, bool split = false) {
    RigctlContext context;
    context.model = &ModelOfId(id);
    context.split = split;
    return context;
}

// The same request takes different digits on each model. 14074000 is padded to nine digits for 670
// and sent as eight for 462. In "M CW 500", 500 Hz is width step 10, sent as "SH0", a fixed 1 on
// 650 or 0 on 681, then "10". RFPOWER 0.5 is half the model's top power: PC050 on 670, PC100 on
// 682. A passband of 0 or -1 adds no width command.
TEST(RigctlPlan, RequestsBecomeTheModelsOwnCommands) {
    struct Case {
        int model;
        std::string line;
        std::vector<CatStep> steps;
    };
    // A setting is followed by the query that reads it back.
    const Case cases[] = {
        {670, "F 14074000", {{"FA014074000", ""}, {"FA", "FA"}}},
        {462, "F 14074000", {{"FA14074000", ""}, {"FA", "FA"}}},
        {670, "F 7074000.000000", {{"FA007074000", ""}, {"FA", "FA"}}},
        {670, "f", {{"FA", "FA"}}},
        {670, "M USB 2400", {{"MD02", ""}, {"SH014", ""}, {"MD0", "MD0"}}},
        {650, "M CW 500", {{"MD03", ""}, {"SH0110", ""}, {"MD0", "MD0"}}},
        {681, "M CW 500", {{"MD03", ""}, {"SH0010", ""}, {"MD0", "MD0"}}},
        {670, "M PKTUSB 0", {{"MD0C", ""}, {"MD0", "MD0"}}},
        {670, "M FM -1", {{"MD04", ""}, {"MD0", "MD0"}}},
        // Every model reads its width as "SH0"; the answer carries any fixed digit.
        {761, "m", {{"MD0", "MD0"}, {"SH0", "SH0"}}},
        {650, "m", {{"MD0", "MD0"}, {"SH0", "SH0"}}},
        {670, "T 1", {{"TX1", ""}}},
        {670, "T 0", {{"TX0", ""}}},
        {670, "S 1 VFOB", {{"FT3", ""}, {"FT", "FT"}}},
        {681, "S 1 VFOB", {{"FT1", ""}, {"FT", "FT"}}},  // the FTDX101 has no "FT3"
        {682, "S 0 VFOA", {{"FT0", ""}, {"FT", "FT"}}},
        {800, "S 1 VFOB", {{"FT1", ""}, {"FT", "FT"}}},
        {650, "S 1 VFOB", {{"ST1", ""}, {"ST", "ST"}}},
        {241, "S 0 VFOA", {{"FT0", ""}, {"FT", "FT"}}},
        {670, "S 0 VFOB", {{"FT2", ""}, {"FT", "FT"}}},  // off, whatever VFO the client names
        {670, "I 14076000", {{"FB014076000", ""}, {"FB", "FB"}}},
        {670, "i", {{"FB", "FB"}}},
        {670, "l STRENGTH", {{"SM0", "SM0"}}},
        {670, "L RFPOWER 0.5", {{"PC050", ""}}},
        {682, "L RFPOWER 0.5", {{"PC100", ""}}},
        {670, "L AF 1", {{"AG0255", ""}}},
        {670, "\\get_powerstat", {{"PS", "PS"}}},
        {670, "\\get_vfo_info VFOA", {{"FA", "FA"}, {"MD0", "MD0"}, {"SH0", "SH0"}}},
        {670, "F VFOA 14074000", {{"FA014074000", ""}, {"FA", "FA"}}},  // a client in Hamlib's VFO mode
        {670, "M currVFO USB 2400", {{"MD02", ""}, {"SH014", ""}, {"MD0", "MD0"}}},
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

// Runs parse, plan and format with no radio answers between them. Codes are negated in the reply,
// so kRigctlInvalid gives "RPRT -1". In the default protocol a successful query sends its values
// alone, while a successful setting sends "RPRT 0".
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
        {670, "V VFOB", "RPRT -11\n"},        // the panel receives on VFO A
        {761, "V VFOB", "RPRT -11\n"},
        {670, "V VFOA", "RPRT 0\n"},
        {670, "S 1 VFOA", "RPRT -1\n"},      // split transmits on VFO B
        {670, "\\get_vfo_info VFOB", "RPRT -11\n"},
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
        {761, "v", "VFOA\n"},
        {670, "s", "0\nVFOA\n"},
        {670, "t", "0\n"},
    };
    for (const Case& c : cases) {
        const RigctlRequest request = ParseRigctlLine(c.line);
        RigctlPlan plan = PlanRigctlRequest(request, ContextOf(c.model));
        // A plan that wants the radio has no values and the default code kRigctlOk, so formatting
        // it could pass for a success, as with "V VFOA" and its "RPRT 0". The flag is therefore
        // checked first.
        ASSERT_TRUE(plan.answered) << c.line;
        EXPECT_EQ(FormatRigctlReply(request, {plan.values, plan.code}), c.reply) << c.model << " " << c.line;
    }
}

// Plays the radio's part: answers must line up with the steps PlanRigctlRequest gives for the same
// line and model, with "" at a step that has no answer. "F 14074000" plans a setting and a query,
// so it takes two entries, "" and "FA014074000;".
std::string Finish(int model, const std::string& line, const Lines& answers) {
    const RigctlRequest request = ParseRigctlLine(line);
    return FormatRigctlReply(request, FinishRigctlRequest(request, ContextOf(model), answers));
}

// The width answer is read in the light of the mode: "MD02;" with "SH014;" is USB at step 14, 2400
// Hz, while FM reports 0 whatever width came with it. On STRENGTH, SM0000 gives -54, SM0121 gives
// 0 and SM0255 gives 60.
TEST(RigctlFinish, AnswersOfTheRadioBecomeValuesInEachProtocolForm) {
    struct Case {
        int model;
        std::string line;
        Lines answers;
        std::string reply;
    };
    // A refusal outranks the read-back: "?;" followed by "MD01;" gives -9, though a wrong mode
    // alone gives -8. An empty answer to a query is a timeout, -5, and one with too few digits is
    // -8. The read-back need not repeat the setting: 670 is sent "FT3" and answers "FT1;" when
    // split is on.
    const Case cases[] = {
        {670, "f", {"FA014074000;"}, "14074000\n"},
        {462, "f", {"FA07074000;"}, "7074000\n"},
        {670, "+f", {"FA014074000;"}, "get_freq:\nFrequency: 14074000\nRPRT 0\n"},
        {670, ";m", {"MD02;", "SH014;"}, "get_mode:;Mode: USB;Passband: 2400;RPRT 0\n"},
        {670, "m", {"MD03;", "SH010;"}, "CW\n500\n"},
        {670, "m", {"MD04;", "SH010;"}, "FM\n0\n"},
        {670, "m", {"MD0C;", "SH021;"}, "PKTUSB\n3200\n"},
        {681, "m", {"MD02;", "SH0014;"}, "USB\n2400\n"},  // "SH0" answered with the fixed 0
        {650, "m", {"MD02;", "SH0114;"}, "USB\n2400\n"},
        {670, "i", {"FB014076000;"}, "14076000\n"},
        {670, "\\get_vfo_info VFOA", {"FA014074000;", "MD02;", "SH014;"}, "14074000\nUSB\n2400\n0\n0\n"},
        {670, "+\\get_vfo_info VFOA", {"FA014074000;", "MD02;", "SH014;"},
         "get_vfo_info: VFOA\nFreq: 14074000\nMode: USB\nWidth: 2400\nSplit: 0\nSatMode: 0\nRPRT 0\n"},
        {670, "l STRENGTH", {"SM0121;"}, "0\n"},
        {670, "+l STRENGTH", {"SM0121;"}, "get_level: STRENGTH\n0\nRPRT 0\n"},
        {670, "l STRENGTH", {"SM0000;"}, "-54\n"},
        {670, "l STRENGTH", {"SM0255;"}, "60\n"},
        {670, "l RFPOWER", {"PC050;"}, "0.500000\n"},
        {670, "l SWR", {"RM6000;"}, "1.000000\n"},
        {670, "l SWR", {"RM6089;"}, "2.000000\n"},
        {670, "l AF", {"AG0255;"}, "1.000000\n"},
        {670, "\\get_powerstat", {"PS1;"}, "1\n"},
        // A setting is reported done only when the radio reads it back.
        {670, "+F 14074000", {"", "FA014074000;"}, "set_freq: 14074000\nRPRT 0\n"},
        {670, "F 14074000", {"", "FA014074000;"}, "RPRT 0\n"},
        {462, "F 14074000", {"", "FA14074000;"}, "RPRT 0\n"},
        {670, "F 14074000", {"", "FA007074000;"}, "RPRT -8\n"},  // not taken, yet not refused
        {670, "F 14074000", {"", ""}, "RPRT -5\n"},
        {670, "I 14076000", {"", "FB014076000;"}, "RPRT 0\n"},
        {670, "M USB 2400", {"", "", "MD02;"}, "RPRT 0\n"},
        {670, "M USB 2400", {"?;", "", "MD01;"}, "RPRT -9\n"},
        {670, "M CW", {"", "MD02;"}, "RPRT -8\n"},
        {670, "S 1 VFOB", {"", "FT1;"}, "RPRT 0\n"},
        {670, "S 0 VFOA", {"", "FT0;"}, "RPRT 0\n"},
        {681, "S 1 VFOB", {"?;", "FT0;"}, "RPRT -9\n"},
        {681, "S 1 VFOB", {"", "FT0;"}, "RPRT -8\n"},
        {650, "S 1 VFOB", {"", "ST1;"}, "RPRT 0\n"},
        {670, "L AF 1", {""}, "RPRT 0\n"},
        {670, "f", {""}, "RPRT -5\n"},
        {670, "f", {"?;"}, "RPRT -9\n"},
        {670, "f", {"FA01407;"}, "RPRT -8\n"},
        {670, "m", {"MD0Z;", ""}, "RPRT -8\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Finish(c.model, c.line, c.answers), c.reply) << c.model << " " << c.line;
}

// What the panel knows is answered at once; what it does not goes to the radio.
TEST(RigctlPlan, WhatThePanelKnowsIsAnsweredWithoutTheRadio) {
    RigctlContext known = ContextOf(670, true);
    known.transmitting = true;
    known.receiveHz = 14074000;
    // Kept in the form the radio sends, ";" included: "MD03;" is CW and "SH010;" is step 10, which
    // makes the 500 Hz expected below.
    known.modeAnswer = "MD03;";
    known.widthAnswer = "SH010;";
    struct Case {
        std::string line;
        std::string reply;
    };
    for (const Case& c : {Case{"v", "VFOA\n"}, Case{"s", "1\nVFOB\n"}, Case{"t", "1\n"}, Case{"f", "14074000\n"},
                          Case{"m", "CW\n500\n"}, Case{"+s", "get_split_vfo:\nSplit: 1\nTX VFO: VFOB\nRPRT 0\n"}}) {
        const RigctlRequest request = ParseRigctlLine(c.line);
        const RigctlPlan plan = PlanRigctlRequest(request, known);
        ASSERT_TRUE(plan.answered) << c.line;
        EXPECT_EQ(FormatRigctlReply(request, {plan.values, plan.code}), c.reply) << c.line;
    }
    // Not fresh, not known: the radio is asked.
    EXPECT_FALSE(PlanRigctlRequest(ParseRigctlLine("f"), ContextOf(670, true)).answered);
    EXPECT_FALSE(PlanRigctlRequest(ParseRigctlLine("m"), ContextOf(670, true)).answered);
}

// Matches at the start of a line and keeps the dump's order, so .at(0) on the result is the first
// such line. With no match the result is empty and .at(0) throws, which fails the test.
Lines LinesStartingWith(const Lines& lines, const std::string& start) {
    Lines found;
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

// Fixed indexes matter because the ranges carry no labels. Each receive range takes one line, a
// line of zeros closes the list, and the transmit ranges follow at once: at index 7 for 670 with
// its three receive ranges, at index 5 for 682.
TEST(RigctlDumpState, DescribesTheModelInTheLayoutHamlibsClientReads) {
    const Lines ft991 = DumpStateLines(ModelOfId(670));
    ASSERT_GE(ft991.size(), 60u);
    EXPECT_EQ(ft991[0], "1");
    // Receive: HF and 6 m, the air band and 2 m, 70 cm.
    EXPECT_EQ(ft991[3], "30000.000000 56000000.000000 0x201dbf -1 -1 0x3 0x0");
    EXPECT_EQ(ft991[4], "118000000.000000 164000000.000000 0x201dbf -1 -1 0x3 0x0");
    EXPECT_EQ(ft991[5], "420000000.000000 470000000.000000 0x201dbf -1 -1 0x3 0x0");
    EXPECT_EQ(ft991[6], "0 0 0 0 0 0 0");
    // Transmit: the amateur bands only, 100 W on HF and 6 m, 50 W above, a quarter on AM.
    EXPECT_EQ(ft991[7], "1800000.000000 2000000.000000 0x201dbe 5000 100000 0x3 0x0");
    // AM has a row of its own because its power differs: mask 0x1 is the bit that 0x201dbf has and
    // 0x201dbe lacks. Powers are in milliwatts, so 100000 is 100 W and 25000 a quarter of it.
    EXPECT_EQ(ft991[8], "1800000.000000 2000000.000000 0x1 2000 25000 0x3 0x0");
    EXPECT_EQ(LinesStartingWith(ft991, "144000000.000000 148000000.000000 0x201dbe").at(0),
              "144000000.000000 148000000.000000 0x201dbe 5000 50000 0x3 0x0");
    EXPECT_EQ(LinesStartingWith(ft991, "430000000.000000").size(), 2u);
    // Filters: the normal width of a mode first, then each width step.
    EXPECT_EQ(LinesStartingWith(ft991, "0xc0c ").at(0), "0xc0c 2400");
    // Thirteen is the number of steps from 9 to 21, and the twelve below that of steps 1 to 12, so
    // the normal width listed first is not repeated among the steps.
    EXPECT_EQ(LinesStartingWith(ft991, "0xc0c ").size(), 13u);
    EXPECT_EQ(LinesStartingWith(ft991, "0x82 ").at(0), "0x82 500");
    EXPECT_EQ(LinesStartingWith(ft991, "0x82 ").size(), 12u);
    // Finds a whole line, trailing blank included, and returns an iterator into the list, or
    // end(). Neighbouring lines can then be checked by offset.
    const auto at = [](const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    const auto preamp = at(ft991, "10 20 ");
    ASSERT_NE(preamp, ft991.end());
    EXPECT_EQ(*(preamp + 1), "12 ");
    EXPECT_EQ(*(preamp - 4), "9999");  // RIT, XIT, IF shift, announcements
    EXPECT_EQ(*(preamp - 2), "1200");
    EXPECT_NE(at(ft991, "targetable_vfo=0x1"), ft991.end());
    EXPECT_EQ(ft991.back(), "done");

    const Lines ft891 = DumpStateLines(ModelOfId(650));
    // The first 28 characters are the two frequency limits and the blank between them, 12 + 1 +
    // 15, so the modes that follow are left unchecked.
    EXPECT_EQ(ft891[3].substr(0, 28), "30000.000000 56000000.000000");
    EXPECT_EQ(LinesStartingWith(ft891, "144000000").size(), 0u);  // HF and 6 m only
    EXPECT_NE(at(ft891, "10 "), ft891.end());
    const Lines ft101mp = DumpStateLines(ModelOfId(682));
    EXPECT_NE(ft101mp[5].find(" 5000 200000 "), std::string::npos);
    EXPECT_NE(at(ft101mp, "6 12 18 "), ft101mp.end());
}

// Both directions are tried where they stop. A step outside the mode's range gives 0 Hz, as 22
// does in mode 2, and so does a step in mode 4, which has no width steps.
TEST(RigctlPassband, WidthStepsAtTheirEdges) {
    EXPECT_EQ(PassbandOfWidthStep('2', 9), 1800);
    EXPECT_EQ(PassbandOfWidthStep('2', 21), 3200);
    EXPECT_EQ(PassbandOfWidthStep('2', 22), 0);
    EXPECT_EQ(PassbandOfWidthStep('3', 1), 50);
    EXPECT_EQ(PassbandOfWidthStep('3', 12), 1200);
    EXPECT_EQ(PassbandOfWidthStep('4', 5), 0);
    // A passband is rounded up to a step and held within the mode's range: 100 Hz lies below the
    // lowest step and gives 9, 2401 Hz no longer fits step 14 (2400 Hz) and gives 15, and 9000 Hz
    // gives the highest, 21.
    EXPECT_EQ(WidthStepOfPassband('1', 100), 9);
    EXPECT_EQ(WidthStepOfPassband('1', 2401), 15);
    EXPECT_EQ(WidthStepOfPassband('1', 9000), 21);
    EXPECT_EQ(WidthStepOfPassband('3', 500), 10);
    EXPECT_EQ(WidthStepOfPassband('5', 6000), 0);
}

}  // namespace
