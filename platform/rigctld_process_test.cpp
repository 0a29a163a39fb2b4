// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's real rigctld (model 1, its dummy radio) started, talked to and ended.
#include "platform/rigctld_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/last_resort.h"
#include "platform/test_temp_dir.h"

namespace {

// Runs RigctldProcess against real processes: Hamlib's rigctld, and a slow daemon written in
// Python. ConnectToDaemon retries until Settled reports an open link; AnswerTo then sends a
// request and gathers its answer. The waiting loops are bounded by a count, so a silent daemon
// fails a test instead of hanging it. The daemon's radio port is a com3 link to /dev/null in a
// temporary folder, and the tests that need rigctld or python3 skip themselves without it.
bool RigctldInstalled() { return std::system("command -v rigctld >/dev/null 2>&1") == 0; }

// Carries on a connection in progress for at most a few seconds.
RigctldService::Link Settled(RigctldProcess& rigctld) {
    // LinkState has to be called on every turn, as it is what moves Connecting on; 300 turns of at
    // most 10 ms make about 3 s.
    for (int i = 0; i < 300 && rigctld.LinkState() == RigctldService::Link::Connecting; ++i) rigctld.WaitForInput(10);
    return rigctld.LinkState();
}

// Connects to the daemon once it listens (it takes a moment to start).
bool ConnectToDaemon(RigctldProcess& rigctld) {
    for (int i = 0; i < 100; ++i) {
        // Each try drops the one before it; a refusal is normal until the daemon listens. The
        // pauses alone allow it 100 times 50 ms, 5 s.
        rigctld.Connect("127.0.0.1", rigctld.DaemonPort());
        if (Settled(rigctld) == RigctldService::Link::Open) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// RPRT starts the last line of an answer, so pieces are gathered until it shows, for about 2 s at
// most. No earlier answer may be outstanding, or its RPRT would end the wait.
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
    // StopDaemon leaves the socket as it is; Receive meets the end of the stream and closes the
    // link with a reason.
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
        // Once the link is open LinkState no longer looks at the socket, so it takes Receive to
        // notice the end.
        rigctld.Receive();
    }
    EXPECT_EQ(rigctld.LinkState(), RigctldService::Link::Closed);
    // The socket can close before the process is ready to be reaped, hence a wait of its own.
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
        // This client has started no daemon, so its destructor unkeys and disconnects but leaves
        // the owner's daemon running.
        client.Connect("127.0.0.1", owner.DaemonPort());
        ASSERT_EQ(Settled(client), RigctldService::Link::Open);
        EXPECT_EQ(AnswerTo(client, "+T 1\n"), "set_ptt: 1\nRPRT 0\n");
        EXPECT_EQ(AnswerTo(owner, "+t\n"), "get_ptt:\nPTT: 1\nRPRT 0\n");
    }
    EXPECT_EQ(AnswerTo(owner, "+t\n"), "get_ptt:\nPTT: 0\nRPRT 0\n");
}

TEST(RigctldProcessTest, ANonexistentHostOrARefusedPortIsToldNotWaitedFor) {
    RigctldProcess rigctld;
    // A failed lookup is told by Connect's own text; a refusal gives "" and is told by LinkState
    // and LinkFailure.
    EXPECT_NE(rigctld.Connect("no-such-host.invalid", 4532), "");
    // A loopback port no one listens on: refused at once.
    EXPECT_EQ(rigctld.Connect("127.0.0.1", 1), "");
    EXPECT_EQ(Settled(rigctld), RigctldService::Link::Closed);
    EXPECT_FALSE(rigctld.LinkFailure().empty());
}

// A rigctld of a slow radio: each request takes it 300 ms, and only then is it noted
// in daemon.log as done and answered. A SIGTERM ends it at once, as it ends Hamlib's.
constexpr const char* kSlowDaemon = R"(#!/usr/bin/env python3
import socket, sys, time
port = int([a for a in sys.argv if a.startswith("--port=")][0][7:])
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(1)
client, _ = listener.accept()
log = open("daemon.log", "a", buffering=1)
for line in client.makefile("rb"):
    time.sleep(0.3)
    log.write("done " + line.decode().strip() + "\n")
    client.sendall(b"RPRT 0\n")
)";

// Gives "" for a file that is not there yet, so the log can be polled before its first line.
std::string FileText(const std::string& name) {
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The daemon keldar started ends with keldar: a death while keyed waits until the
// daemon has passed "T 0" on, or the radio would be left transmitting.
TEST(RigctldProcessTest, ADeathWhileKeyedWaitsForTheDaemonToPassTheUnkeyingOn) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    TempWorkingDir folder;
    ASSERT_TRUE(folder.Ok());
    std::filesystem::create_symlink("/dev/null", "com3");
    std::filesystem::create_directory("bin");
    std::ofstream("bin/rigctld") << kSlowDaemon;
    std::filesystem::permissions("bin/rigctld", std::filesystem::perms::owner_all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The test's bin/ comes first, so FoundOnPath meets the slow daemon before an installed
        // rigctld.
        const std::string path = std::filesystem::absolute("bin").string() + ":" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        RigctldProcess rigctld;
        if (!rigctld.StartDaemon(1, 3, 38400).empty() || !ConnectToDaemon(rigctld)) _exit(2);
        if (AnswerTo(rigctld, "+T 1\n") != "RPRT 0\n") _exit(3);
        rigctld.Send("+f\n");  // still with the daemon when the end comes
        // With +f taking 300 ms and T 0 another 300 ms, the daemon needs about 600 ms; if this
        // returned sooner, the parent-death signal would end it before "done T 0" is logged.
        UnkeyKeyedPorts();
        // _exit runs no destructor, so the unkeying can come from UnkeyKeyedPorts alone. The codes
        // 2 and 3 above tell the parent which step failed.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 100 && FileText("daemon.log").find("done T 0") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(FileText("daemon.log"), "done +T 1\ndone +f\ndone T 0\n");
}

TEST(RigctldProcessTest, WithoutRigctldOnThePathItSaysWhichPackageBringsIt) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    RigctldProcess rigctld;
    const std::string why = rigctld.StartDaemon(1, 3, 38400);
    // Put back before the checks, and from a copy, since setenv can make the pointer from getenv
    // stale.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_NE(why.find("libhamlib-utils"), std::string::npos) << why;
    EXPECT_FALSE(rigctld.DaemonRunning());
}

}  // namespace
