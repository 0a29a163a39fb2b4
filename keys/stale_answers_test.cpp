// SPDX-License-Identifier: GPL-3.0-or-later
// A poll answer still on its way while the panel changes band, recalls a channel
// or takes a typed frequency tells of the radio as it was: it must not land in
// the new band's record.
#include "tests/support/keys_fixture.h"

namespace {

class StaleAnswersTest : public KeysFixture {};

TEST_F(StaleAnswersTest, BandChangesWithAnswersInFlightKeepEachBandsModeAndPreamp) {
    StartConnected();
    ports.At(kRadioPort).answerDelayMs = 60;  // every answer arrives while the next key is handled
    p.bands.bandStack[4].mode = 1;  // 40 m in LSB
    p.bands.bandStack[6].mode = 2;  // 20 m in USB
    const std::string fortyMetres = BandRecordText(p.bands.bandStack[4]), twentyMetres = BandRecordText(p.bands.bandStack[6]);
    for (int round = 0; round < 10; ++round) {
        for (const char* keys : {"b4", "b6"}) {
            for (int i = 0; i < 4 && !p.link.exchangeInFlight; ++i) Tick();  // a poll is on its way
            ClearRecords();
            Type(keys);
            Tick(3);  // its commands go out once the poll in flight has ended
            const Lines modes = SentStarting("MD0");
            ASSERT_FALSE(modes.empty()) << keys;
            EXPECT_EQ(modes.back(), keys[1] == '4' ? "MD01;" : "MD02;") << keys << " round " << round;
            Type("f");
            Tick(3);
        }
    }
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).substr(1, 1), fortyMetres.substr(1, 1));
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).substr(25, 1), fortyMetres.substr(25, 1));
    EXPECT_EQ(BandRecordText(p.bands.bandStack[6]).substr(1, 1), twentyMetres.substr(1, 1));
    EXPECT_EQ(BandRecordText(p.bands.bandStack[6]).substr(2, 10), twentyMetres.substr(2, 10));
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).substr(2, 10), fortyMetres.substr(2, 10));
}

TEST_F(StaleAnswersTest, AFrequencyEntryWithAnAnswerInFlightKeepsTheOldBandsRecord) {
    StartConnected();
    ports.At(kRadioPort).answerDelayMs = 60;
    const std::string fortyMetres = BandRecordText(p.bands.bandStack[4]);
    for (int i = 0; i < 4 && !p.link.exchangeInFlight; ++i) Tick();
    Type("e14.074\n");
    Tick(6);
    EXPECT_EQ(p.tuning.frequencyHz, 14074000);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]).substr(2, 10), fortyMetres.substr(2, 10));
    EXPECT_EQ(BandRecordText(p.bands.bandStack[6]).substr(3, 9), "014074000");
}

TEST_F(StaleAnswersTest, SpaceDuringALongReadBackSendsTransmitOffBeforeAnyOtherByte) {
    StartConnected();
    Type(" ");
    ASSERT_EQ(RadioAnswer("TX;"), "TX1;");
    ports.At(kRadioPort).answerDelayMs = 200;  // a slow radio: the poll waits for its answer
    sound.lengthMs = {{"1", 400}, {"4", 400}, {"point", 400}, {"mhz", 500}};
    for (int i = 0; i < 4 && !p.link.exchangeInFlight; ++i) Tick();
    ASSERT_TRUE(p.link.exchangeInFlight);
    Type("f");
    ports.At(kRadioPort).written.clear();
    const long long pressed = clock.steadyMs;
    Type(" ");
    EXPECT_EQ(clock.steadyMs, pressed);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().front(), "TX0;");
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    EXPECT_EQ(sound.HeardSinceCut(), (Lines{"tx", "off"}));
}

}  // namespace
