// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "keys/timer.h"
#include "link/exchange.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The poll reader against bytes the test hands in, read by read.
class PollAnswersTest : public RadioFixture {
protected:
    // The connection is made with the simulated radio answering as usual. Only then is it replaced
    // by a handler that returns nothing, so from there on the bytes read are those a test
    // delivers.
    void SetUp() override {
        WithRadio(670);
        Start();
        Connect();
        Tick(4);
        ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });  // answers come from the test
        ClearRecords();
    }
    // A frequency poll goes out; the radio's bytes come in these reads, within its deadline.
    void AnswerPoll(const Lines& reads) {
        // Waits at most four ticks for a poll that is in flight with the toggle set, which marks
        // the frequency poll.
        for (int i = 0; i < 4 && !(p.meters.awaitingAnswer && p.link.exchangeInFlight && p.meters.pollToggle); ++i) {
            // With no answer awaited, clearing the toggle makes the next tick send the frequency
            // poll rather than the S-meter one. While an answer is awaited it is left alone.
            if (!p.meters.awaitingAnswer) p.meters.pollToggle = false;
            Tick();
        }
        for (const std::string& read : reads) {
            ports.Deliver(kRadioPort, read);
            clock.Advance(10);
            // Serving the link after each delivery makes the reader see every piece by itself.
            // Each costs 10 ms, so the longest case here, five reads, takes 50 ms.
            ServiceExchanges(p);
        }
        // The answer put together above is taken up by the panel on the next tick.
        Tick();
    }
    void ReadTick(const std::string& bytes) { AnswerPoll({bytes}); }
};

TEST_F(PollAnswersTest, OnlyTheAnswerToThePollInFlightIsTakenHoweverTheReadsCutIt) {
    struct Case { Lines reads; int frequencyHz; int sMeter; };
    const Case cases[] = {
        {{"SM0111;FA0071", "00010;"}, 7100010, -1},             // a late S-meter answer is nobody's
        {{"FA007100020;SM0122;"}, 7100020, -1},                   // two answers in one read
        {{"SM0", "133;FA007", "100030;"}, 7100030, -1},           // both split
        {{"FA007100040;FA007100050;"}, 7100040, -1},              // the first ends the exchange
        {{"F", "A", "0", "07100060", ";"}, 7100060, -1},          // a byte at a time
    };
    for (const Case& c : cases) {
        // The meter is set to -1 before each case, so finding -1 afterwards proves that no S-meter
        // answer was taken.
        p.meters.sMeterValue = -1;
        AnswerPoll(c.reads);
        EXPECT_EQ(p.tuning.frequencyHz, c.frequencyHz) << c.reads.front();
        EXPECT_EQ(p.meters.sMeterValue, c.sMeter) << c.reads.front();
        // Nothing may stay behind: a left-over "FA007100050;" would otherwise be read as the
        // answer to the next poll.
        EXPECT_EQ(p.link.receivedText, "") << c.reads.front();
    }
}

TEST_F(PollAnswersTest, TraceShowsEachReadAsItCame) {
    AnswerPoll({"SM0111;FA0071", "00010;"});
    Lines trace = Trace();
    // The trace keeps the cut of the reads, with the late meter answer and half a frequency in one
    // line, and not the answers joined from them.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "RX=SM0111;FA0071"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "RX=00010;"), trace.end());
}

TEST_F(PollAnswersTest, PartGarbledOrImpossibleFrequencyAnswersAreRefused) {
    ReadTick("FA014074000;");
    // A good answer first gives a known frequency, which every refused one below must leave as it
    // is.
    ASSERT_EQ(p.tuning.frequencyHz, 14074000);
    // The cases are too few or too many digits, letters among them, no closing semicolon, no
    // digits, zero, and a well-formed 500 MHz.
    for (const char* bad : {"FA007;", "FA0071x0000;", "FAxyz07100000;", "FA007100000", "FA000000000;", "FA;",
                            "FA500000000;", "FA00000000000000;"}) {
        screen.Clear();
        ReadTick(bad);
        EXPECT_EQ(p.tuning.frequencyHz, 14074000) << bad;
        EXPECT_TRUE(screen.PrintedAt(285, 150).empty()) << bad;
        // The case without a semicolon leaves its text waiting, and it would run together with the
        // bytes of the next case.
        p.link.receivedText.clear();
    }
}

TEST_F(PollAnswersTest, AnswersOfAnyDigitCountAndAfterLineNoiseAreTaken) {
    using namespace std::string_literals;
    struct Case { std::string read; int frequencyHz; };
    // The s suffix keeps the leading null bytes, which would end a plain C string. The literal
    // before "FA021074050;" is split because F and A are hex digits and would be drawn into the
    // \x80 escape.
    const Case cases[] = {
        {"FA07100010;", 7100010},           {"FA0007100020;", 7100020},
        {"\0\0\0FA007100030;"s, 7100030}, {"\xff\x01zq FA014074040;", 14074040},
        {"SM0111;\x80\x80" "FA021074050;", 21074050},
    };
    for (const Case& c : cases) {
        ReadTick(c.read);
        EXPECT_EQ(p.tuning.frequencyHz, c.frequencyHz) << c.read;
        // Eight or ten digits are both stored in one form, "FA" and nine digits, which makes 11
        // characters: "FA07100010;" becomes "FA007100010".
        EXPECT_EQ(p.tuning.lastFrequencyAnswer.size(), 11u) << c.read;
    }
    // Noise ahead of a good answer does not count as an unreadable one.
    EXPECT_EQ(p.link.unreadableAnswers, 0);
}

TEST_F(PollAnswersTest, UnreadableAnswersAreCountedAndToldOnce) {
    // The literal is split after \x01 so that the two ones stay characters and do not join the
    // escape.
    for (const char* bad : {"FA0071x0000;", "SM0\x01" "11;", "FA000000000;", "sm0111;"}) ReadTick(bad);
    // Four bad reads raise the count to three, yet the message about them appears once.
    EXPECT_EQ(p.link.unreadableAnswers, 3);
    EXPECT_EQ(std::count_if(messages.lines.begin(), messages.lines.end(),
                            [](const std::string& line) { return line.find("cannot be read") != std::string::npos; }),
              1);
}

TEST_F(PollAnswersTest, UnframedBytesBeyondAReplyAreDroppedAndTheNextAnswerStillCounts) {
    AnswerPoll({std::string(200, 'x')});
    // The first 200 bytes are kept and the next 200 exceed the limit, so it lies somewhere from
    // 200 to 399 bytes.
    EXPECT_EQ(p.link.receivedText.size(), 200u);  // could still end as an answer
    AnswerPoll({std::string(200, 'y')});
    EXPECT_EQ(p.link.receivedText, "");           // no answer is that long
    // The semicolon after "zz" closes the garbage, and the answer behind it is read by itself.
    AnswerPoll({"zz;FA007100070;"});
    EXPECT_EQ(p.tuning.frequencyHz, 7100070);
}

class PollBeforeConnectionTest : public RadioFixture {};

TEST_F(PollBeforeConnectionTest, OnlyAWholeFrequencyAnswerConnects) {
    WithRadio(670);
    // The silent handler is in place before the start, so no real answer can make the connection
    // during the loop.
    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });
    Start();
    for (const char* bad : {"FA007", "FA007;", "FAQQQQQQQQQ;", "FA#garbage#;"}) {
        Tick();
        ports.Deliver(kRadioPort, bad);
        Tick();
        EXPECT_NE(p.link.linkPhase, LinkPhase::Connected) << bad;
    }
    Lines sent = Sent();
    // The radio's identity is asked for only once a frequency answer has been accepted.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ID;"), 0);
    ports.Attach(kRadioPort, [this](const std::string& bytes) { return radio->Receive(bytes); });
    // The refused bytes are cleared before the simulated radio answers again, and the connection
    // must then succeed.
    p.link.receivedText.clear();
    Connect();
}

TEST_F(PollBeforeConnectionTest, AnEightDigitRadioConnectsAndItsAnswersAreWidened) {
    WithRadio(462);
    Start();
    Connect();
    EXPECT_EQ(p.link.radioId, 462);
    Tick(8);
    // The radio's eight digits, "07100000", are widened to nine, so the stored answer has the same
    // 11 characters as from other radios.
    EXPECT_EQ(p.tuning.lastFrequencyAnswer.size(), 11u);
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
}

}  // namespace
