// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rigctl_endpoint.h"

#include <algorithm>

#include "app/startup.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Programs connected to the network endpoint, the panel connected to a simulated radio.
class EndpointTest : public RadioFixture {
protected:
    FakeNetwork network;

    void SetUp() override { StartWithRadio(670); }
    // The network pointer and the port line have to be in place before Start, since the endpoint
    // does not listen without a network or with a port of 0. The records are cleared last, so that
    // what startup sent and said does not count in a test.
    void StartWithRadio(int model) {
        p.io.network = &network;
        WithRadio(model);
        config.lines.push_back("rigctld=4532");
        Start();
        Connect();
        ClearRecords();
    }
    // What a program gets back for its lines, after enough ticks for every answer.
    std::string Ask(int client, const std::string& lines, int ticks = 4) {
        // Write, tick, take: an answer that needs more ticks than given is missing from the result
        // and turns up in a later Ask.
        network.Write(client, lines);
        Tick(ticks);
        return network.Take(client);
    }
    // The commands the radio got, without the panel's own polls.
    Lines NotPolls() {
        // The filter goes by the bytes alone, so a client's own request that sends the same
        // command as a poll is left out too. Use this for settings, not to prove that a reading
        // was sent.
        Lines out = Sent();
        std::erase_if(out, [](const std::string& c) { return c == "FA;" || c == "SM0;" || c == "RM6;"; });
        return out;
    }
    // Counts whole words: "tx on" is heard as the two words "tx" and "on", so keying is counted by
    // "on" and unkeying by "off".
    int Said(const std::string& word) {
        const Lines heard = sound.Heard();
        return static_cast<int>(std::count(heard.begin(), heard.end(), word));
    }
};

TEST_F(EndpointTest, ListensOnTheLoopbackAddressAtTheConfiguredPort) {
    EXPECT_EQ(network.address, "127.0.0.1");
    EXPECT_EQ(network.port, 4532);
    EXPECT_TRUE(p.network.networkListening);
}

TEST_F(EndpointTest, HamlibsClientSessionForBothFrequencyWidths) {
    struct Case {
        int model;
        std::string frequencySetting;
        std::string modeSetting;
    };
    for (const Case& c : {Case{670, "FA014074000;", "SH014;"}, Case{462, "FA14074000;", "SH014;"}}) {
        Restart();
        StartWithRadio(c.model);
        const int client = network.Connect();
        EXPECT_EQ(Ask(client, "\\chk_vfo\n"), "0\n");
        const std::string state = Ask(client, "\\dump_state\n");
        EXPECT_EQ(state.substr(0, 6), "1\n2\n0\n") << c.model;
        EXPECT_NE(state.find("\ndone\n"), std::string::npos) << c.model;
        EXPECT_EQ(Ask(client, "F 14074000\n"), "RPRT 0\n") << c.model;
        EXPECT_EQ(radio->frequencyA(), 14074000) << c.model;
        EXPECT_EQ(p.tuning.frequencyHz, 14074000) << c.model;  // the panel shows what the program chose
        EXPECT_EQ(Ask(client, "f\n"), "14074000\n") << c.model;
        EXPECT_EQ(Ask(client, "M USB 2400\n"), "RPRT 0\n") << c.model;
        EXPECT_EQ(radio->mode(), '2') << c.model;
        EXPECT_EQ(p.tuning.modeNumber, 2) << c.model;
        EXPECT_EQ(Ask(client, "m\n"), "USB\n2400\n") << c.model;
        EXPECT_EQ(Ask(client, "T 1\n"), "RPRT 0\n") << c.model;
        EXPECT_TRUE(radio->transmitting()) << c.model;
        EXPECT_EQ(Ask(client, "t\n"), "1\n") << c.model;
        EXPECT_EQ(Ask(client, "T 0\n"), "RPRT 0\n") << c.model;
        EXPECT_FALSE(radio->transmitting()) << c.model;
        EXPECT_EQ(Ask(client, "s\n"), "0\nVFOA\n") << c.model;
        radio->SetSMeter(121);
        EXPECT_EQ(Ask(client, "l STRENGTH\n"), "0\n") << c.model;
        EXPECT_EQ(Ask(client, "\\get_powerstat\n"), "1\n") << c.model;
        const Lines sent = NotPolls();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.frequencySetting), sent.end()) << c.model;
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.modeSetting), sent.end()) << c.model;
        EXPECT_EQ(Said("on"), 1) << c.model;
        EXPECT_EQ(Said("off"), 1) << c.model;
    }
}

TEST_F(EndpointTest, SplitLevelsAndVfoForBothFrequencyWidths) {
    for (int model : {670, 462}) {
        Restart();
        StartWithRadio(model);
        const int client = network.Connect();
        EXPECT_EQ(Ask(client, "S 1 VFOB\n"), "RPRT 0\n") << model;
        EXPECT_TRUE(radio->transmitOnB()) << model;
        EXPECT_EQ(Ask(client, "s\n"), "1\nVFOB\n") << model;
        EXPECT_EQ(Ask(client, "I 14076000\n"), "RPRT 0\n") << model;
        EXPECT_EQ(radio->frequencyB(), 14076000) << model;
        EXPECT_EQ(Ask(client, "\\get_split_freq\n"), "14076000\n") << model;
        EXPECT_EQ(Ask(client, "\\set_split_vfo 0 VFOA\n"), "RPRT 0\n") << model;
        EXPECT_FALSE(radio->transmitOnB()) << model;
        EXPECT_EQ(Ask(client, "L RFPOWER 0.5\n"), "RPRT 0\n") << model;
        // Hamlib's levels run from 0 to 1 and the radio's do not: 0.5 becomes 50 of 100 here, and
        // 0.2 of the audio gain below becomes 0.2 x 255 = 51.
        EXPECT_EQ(radio->Setting("PC"), 50) << model;
        EXPECT_EQ(Ask(client, "l RFPOWER\n"), "0.500000\n") << model;
        EXPECT_EQ(Ask(client, "L AF 0.2\n"), "RPRT 0\n") << model;
        EXPECT_EQ(radio->Setting("AG0"), 51) << model;
        EXPECT_EQ(Ask(client, "\\set_level RF 1\n"), "RPRT 0\n") << model;
        EXPECT_EQ(Ask(client, "l RF\n"), "1.000000\n") << model;
        EXPECT_EQ(Ask(client, "l SWR\n"), "1.000000\n") << model;  // receiving: the meter rests
        EXPECT_EQ(Ask(client, "V VFOA\n"), "RPRT 0\n") << model;
        EXPECT_EQ(Ask(client, "v\n"), "VFOA\n") << model;
    }
}

// A radio found in split: the client receives on VFO A and transmits on VFO B, as
// Hamlib's programs expect; the panel's display follows the transmit VFO.
TEST_F(EndpointTest, RadioFoundInSplitIsReportedAsHamlibReportsSplit) {
    for (int model : {670, 681, 650}) {
        Restart();
        p.io.network = &network;
        WithRadio(model);
        radio->LeaveInSplit();
        config.lines.push_back("rigctld=4532");
        Start();
        Connect();
        ClearRecords();
        ASSERT_TRUE(p.tuning.vfoBActive) << model;
        EXPECT_EQ(radio->frequencyB(), radio->frequencyA()) << model;  // what was said is true of both
        const int client = network.Connect();
        EXPECT_EQ(Ask(client, "v\n"), "VFOA\n") << model;
        EXPECT_EQ(Ask(client, "s\n"), "1\nVFOB\n") << model;
        EXPECT_EQ(Ask(client, "F 7120000\n"), "RPRT 0\n") << model;
        EXPECT_EQ(radio->frequencyA(), 7120000) << model;
        EXPECT_EQ(p.tuning.vfoAText, "A007120000") << model;  // remembered, not shown: the display is VFO B's
        EXPECT_NE(p.tuning.frequencyHz, 7120000) << model;
        EXPECT_EQ(Ask(client, "f\n"), "7120000\n") << model;
        EXPECT_EQ(Ask(client, "I 7105000\n"), "RPRT 0\n") << model;
        EXPECT_EQ(radio->frequencyB(), 7105000) << model;
        EXPECT_EQ(p.tuning.frequencyHz, 7105000) << model;
        EXPECT_EQ(Ask(client, "i\n"), "7105000\n") << model;
        EXPECT_EQ(Ask(client, "V VFOA\n"), "RPRT 0\n") << model;
        EXPECT_EQ(Ask(client, "V VFOB\n"), "RPRT -11\n") << model;
        EXPECT_EQ(Ask(client, "v\n"), "VFOA\n") << model;
        EXPECT_EQ(Ask(client, "S 0 VFOA\n"), "RPRT 0\n") << model;
        EXPECT_FALSE(radio->transmitOnB()) << model;
        EXPECT_FALSE(p.tuning.vfoBActive) << model;
        EXPECT_EQ(Ask(client, "s\n"), "0\nVFOA\n") << model;
        EXPECT_EQ(Ask(client, "S 1 VFOB\n"), "RPRT 0\n") << model;
        EXPECT_TRUE(radio->transmitOnB()) << model;
        EXPECT_TRUE(p.tuning.vfoBActive) << model;
        EXPECT_EQ(Said("split"), 2) << model;  // split off, split
        EXPECT_EQ(Said("off"), 1) << model;
        const Lines sent = NotPolls();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "VS1;"), 0) << model;
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "FT3;"), model == 670 ? 1 : 0) << model;
    }
}

// A setting the radio does not take is never reported done; what the panel knows
// is answered without the radio.
TEST_F(EndpointTest, SettingsAreReadBackAndKnownStateIsAnsweredWithoutTheRadio) {
    const int client = network.Connect();
    Tick(6);  // the poll has heard VFO A
    ClearRecords();
    EXPECT_EQ(Ask(client, "v\ns\nt\n"), "VFOA\n0\nVFOA\n0\n");
    EXPECT_TRUE(NotPolls().empty());
    EXPECT_EQ(Ask(client, "M CW 500\n"), "RPRT 0\n");
    ClearRecords();
    EXPECT_EQ(Ask(client, "m\n"), "CW\n500\n");
    EXPECT_TRUE(NotPolls().empty());
    radio->IgnoreQuery("FB");
    EXPECT_EQ(Ask(client, "I 14076000\n", 40), "RPRT -5\n");  // no read-back: not reported done
    radio->Receive("FT3;");
    EXPECT_EQ(Ask(client, "M C4FM\n", 40), "RPRT -1\n");
}

TEST_F(EndpointTest, ExtendedFormsLongNamesAndUnknownCommands) {
    const int client = network.Connect();
    radio->Receive("FA007074000;");
    // The extended form repeats the command's name, labels the value and ends with a result code
    // even for a reading. A leading "|" in place of "+" joins the parts with that character
    // instead of newlines.
    EXPECT_EQ(Ask(client, "+\\get_freq\n"), "get_freq:\nFrequency: 7074000\nRPRT 0\n");
    EXPECT_EQ(Ask(client, "|\\set_freq 7100000\n"), "set_freq: 7100000|RPRT 0\n");
    // Two kinds of refusal: -4 for commands the endpoint does not carry out, raw CAT through "w"
    // among them, and -1 for a known command whose argument makes no sense.
    EXPECT_EQ(Ask(client, "\\get_clock\n"), "RPRT -4\n");
    EXPECT_EQ(Ask(client, "w FA;\n"), "RPRT -4\n");
    EXPECT_EQ(Ask(client, "F fourteen\n"), "RPRT -1\n");
    EXPECT_EQ(Ask(client, "\n   \n"), "");  // blank lines ask nothing
    // Both lines arrive in one write. The second waits in the client's input while the first is
    // busy, and is taken up when the first finishes.
    EXPECT_EQ(Ask(client, "f\nf\n"), "7100000\n7100000\n");
}

// The panel shows the frequency the radio was sent, however the program wrote it;
// one the radio cannot tune is refused and nothing is sent.
TEST_F(EndpointTest, FrequencyInAnyNumberFormIsShownAsSentAndOneOutsideCoverageIsRefused) {
    const int client = network.Connect();
    EXPECT_EQ(Ask(client, "F 1.4074e7\n"), "RPRT 0\n");
    EXPECT_EQ(radio->frequencyA(), 14074000);
    EXPECT_EQ(p.tuning.frequencyHz, 14074000);
    for (const auto& shown : screen.PrintedAt(285, 150)) EXPECT_EQ(shown.substr(0, 10), " 14.074000");
    for (const char* line : {"F -7074000\n", "F 1e300\n", "F 99999999999999999999\n", "F 470000001\n", "F nan\n"}) {
        ClearRecords();
        EXPECT_EQ(Ask(client, line), "RPRT -1\n") << line;
        EXPECT_TRUE(NotPolls().empty()) << line;
        EXPECT_EQ(p.tuning.frequencyHz, 14074000) << line;
    }
}

TEST_F(EndpointTest, OverlongLineOrEndlessBytesLetOnlyTheirSenderGo) {
    const int good = network.Connect();
    const int longLine = network.Connect();
    const int endless = network.Connect();
    const int flood = network.Connect();
    Tick();
    network.Write(longLine, std::string(2048, 'F') + "\n");
    network.Write(endless, std::string(1100, 'f'));
    std::string lines;
    for (int i = 0; i < 40000; ++i) lines += "f\n";  // 80 KB at once, far more than it waits for
    network.Write(flood, lines);
    EXPECT_EQ(Ask(good, "f\n"), "7100000\n");
    EXPECT_TRUE(network.clients[longLine].closed);
    EXPECT_TRUE(network.clients[endless].closed);
    EXPECT_TRUE(network.clients[flood].closed);
    EXPECT_FALSE(network.clients[good].closed);
    EXPECT_EQ(p.network.networkClients.size(), 1u);
    EXPECT_NE(Told().find("longer than 1 KiB"), std::string::npos);
}

TEST_F(EndpointTest, ClientsInterleavedEachGetTheirOwnAnswers) {
    std::vector<int> clients;
    for (int i = 0; i < 8; ++i) clients.push_back(network.Connect());
    // Even and odd clients ask in different orders, so an answer handed to the wrong client or out
    // of turn changes the text it gets.
    for (int i = 0; i < 8; ++i) network.Write(clients[i], i % 2 == 0 ? "f\nm\n" : "m\nt\nf\n");
    Tick(4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(network.Take(clients[i]), i % 2 == 0 ? "7100000\nLSB\n2400\n" : "LSB\n2400\n0\n7100000\n") << i;
}

TEST_F(EndpointTest, ClientThatStopsReadingIsLetGoAndTheOthersGoOn) {
    const int stalled = network.Connect();
    const int good = network.Connect();
    network.clients[stalled].stopsReading = true;
    std::string many;
    // Each line is 12 bytes, so a round is 4800 and ten rounds 48000, below the 64 KiB limit for
    // waiting lines. The client is therefore let go for its unread answers and not for flooding.
    for (int i = 0; i < 400; ++i) many += "\\dump_state\n";
    for (int i = 0; i < 10 && !network.clients[stalled].closed; ++i) Ask(stalled, many, 10);
    EXPECT_TRUE(network.clients[stalled].closed);
    EXPECT_EQ(Ask(good, "f\n"), "7100000\n");
}

TEST_F(EndpointTest, KeyedClientThatGoesAwayIsUnkeyedAndTheOperatorHearsIt) {
    const int client = network.Connect();
    Ask(client, "T 1\n");
    ASSERT_TRUE(radio->transmitting());
    EXPECT_EQ(sound.Heard(), (Lines{"tx", "on"}));
    network.clients[client].gone = true;
    Tick(2);
    EXPECT_FALSE(radio->transmitting());
    EXPECT_EQ(sound.Heard(), (Lines{"tx", "on", "tx", "off"}));
    EXPECT_TRUE(p.network.networkClients.empty());
}

TEST_F(EndpointTest, EveryWayOutUnkeysWhatAClientKeyed) {
    const int client = network.Connect();
    Ask(client, "T 1\n");
    ASSERT_TRUE(radio->transmitting());
    StopPanel(p);
    EXPECT_FALSE(radio->transmitting());
    EXPECT_TRUE(network.clients[client].closed);
}

// The way out delivers a client's unkeying as it delivers the panel's own: a
// line lost while the client transmits is opened again for it, and a radio that
// takes no "TX0" at all is said and told.
TEST_F(EndpointTest, TheWayOutKeepsTryingToUnkeyWhatAClientKeyedWhenTheLineFails) {
    // With the line hung up, the owed TX0 gets through after reopening and StopPanel returns true.
    // With a port that refuses writes it cannot be delivered: StopPanel returns false, the radio
    // stays keyed and "txmaybe" is said once.
    for (bool reopens : {true, false}) {
        Restart();
        StartWithRadio(670);
        const int client = network.Connect();
        Ask(client, "T 1\n");
        ASSERT_TRUE(radio->transmitting()) << reopens;
        if (reopens)
            ports.HangUp(kRadioPort);
        else
            ports.At(kRadioPort).acceptsWrites = false;
        Tick();
        EXPECT_EQ(StopPanel(p), reopens);
        EXPECT_EQ(radio->transmitting(), !reopens) << reopens;
        EXPECT_EQ(Said("txmaybe"), reopens ? 0 : 1) << reopens;
    }
}

// Idle connections never lock the others out: a full endpoint lets go of the
// client silent longest, whatever it has done before, and the newcomer is answered.
TEST_F(EndpointTest, AFullEndpointLetsGoOfTheClientSilentLongest) {
    std::vector<int> idle;
    for (int i = 0; i < 32; ++i) {
        idle.push_back(network.Connect());
        Tick();
    }
    const int talker = idle.front();  // the first to come, but it keeps talking
    Ask(talker, "f\n");
    for (int wave = 0; wave < 8; ++wave) {
        const int newcomer = network.Connect();
        EXPECT_EQ(Ask(newcomer, "f\n"), "7100000\n") << wave;
        EXPECT_TRUE(network.clients[idle[static_cast<std::size_t>(wave) + 1]].closed) << wave;
        EXPECT_FALSE(network.clients[talker].closed) << wave;
        EXPECT_FALSE(network.clients[newcomer].closed) << wave;
        Ask(talker, "f\n");
    }
    EXPECT_EQ(p.network.networkClients.size(), 32u);
    EXPECT_FALSE(network.clients[idle[9]].closed);
    EXPECT_NE(Told().find("network endpoint: 32 programs at once; the one silent longest is let go"),
              std::string::npos) << Told();
}

// A client's bytes land in the trace as escapes: its CR cannot forge a line of the
// panel's own, its ESC and NUL neither reach a reader's terminal nor cut the line.
TEST_F(EndpointTest, AClientsControlBytesAreEscapedInTheTrace) {
    const int client = network.Connect();
    Ask(client, std::string("f\rTX=TX1;\x1B[2J\0\n", 15));
    const Lines trace = Trace();
    const auto line = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.starts_with("***NRX"); });
    ASSERT_NE(line, trace.end());
    EXPECT_EQ(*line, "***NRX" + std::to_string(client) + "=f\\x0DTX=TX1;\\x1B[2J\\x00");
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.starts_with("TX=TX1"); }), 0);
}

// A program that keyed and then fell silent is let go with its keying undone.
TEST_F(EndpointTest, AClientLetGoToMakeRoomIsUnkeyed) {
    const int keyer = network.Connect();
    Ask(keyer, "T 1\n");
    ASSERT_TRUE(radio->transmitting());
    for (int i = 0; i < 31; ++i) network.Connect();
    Tick(20);
    ClearRecords();
    const int newcomer = network.Connect();
    Ask(newcomer, "f\n");
    EXPECT_TRUE(network.clients[keyer].closed);
    EXPECT_FALSE(radio->transmitting());
    EXPECT_EQ(Words(), (Lines{"tx", "off"}));
    EXPECT_NE(Told().find("and the transmitter it had keyed was unkeyed"), std::string::npos) << Told();
}

// Ctrl-Z leaves no one who could unkey: what a client keyed is unkeyed first.
TEST_F(EndpointTest, AStopUnkeysWhatAClientKeyedAndTheContinueSaysSo) {
    const int client = network.Connect();
    Ask(client, "T 1\n");
    ASSERT_TRUE(radio->transmitting());
    ClearRecords();
    OnWindowEvent(p, {EventKind::Suspend, 0});
    EXPECT_FALSE(radio->transmitting());
    EXPECT_NE(Told().find("the transmitter was unkeyed first"), std::string::npos) << Told();
    OnWindowEvent(p, {EventKind::Resume, 0});
    // The "tx on" words were cleared before the stop, so exactly one "tx off" may be heard over
    // the stop and the continue together.
    EXPECT_EQ(Words(), (Lines{"tx", "off"}));
}

// The operator heard "tx on" when the program keyed: Space then unkeys, as it
// does after the panel's own keying, and says "tx off".
TEST_F(EndpointTest, SpaceUnkeysWhatAClientKeyed) {
    const int client = network.Connect();
    Ask(client, "T 1\n");
    ASSERT_TRUE(radio->transmitting());
    ClearRecords();
    Press(vk::Space);
    Tick();
    EXPECT_FALSE(radio->transmitting());
    EXPECT_EQ(Sent(), Lines{"TX0;"}) << "no TX1 from Space";
    EXPECT_EQ(Words(), (Lines{"tx", "off"}));
    network.clients[client].gone = true;  // the program leaves: nothing is left to unkey
    Tick(2);
    // Dropping a client still marked as keyed would report the unkeying again, and a second "off"
    // would be counted here.
    EXPECT_EQ(Said("off"), 1);
}

// A program's "T 0" unkeys the radio the operator keyed with Space: the operator
// hears it, and the next Space keys again.
TEST_F(EndpointTest, AClientUnkeyingWhatTheOperatorKeyedIsHeardAndSpaceKeysAgain) {
    const int client = network.Connect();
    Tick(4);  // the first frequency answers after identification
    ClearRecords();
    Press(vk::Space);
    ASSERT_TRUE(radio->transmitting());
    EXPECT_EQ(Ask(client, "T 0\n"), "RPRT 0\n");
    EXPECT_FALSE(radio->transmitting());
    EXPECT_EQ(Words(), (Lines{"tx", "on", "tx", "off"}));
    EXPECT_FALSE(p.meters.transmitKeyed);
    Press(vk::Space);
    EXPECT_TRUE(radio->transmitting());
}

TEST_F(EndpointTest, WhileTheRadioIsGoneRequestsAreAnsweredWithAnError) {
    const int client = network.Connect();
    ports.Unplug(kRadioPort);
    Tick();
    // Reading the frequency needs the radio and fails at once with the I/O error, while chk_vfo is
    // answered from the plan before the radio is looked at.
    EXPECT_EQ(Ask(client, "f\n"), "RPRT -6\n");
    EXPECT_EQ(Ask(client, "\\chk_vfo\n"), "0\n");
}

TEST_F(EndpointTest, QuitClosesTheConnection) {
    const int client = network.Connect();
    EXPECT_EQ(Ask(client, "q\n"), "RPRT 0\n");
    EXPECT_TRUE(network.clients[client].closed);
}

// Has no SetUp of its own, so each test can choose the listening failure and the configuration
// lines before Start.
class EndpointPortTest : public RadioFixture {};

TEST_F(EndpointPortTest, PortThatCannotBeHadIsToldAndThePanelRunsWithoutIt) {
    FakeNetwork network;
    network.listenFailure = "the port is already in use";
    p.io.network = &network;
    WithRadio(670);
    config.lines.push_back("rigctld=0.0.0.0:4532");
    Start();
    Connect();
    EXPECT_FALSE(p.network.networkListening);
    EXPECT_NE(Told().find("network endpoint 0.0.0.0:4532: the port is already in use"), std::string::npos) << Told();
}

TEST_F(EndpointPortTest, NoLineFifteenNoEndpoint) {
    FakeNetwork network;
    p.io.network = &network;
    WithRadio(670);
    Start();
    EXPECT_FALSE(p.network.networkListening);
    EXPECT_EQ(network.port, 0);
}

}  // namespace
