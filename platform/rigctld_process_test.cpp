// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's real rigctld (model 1, its dummy radio) started, talked to and ended.
#include "platform/rigctld_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/test_temp_dir.h"

namespace {

bool RigctldInstalled() { return std::system("command -v rigctld >/dev/null 2>&1") == 0; }

// Carries on a connection in progress for at most a few seconds.
RigctldService::Link Settled(RigctldProcess& rigctld) {
    for (int i = 0; i < 300 && rigctld.LinkState() == RigctldService::Link::Connecting; ++i) rigctld.WaitForInput(10);
    return rigctld.LinkState();
}

// Connects to the daemon once it listens (it takes a moment to start).
bool ConnectToDaemon(RigctldProcess& rigctld) {
    for (int i = 0; i < 100; ++i) {
        rigctld.Connect("127.0.0.1", rigctld.DaemonPort());
        if (Settled(rigctld) == RigctldService::Link::Open) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string AnswerTo(RigctldProcess& rigctld, const std::string& request) {
    EXPECT_TRUE(rigctld.Send(request));
    std::string answer;
    for (int i = 0; i < 200 && answer.find("RPRT") == std::string::npos; ++i) {
        rigctld.WaitForInput(10);
        answer += rigctld.Receive();
    }
    return answer;
}

TEST(RigctldProcessTest, TheDaemonIsGivenItsArgumentsAsWordsOfTheirOwn) {
    const auto words = RigctldProcess::DaemonArguments(1035, "com3", 38400, 40123);
    EXPECT_EQ(words, (std::vector<std::string>{"rigctld", "--model=1035", "--rig-file=com3", "--serial-speed=38400",
                                               "--listen-addr=127.0.0.1", "--port=40123", "--ptt-type=RIG"}));
}

TEST(RigctldProcessTest, StartsTalksToAndEndsHamlibsDaemon) {
    if (!RigctldInstalled()) GTEST_SKIP() << "rigctld is not installed";
    TempWorkingDir folder;
    ASSERT_TRUE(folder.Ok());
    std::filesystem::create_symlink("/dev/null", "com3");
    RigctldProcess rigctld;
    ASSERT_EQ(rigctld.StartDaemon(1, 3, 38400), "");
    ASSERT_TRUE(rigctld.DaemonRunning());
    ASSERT_NE(rigctld.DaemonPort(), 0);
    ASSERT_TRUE(ConnectToDaemon(rigctld));
    EXPECT_EQ(AnswerTo(rigctld, "+F 14074000\n"), "set_freq: 14074000\nRPRT 0\n");
    EXPECT_EQ(AnswerTo(rigctld, "+f\n"), "get_freq:\nFrequency: 14074000\nRPRT 0\n");
    EXPECT_EQ(rigctld.Descriptors().size(), 1u);
    rigctld.StopDaemon();
    EXPECT_FALSE(rigctld.DaemonRunning());
    EXPECT_EQ(rigctld.DaemonPort(), 0);
    rigctld.Receive();
    EXPECT_EQ(rigctld.LinkState(), RigctldService::Link::Closed);
    EXPECT_FALSE(rigctld.LinkFailure().empty());
}

TEST(RigctldProcessTest, ADaemonKilledFromOutsideIsSeenToEndAndItsConnectionToClose) {
    if (!RigctldInstalled()) GTEST_SKIP() << "rigctld is not installed";
    TempWorkingDir folder;
    std::filesystem::create_symlink("/dev/null", "com3");
    RigctldProcess rigctld;
    ASSERT_EQ(rigctld.StartDaemon(1, 3, 38400), "");
    ASSERT_TRUE(ConnectToDaemon(rigctld));
    ASSERT_GT(rigctld.DaemonProcess(), 0);
    kill(rigctld.DaemonProcess(), SIGKILL);  // as a crash would end it
    for (int i = 0; i < 300 && rigctld.LinkState() != RigctldService::Link::Closed; ++i) {
        rigctld.WaitForInput(10);
        rigctld.Receive();
    }
    EXPECT_EQ(rigctld.LinkState(), RigctldService::Link::Closed);
    for (int i = 0; i < 300 && rigctld.DaemonRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(rigctld.DaemonRunning());
}

TEST(RigctldProcessTest, AConnectionThatKeyedUnkeysWhenItIsDestroyedWithoutTheWayOut) {
    if (!RigctldInstalled()) GTEST_SKIP() << "rigctld is not installed";
    TempWorkingDir folder;
    std::filesystem::create_symlink("/dev/null", "com3");
    RigctldProcess owner;  // keeps the daemon; a second connection keys it
    ASSERT_EQ(owner.StartDaemon(1, 3, 38400), "");
    ASSERT_TRUE(ConnectToDaemon(owner));
    {
        RigctldProcess client;
        client.Connect("127.0.0.1", owner.DaemonPort());
        ASSERT_EQ(Settled(client), RigctldService::Link::Open);
        EXPECT_EQ(AnswerTo(client, "+T 1\n"), "set_ptt: 1\nRPRT 0\n");
        EXPECT_EQ(AnswerTo(owner, "+t\n"), "get_ptt:\nPTT: 1\nRPRT 0\n");
    }
    EXPECT_EQ(AnswerTo(owner, "+t\n"), "get_ptt:\nPTT: 0\nRPRT 0\n");
}

TEST(RigctldProcessTest, ANonexistentHostOrARefusedPortIsToldNotWaitedFor) {
    RigctldProcess rigctld;
    EXPECT_NE(rigctld.Connect("no-such-host.invalid", 4532), "");
    // A loopback port no one listens on: refused at once.
    EXPECT_EQ(rigctld.Connect("127.0.0.1", 1), "");
    EXPECT_EQ(Settled(rigctld), RigctldService::Link::Closed);
    EXPECT_FALSE(rigctld.LinkFailure().empty());
}

TEST(RigctldProcessTest, WithoutRigctldOnThePathItSaysWhichPackageBringsIt) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    RigctldProcess rigctld;
    const std::string why = rigctld.StartDaemon(1, 3, 38400);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_NE(why.find("libhamlib-utils"), std::string::npos) << why;
    EXPECT_FALSE(rigctld.DaemonRunning());
}

}  // namespace
