// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

// Tables of raw answers and commands, checked against the parsing and formatting functions, with
// noise, odd digit counts and malformed input among them. This one covers the digit limit from
// both sides: twelve zeros read as 0, while a 1 followed by eleven zeros has twelve significant
// digits and is refused. The rows with NUL bytes carry the sv suffix, because a view made from a
// plain literal would end at the first NUL.
TEST(ReadFrequencyAnswerTest, AnyCountOfDigitsAfterWhateverCameFirst) {
    struct Case {
        std::string_view answer;
        bool read;
        char vfo;
        long long hz;
        int digits;
    };
    const Case cases[] = {
        {"FA014074000;", true, 'A', 14074000, 9},   {"FA14074000;", true, 'A', 14074000, 8},
        {"FB007100000;", true, 'B', 7100000, 9},    {"FA0;", true, 'A', 0, 1},
        {"FA00000000000;", true, 'A', 0, 11},      {"FA000000000000;", true, 'A', 0, 12},
        {"FA0000000014074000;", true, 'A', 14074000, 16}, {"FA100000000000;", false, 'A', 0, 0},
        {"\0\0FA07100000;"sv, true, 'A', 7100000, 8}, {"x#FA145000000;", true, 'A', 145000000, 9},
        {"FA;", false, 'A', 0, 0},                 {"FA01407400;x", false, 'A', 0, 0},
        {"FA0140X4000;", false, 'A', 0, 0},         {"SM0014;", false, 'A', 0, 0},
        {"A014074000;", false, 'A', 0, 0},          {"FC014074000;", false, 'A', 0, 0},
        {"", false, 'A', 0, 0},                    {";", false, 'A', 0, 0},
    };
    for (const Case& c : cases) {
        const std::string_view answer = c.answer;
        const auto read = ReadFrequencyAnswer(answer);
        ASSERT_EQ(read.has_value(), c.read) << answer;
        // In the rows that must not be read, the remaining fields are only fillers.
        if (!read) continue;
        EXPECT_EQ(read->vfo, c.vfo) << answer;
        EXPECT_EQ(read->hz, c.hz) << answer;
        EXPECT_EQ(read->digits, c.digits) << answer;
    }
}

TEST(WithoutLineNoiseTest, DropsEverythingBeforeTheAnswer) {
    // The explicit length of 10, three NULs and seven characters, keeps the view from ending at
    // the first NUL.
    EXPECT_EQ(WithoutLineNoise(std::string_view("\0\0\0ID0583;", 10)), "ID0583;");
    // Lower-case letters count as noise too, so "zq" goes with the control bytes.
    EXPECT_EQ(WithoutLineNoise("\xff\x01 zq\r\nSM0014;"), "SM0014;");
    EXPECT_EQ(WithoutLineNoise("?;"), "?;");
    EXPECT_EQ(WithoutLineNoise("FA014074000;"), "FA014074000;");
    EXPECT_EQ(WithoutLineNoise("\x01\x02;"), ";");
    EXPECT_EQ(WithoutLineNoise(""), "");
}

TEST(IsReadableAnswerTest, LettersParametersAndTheEnd) {
    for (const char* yes : {"?;", "ID0583;", "SM0014;", "IF001014074000+000000200000;", "FA7100000;", "EX0103160-100;", "EX040101AB/1.x;"})
        EXPECT_TRUE(IsReadableAnswer(yes)) << yes;
    // The literals are split after \x01 and \xff because a hex escape takes in every hex digit
    // that follows, and the "14" would become part of it.
    for (const char* no : {";", "FA000000000;", "FA;", "sm0014;", "SM0\x01" "14;", "SM0\xff" "14;", "ID0583", "", "FA0140q4000;"})
        EXPECT_FALSE(IsReadableAnswer(no)) << no;
}

// 145 MHz needs nine digits, so for a width of eight it stays as it is rather than losing one. A
// width of 0 also changes nothing.
TEST(WithFrequencyDigitsTest, FitsTheDigitsTheRadioUses) {
    struct Case {
        const char* command;
        int digits;
        const char* sent;
    };
    const Case cases[] = {
        {"FA014074000;", 8, "FA14074000;"}, {"FA014074000;", 9, "FA014074000;"},
        {"FB14074000;", 9, "FB014074000;"}, {"FA014074000;", 10, "FA0014074000;"},
        {"FA145000000;", 8, "FA145000000;"}, {"FA;", 8, "FA;"},
        {"MD02;", 8, "MD02;"},              {"FA-00000600;", 8, "FA-00000600;"},
        {"FA014074000;", 0, "FA014074000;"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithFrequencyDigits(c.command, c.digits), c.sent) << c.command << " " << c.digits;
}

// Eight digits gain a zero, and ten lose the one they had in front.
TEST(NineDigitAnswerTest, ThePanelsOwnForm) {
    EXPECT_EQ(NineDigitAnswer({'A', 7100000, 8}), "FA007100000;");
    EXPECT_EQ(NineDigitAnswer({'B', 432100000, 10}), "FB432100000;");
}

}  // namespace
