// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange.h"

#include "panel/panel.h"
#include "link/cat.h"
#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class ExchangeTest : public PanelFixture {
protected:
    void SetUp() override {
        OpenRadioPort();
        ports.Attach(3, [](const std::string&) { return std::string(); });  // answers come from the test
    }
    // An exchange that records how it ended.
    Exchange Asking(const std::string& bytes, const std::string& letters, Asker asker = Asker::Panel) {
        Exchange e;
        e.bytes = bytes;
        e.answerLetters = letters;
        e.asker = asker;
        e.done = [this, bytes](Panel&, const ExchangeEnd& end) { ended.push_back(bytes + " " + Named(end)); };
        return e;
    }
    static std::string Named(const ExchangeEnd& end) {
        switch (end.outcome) {
            case ExchangeOutcome::Answered: return end.answer;
            case ExchangeOutcome::Refused: return "refused";
            case ExchangeOutcome::NoAnswer: return "none";
            case ExchangeOutcome::Lost: return "lost";
        }
        return "";
    }
    std::string Written() { return ports.At(3).written; }
    Lines ended;
};

TEST_F(ExchangeTest, OneExchangeAtATimeAndEachAnswerToWhoAsked) {
    SubmitExchange(p, Asking("IF;", "IF", Asker::Relay));
    SubmitExchange(p, Asking("FA014074000;", ""));
    SubmitExchange(p, Asking("SM0;", "SM0"));
    EXPECT_EQ(Written(), "IF;");  // the rest wait for its answer
    ports.Deliver(3, "SM0060;");  // a late poll answer is nobody's
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "IF;");
    ports.Deliver(3, "IF00014074000+000000200000;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "IF;FA014074000;SM0;");
    ports.Deliver(3, "SM0042;");
    ServiceExchanges(p);
    EXPECT_EQ(ended, (Lines{"IF; IF00014074000+000000200000;", "FA014074000; none", "SM0; SM0042;"}));
    EXPECT_TRUE(ExchangesIdle(p));
}

// Transmit off goes first, so a keying still waiting behind a slow answer would be
// written after it and leave the radio transmitting: the unkeying ends it, refused.
TEST_F(ExchangeTest, TransmitOffEndsEveryKeyingStillWaiting) {
    SubmitExchange(p, Asking("FA;", "FA"));
    SubmitExchange(p, Asking("TX1;", "", Asker::Relay));
    SubmitExchange(p, Asking("TX2;", ""));
    SubmitExchange(p, Asking("AG0;", "AG0"));
    Exchange off = Asking("TX0;", "");
    off.urgent = true;
    SubmitExchange(p, std::move(off));
    EXPECT_EQ(Written(), "FA;TX0;");
    ports.Deliver(3, "FA014074000;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "FA;TX0;AG0;");
    EXPECT_EQ(ended, (Lines{"TX1; refused", "TX2; refused", "TX0; none", "FA; FA014074000;"}));
}

TEST_F(ExchangeTest, ARefusalEndsTheExchangeAtOnceAndANoAnswerEndsAtTheDeadline) {
    const long long start = clock.steadyMs;
    SubmitExchange(p, Asking("MD0Z;", "MD0"));
    ports.Deliver(3, "?;");
    ServiceExchanges(p);
    EXPECT_EQ(ended, (Lines{"MD0Z; refused"}));
    SubmitExchange(p, Asking("AG0;", "AG0"));
    EXPECT_EQ(NextExchangeDeadline(p), start + kAnswerDeadlineMs);
    clock.Advance(kAnswerDeadlineMs - 1);
    ServiceExchanges(p);
    EXPECT_EQ(ended.size(), 1u);
    clock.Advance(1);
    ServiceExchanges(p);
    EXPECT_EQ(ended.back(), "AG0; none");
    ports.Deliver(3, "AG0100;");  // too late: nobody's
    ServiceExchanges(p);
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(ExchangeTest, TransmitOffGoesAtOnceEvenWhileAnAnswerIsAwaited) {
    SubmitExchange(p, Asking("IF;", "IF", Asker::Relay));
    SubmitExchange(p, Asking("BC01;", ""));
    SendRadio(p, "TX0");
    EXPECT_EQ(Written(), "IF;TX0;");
    ports.Deliver(3, "IF00014074000+000000200000;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "IF;TX0;BC01;");
    EXPECT_EQ(ended.front(), "IF; IF00014074000+000000200000;");
}

// Transmit off overtakes what waits: a keying still waiting behind it would key
// the radio after it, so it is refused instead, whoever asked.
TEST_F(ExchangeTest, TransmitOffRefusesEveryKeyingStillWaiting) {
    SubmitExchange(p, Asking("IF;", "IF"));
    SubmitExchange(p, Asking("TX1;", "", Asker::Relay));
    SendRadio(p, "TX1");
    SubmitExchange(p, Asking("FA;", "FA", Asker::Network));
    SubmitExchange(p, Asking("TX0;", "", Asker::Network));  // anyone's transmit off is urgent
    EXPECT_EQ(Written(), "IF;TX0;");
    ports.Deliver(3, "IF00014074000+000000200000;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "IF;TX0;FA;");
    EXPECT_EQ(ended, (Lines{"TX1; refused", "TX0; none", "IF; IF00014074000+000000200000;"}));
}

// A keying sent after the transmit off is the asker's own wish, and goes out.
TEST_F(ExchangeTest, AKeyingAfterTransmitOffStillGoes) {
    SubmitExchange(p, Asking("IF;", "IF"));
    SendRadio(p, "TX0");
    SendRadio(p, "TX1");
    ports.Deliver(3, "IF00014074000+000000200000;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "IF;TX0;TX1;");
}

TEST_F(ExchangeTest, ASettingWaitingForARefusalYieldsToItsAskersNextCommand) {
    Exchange setting = Asking("AI0;", "AI", Asker::Relay);
    setting.deadlineMs = 60;
    setting.yieldsToNext = true;
    SubmitExchange(p, setting);
    SubmitExchange(p, Asking("FA;", "FA"));  // the panel's: the setting still waits for it
    EXPECT_EQ(Written(), "AI0;");
    SubmitExchange(p, Asking("ID;", "ID", Asker::Relay));  // the program sends on
    EXPECT_EQ(Written(), "AI0;FA;");
    ServiceExchanges(p);
    EXPECT_EQ(ended, (Lines{"AI0; none"}));
}

// The loop sleeps through a poll's answer (the next tick takes it), but not
// through anyone else's, nor while someone waits behind the poll.
TEST_F(ExchangeTest, OnlyAPollsAnswerWaitsForTheTick) {
    EXPECT_FALSE(RadioBytesAwaited(p));
    Exchange poll = Asking("SM0;", "SM0");
    poll.answerWaitsForTick = true;
    SubmitExchange(p, poll);
    EXPECT_FALSE(RadioBytesAwaited(p));
    SubmitExchange(p, Asking("IF;", "IF", Asker::Relay));
    EXPECT_TRUE(RadioBytesAwaited(p));
    ports.Deliver(3, "SM0060;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "SM0;IF;");
    EXPECT_TRUE(RadioBytesAwaited(p));
}

TEST_F(ExchangeTest, AnAnswerCutAcrossReadsIsTakenWhole) {
    SubmitExchange(p, Asking("FA;", "FA"));
    for (const char* part : {"FA0", "1407", "4000;"}) {
        ports.Deliver(3, part);
        ServiceExchanges(p);
    }
    EXPECT_EQ(ended, (Lines{"FA; FA014074000;"}));
}

TEST_F(ExchangeTest, AClientThatGoesAwayIsToldNothing) {
    SubmitExchange(p, Asking("IF;", "IF", Asker::Network));
    SubmitExchange(p, Asking("FA;", "FA", Asker::Network));
    CancelExchangesOf(p, Asker::Network);
    ports.Deliver(3, "IF00014074000+000000200000;");
    ServiceExchanges(p);
    EXPECT_EQ(Written(), "IF;");
    EXPECT_TRUE(ended.empty());
    EXPECT_FALSE(HasExchangesOf(p, Asker::Network));
}

TEST_F(ExchangeTest, ALostLineEndsEveryExchange) {
    SubmitExchange(p, Asking("IF;", "IF", Asker::Relay));
    SubmitExchange(p, Asking("FA;", "FA"));
    ports.HangUp(3);
    LoseAllExchanges(p);
    ServiceExchanges(p);
    EXPECT_EQ(ended, (Lines{"IF; lost", "FA; lost"}));
}

}  // namespace
