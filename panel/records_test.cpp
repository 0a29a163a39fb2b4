// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/records.h"

#include <gtest/gtest.h>

namespace {

// Checks the record lines in both directions: reading and writing again must give the same text,
// the fields must hold the expected values, and malformed lines must give no record. The band
// lines cover all three kinds, both shift signs and both preamp states. The last one has tone
// "000", which must stay tone 0 and not become "no tone".
TEST(RecordsTest, BandLinesReadBackAsTheyWereWritten) {
    for (const char* line : {"01A007100000B0071000009990", "12A014074000B0142500009991", "55A145500000B-000006000121",
                             "57A439000000B+000050005230", "04A000030000B0000300000001"}) {
        const std::optional<BandRecord> record = BandRecordOf(line);
        ASSERT_TRUE(record) << line;
        EXPECT_EQ(BandRecordText(*record), line);
    }
}

TEST(RecordsTest, BandFieldsHaveTheirMeaning) {
    const BandRecord repeater = BandRecordOf("55A145500000B-000006000121").value();
    EXPECT_EQ(repeater.kind, RecordKind::Repeater);
    EXPECT_EQ(repeater.mode, 5);
    EXPECT_EQ(repeater.vfoAHz, 145500000);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(repeater.shift, (RecordShift{true, 600}));
    EXPECT_EQ(repeater.tone, 12);
    EXPECT_TRUE(repeater.preamp);
    const BandRecord split = BandRecordOf("12A014074000B0142500009990").value();
    EXPECT_EQ(split.kind, RecordKind::Split);
    EXPECT_EQ(split.vfoBHz, 14250000);
    EXPECT_EQ(split.tone, std::nullopt);
    EXPECT_FALSE(split.preamp);
    EXPECT_EQ(VfoAText(split), "A014074000");
}

TEST(RecordsTest, BandLinesOfAnotherShapeAreRefused) {
    // From the kind cases on, every line has the full 26 characters, so the field check named
    // beside it must refuse it, not the length check. The same VFO B digits that suit kind 0 fail
    // for kind 5, where a sign must come first.
    for (const char* line : {
             "", "01A007100000B007100000999", "01A007100000B00710000099900",  // length
             "71A007100000B0071000009990", "08A007100000B0071000009990",   // kind, mode
             "01X007100000B0071000009990", "01A007100000C0071000009990",   // markers
             "01A0071x0000B0071000009990", "01A007100000B-071000009990",   // digits; a sign outside a shift
             "51A007100000B0071000009990", "51A007100000B*000006009990",   // a shift without its sign
             "01A007100000B00710000099x0", "01A007100000B0071000009992",   // tone, preamp
         })
        EXPECT_EQ(BandRecordOf(line), std::nullopt) << line;
}

TEST(RecordsTest, ChannelLinesReadBackAndEmptyChannelsAreNine) {
    for (const char* line : {"0104A007100000B0071000009990", "1206A014074000B0140800009991",
                             "5712A145500000B-000006000120", "0413A432100000B4321000005230"}) {
        const std::optional<ChannelRecord> channel = ChannelOf(line);
        ASSERT_TRUE(channel) << line;
        EXPECT_EQ(ChannelText(channel), line);
    }
    EXPECT_EQ(ChannelOf("0413A432100000B4321000005230").value().band, 13);
    EXPECT_EQ(ChannelText(std::nullopt), "9");
    // The fourth line is a band line stretched to 28 characters: it passes the length and the
    // head, then fails because "A0" stands where the band digits belong.
    for (const char* line : {"9", "9 anything", "", "01A007100000B0071000009990 1", "0104A0071x0000B0071000009990",
                             "0x04A007100000B0071000009990", "0104A007100000B0071000009997"})
        EXPECT_EQ(ChannelOf(line), std::nullopt) << line;
    EXPECT_TRUE(IsEmptyChannelLine("9"));
    EXPECT_TRUE(IsEmptyChannelLine(""));
    EXPECT_FALSE(IsEmptyChannelLine("0104A007100000B0071000009990"));
}

}  // namespace
