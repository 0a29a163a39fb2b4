// SPDX-License-Identifier: GPL-3.0-or-later
// The panel with Hamlib's rigctld as its radio: the operator's keys against an
// in-process rigctld, a radio that lacks some functions, and a daemon that dies,
// stalls and comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/startup.h"
#include "keys/events.h"
#include "link/rigctld_ports.h"
#include "tests/support/fake_rigctld.h"
#include "tests/support/radio_fixture.h"

namespace {

// Runs the panel against an in-process rigctld, so a key press goes through the radio's port as a
// rigctl request and the answer comes back into the panel's state. Panel and fake share one clock,
// which the tests move by ticks or by hand. What the fake radio can do is set before StartWith,
// because the panel asks for it as it connects. After that a test presses keys or makes the daemon
// fail, then checks the fake's log and state, the words spoken and the messages told.
class RigctldRadioTest : public RadioFixture {
protected:
    FakeRigctld rigctld;

    RigctldRadioTest() {
        rigctld.clock = &clock;
        p.io.rigctld = &rigctld;
    }
    // The radio line has to be in the configuration before Start. The connection is then awaited,
    // so a test begins with a working link.
    void StartWith(const std::string& radioLine) {
        config.lines.push_back(radioLine);
        Start();
        ConnectThroughRigctld();
    }
    void ConnectThroughRigctld() {
        // The wait is bounded at 80 ticks, so a link that never comes up fails the assertion below
        // instead of hanging the run.
        for (int i = 0; i < 80 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected) << Told();
        Tick(4);  // the next frequency answer shows the frequency
    }
    bool Asked(const std::string& start) {
        const auto requests = rigctld.Requests();
        // A prefix match: "+F 14" accepts any frequency beginning with 14, and "+M " any mode.
        return std::any_of(requests.begin(), requests.end(), [&](const std::string& r) { return r.starts_with(start); });
    }
    // Rigctld's log after its n-th line that begins with `start`.
    std::vector<std::string> LogAfter(const std::string& start, int n) {
        std::vector<std::string> after;
        int seen = 0;
        for (const std::string& line : rigctld.log) {
            // Testing the count before raising it leaves the n-th matching line itself out. With n
            // = 2 and a log of "start", "+T 0", "start", "+T 0", only the last line is returned.
            if (seen >= n) after.push_back(line);
            if (line.starts_with(start)) ++seen;
        }
        return after;
    }
    void PressKeys(std::initializer_list<int> keys) {
        for (int key : keys) Press(key);
        Tick(4);
    }
};

TEST_F(RigctldRadioTest, StartsRigctldForTheModelOnTheRadiosPortAndAsksWhatItCanDoFirst) {
    StartWith("radio=hamlib:1");
    ASSERT_GE(rigctld.log.size(), 2u);
    // Model 1, serial port 3 and 38400 baud, in the order StartDaemon takes them.
    EXPECT_EQ(rigctld.log[0], "start 1 3 38400");
    EXPECT_EQ(rigctld.log[1], "+\\dump_state");
    EXPECT_EQ(p.link.radioId, 1);
    EXPECT_TRUE(ModelOf(p).known);
    EXPECT_EQ(ModelOf(p).maxPowerWatts, 100);
}

TEST_F(RigctldRadioTest, TheOperatorsKeysBecomeRigctlRequests) {
    struct Case {
        std::vector<int> keys;
        std::string request;
    };
    // The cases share one session and their order matters: the second Space gives "+T 0" because
    // the first one keyed the radio. RFPOWER is a fraction of full power, so 0.9 is 90 W on this
    // 100 W model.
    const std::vector<Case> cases = {
        {{vk::Space}, "+T 1"},
        {{vk::Space}, "+T 0"},
        {{vk::Letter('B'), vk::Digit(6)}, "+F 14"},
        {{vk::Letter('M')}, "+M "},
        {{vk::F1 + 2}, "+U NB 1"},
        {{vk::F1 + 4}, "+U ANF 1"},
        {{vk::F1 + 1}, "+L ATT 10"},
        {{vk::Letter('P'), vk::Down}, "+L RFPOWER 0.9"},
    };
    StartWith("radio=hamlib:1");
    for (const Case& c : cases) {
        // Without this, a request from an earlier case could satisfy the check.
        rigctld.ClearLog();
        for (int key : c.keys) Press(key);
        Tick(4);
        EXPECT_TRUE(Asked(c.request)) << "expected a request beginning " << c.request;
        Press(vk::Escape);
    }
}

TEST_F(RigctldRadioTest, PollingReadsTheFrequencyThroughRigctld) {
    StartWith("radio=hamlib:1");
    // Changed in the radio alone, so the panel can learn of it only by asking.
    rigctld.frequency = 7123000;
    Tick(10);
    EXPECT_EQ(p.tuning.frequencyHz, 7123000);
}

TEST_F(RigctldRadioTest, WhatTheRadioLacksSaysNaAndSendsNothing) {
    // Clears bits 1 and 8, Hamlib's NB and ANF functions, and leaves the others as the fake has
    // them.
    const std::uint64_t noBlankerNorNotch = ~((1ULL << 1) | (1ULL << 8));
    rigctld.setFunctions &= noBlankerNorNotch;
    rigctld.getFunctions &= noBlankerNorNotch;
    StartWith("radio=hamlib:1");
    struct Case {
        int key;
        std::vector<std::string> words;
    };
    // The noise blanker; the notch, which says its name as on a Yaesu radio without
    // one; the contour, a Yaesu radio's own.
    const std::vector<Case> cases = {{vk::F1 + 2, {"na"}}, {vk::F1 + 4, {"notch", "na"}}, {vk::F1 + 5, {"na"}}};
    for (const Case& c : cases) {
        rigctld.ClearLog();
        sound.Clear();
        Press(c.key);
        Tick(2);
        EXPECT_EQ(sound.HeardSinceCut(), c.words) << "key " << c.key;
        EXPECT_FALSE(Asked("+U NB") || Asked("+U ANF")) << "key " << c.key;
    }
    EXPECT_FALSE(ModelOf(p).hasAutoNotch);
}

// A read the radio cannot carry: the key says "na", and nothing after it when its
// read ends unanswered. K here: a radio whose keyer speed cannot be read.
TEST_F(RigctldRadioTest, AKeyWhoseReadTheRadioLacksSaysOnlyNa) {
    // Takes away the reading of level 14, the keyer speed; setting it is not touched.
    rigctld.getLevels &= ~(1ULL << 14);
    StartWith("radio=hamlib:1");
    sound.Clear();
    Press(vk::Letter('K'));
    Tick(4);
    EXPECT_EQ(sound.HeardSinceCut(), std::vector<std::string>{"na"});
    EXPECT_EQ(p.keys.lastAnswer.size(), 1u);
}

TEST_F(RigctldRadioTest, ARigctldThatDiesWhileKeyedIsStartedAgainAndToldToUnkeyFirst) {
    StartWith("radio=hamlib:1");
    PressKeys({vk::Space});
    ASSERT_EQ(rigctld.ptt, 1);
    rigctld.Die();
    for (int i = 0; i < 100 && rigctld.starts < 2; ++i) Tick();
    ASSERT_EQ(rigctld.starts, 2);
    Tick(2);
    const std::vector<std::string> after = LogAfter("start", 2);
    ASSERT_FALSE(after.empty());
    // The unkeying comes even before "+\dump_state", which otherwise opens a connection: the radio
    // may still be transmitting from before the daemon died.
    EXPECT_EQ(after[0], "+T 0");
    EXPECT_NE(std::find(Words().begin(), Words().end(), "nc"), Words().end());
    ConnectThroughRigctld();
}

TEST_F(RigctldRadioTest, AStalledRigctldIsLostThenTakenUpAgainWhenItAnswers) {
    StartWith("radio=rigctld:192.0.2.1:4532");
    // A "rigctld:" line names a daemon that already runs, so none is started here.
    EXPECT_EQ(rigctld.starts, 0);
    // The connection stays up but nothing is answered, so the loss has to be noticed by the
    // silence.
    rigctld.stalled = true;
    Tick(220);  // past its 8 s of silence
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_NE(std::find(Words().begin(), Words().end(), "nc"), Words().end());
    EXPECT_NE(Told().find("rigctld at 192.0.2.1:4532: it has not answered"), std::string::npos) << Told();
    rigctld.stalled = false;
    ConnectThroughRigctld();
}

TEST_F(RigctldRadioTest, SettingsGoOnWhileEarlierRequestsAreWithRigctldAtMostEightAtATime) {
    StartWith("radio=rigctld:127.0.0.1:4532");
    rigctld.stalled = true;  // a slow line: nothing answered yet
    rigctld.ClearLog();
    const long long before = rigctld.frequency;
    for (int i = 0; i < 20; ++i) {
        Press(vk::Up);  // tuning steps, each a setting
        // Twenty steps of 10 ms make 200 ms, far below the 8 s of silence that would lose the
        // link.
        clock.Advance(10);
        OnWindowEvent(p, {EventKind::Input, 0});
    }
    const std::size_t inFlight = rigctld.Requests().size();
    EXPECT_GT(inFlight, 2u);
    EXPECT_LE(inFlight, 8u);
    rigctld.stalled = false;
    Tick(10);
    EXPECT_GT(rigctld.Requests().size(), inFlight);
    EXPECT_NE(rigctld.frequency, before);
    // Twenty separate requests are not required; what counts is that the final frequency arrives
    // once answers flow again.
    EXPECT_EQ(rigctld.frequency, p.tuning.frequencyHz);  // the last step is where the radio is
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);
}

TEST_F(RigctldRadioTest, ARefusedConnectionIsRetriedEverySecond) {
    StartWith("radio=rigctld:localhost:4532");
    rigctld.Die();
    // Ending the connection alone would let the next try succeed; refusing new ones as well keeps
    // the panel retrying.
    rigctld.listening = false;
    Tick(60);
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    rigctld.listening = true;
    ConnectThroughRigctld();
}

TEST_F(RigctldRadioTest, TheWayOutUnkeysThroughRigctldThenEndsTheDaemon) {
    StartWith("radio=hamlib:1");
    PressKeys({vk::Space});
    rigctld.ClearLog();
    EXPECT_TRUE(StopPanel(p));
    EXPECT_EQ(rigctld.ptt, 0);
    auto unkey = std::find(rigctld.log.begin(), rigctld.log.end(), "+T 0");
    auto stop = std::find(rigctld.log.begin(), rigctld.log.end(), "stop");
    ASSERT_NE(unkey, rigctld.log.end());
    ASSERT_NE(stop, rigctld.log.end());
    // Compares positions in the log: the unkeying must come first, since a stopped daemon can no
    // longer carry it.
    EXPECT_LT(unkey, stop);
}

TEST_F(RigctldRadioTest, ARadioFoundTransmittingIsUnkeyed) {
    // Set before the start, so the panel has sent no keying itself and must find this out from the
    // radio.
    rigctld.ptt = 1;
    StartWith("radio=hamlib:1");
    EXPECT_EQ(rigctld.ptt, 0);
    EXPECT_NE(Told().find("was transmitting when keldar connected"), std::string::npos);
}

TEST_F(RigctldRadioTest, TheRelayedProgramAndANetworkClientEachGetTheirOwnAnswers) {
    FakeNetwork network;
    p.io.network = &network;
    // Replaces the fixture's line at index 12, so this depends on the order of its configuration
    // lines.
    config.lines[12] = "relay=5";
    // Unlike "radio=rigctld:", this opens the panel's own endpoint for rigctl clients.
    config.lines.push_back("rigctld=4532");
    StartWith("radio=hamlib:1");
    rigctld.frequency = 14074000;  // where the radio is now, whatever the panel last set
    rigctld.mode = "LSB";
    ports.At(5).writes.clear();
    ports.Deliver(5, "FA;MD0;");  // a logger speaking Yaesu CAT on the relay
    // At least two passes are made, as the relay's exchanges may not exist yet on the first; after
    // that the loop ends once none are left, or at 40 passes (200 ms).
    for (int i = 0; i < 40 && (HasExchangesOf(p, Asker::Relay) || i < 2); ++i) {
        clock.Advance(5);
        OnWindowEvent(p, {EventKind::Input, 0});
    }
    EXPECT_EQ(ports.At(5).writes, (std::vector<std::string>{"FA014074000;", "MD01;"}));
    const int client = network.Connect();  // a program speaking rigctl to the endpoint
    auto ask = [&](const std::string& line) {
        network.Write(client, line);
        Tick(4);
        return network.Take(client);
    };
    // A successful read answers with the bare value, while a setting answers "RPRT 0", zero
    // meaning success.
    EXPECT_EQ(ask("f\n"), "14074000\n");
    EXPECT_EQ(ask("T 1\n"), "RPRT 0\n");
    EXPECT_EQ(rigctld.ptt, 1);
    EXPECT_EQ(ask("T 0\n"), "RPRT 0\n");
    EXPECT_EQ(rigctld.ptt, 0);
    EXPECT_EQ(ports.At(5).writes.size(), 2u);  // nothing of the client's reached the logger
}

TEST_F(RigctldRadioTest, WithoutRigctldTheCatLinkIsUsedAndSaidSo) {
    // Undoes the fixture's setup before Start, so the Hamlib radio line finds no rigctld service
    // to use.
    p.io.rigctld = nullptr;
    WithRadio(570);
    config.lines.push_back("radio=hamlib:1035");
    Start();
    Connect();
    EXPECT_NE(Told().find("the Yaesu CAT link is used"), std::string::npos);
}

}  // namespace
