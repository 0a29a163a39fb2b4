// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/network_tcp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// A program's end of a connection to the loopback address.
int ConnectTo(int port) {
    // Left blocking, unlike the network's own sockets, so that a read in a test waits for the
    // answer.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
    // The kernel completes the connection into the listen queue, so this returns before Accept is
    // called and one thread can play both ends.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    return fd;
}

// Polls a non-blocking call until it gives something, for at most a second.
template <typename Call>
auto Eventually(Call call) {
    for (int i = 0; i < 100; ++i) {
        auto result = call();
        // A value-initialised result, such as 0, false or an empty string, counts as nothing yet.
        if (result != decltype(result){}) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last try after the hundred; its result is returned even if it is still empty.
    return call();
}

TEST(TcpNetwork, ClientsConnectSendReceiveAndGo) {
    TcpNetwork network;
    // The system picks a free port, so the test does not depend on a fixed one being unused.
    ASSERT_EQ(network.Listen("127.0.0.1", 0), "");
    ASSERT_GT(network.ListeningPort(), 0);
    const int program = ConnectTo(network.ListeningPort());
    const int id = Eventually([&] { return network.Accept(); });
    ASSERT_GT(id, 0);
    // The one waiting connection has been taken, so a second look returns 0 at once.
    EXPECT_EQ(network.Accept(), 0);
    EXPECT_EQ(network.Receive(id, 100), "");  // nothing sent yet, and no waiting
    ASSERT_EQ(write(program, "f\n", 2), 2);
    EXPECT_EQ(Eventually([&] { return network.Receive(id, 100); }), "f\n");
    EXPECT_TRUE(network.Send(id, "7074000\n"));
    char answer[16] = {};
    // Seven digits and the newline make 8 bytes; the zeros left in the buffer end the string for
    // the next check.
    EXPECT_EQ(read(program, answer, sizeof answer), 8);
    EXPECT_STREQ(answer, "7074000\n");
    EXPECT_FALSE(network.Gone(id));
    close(program);
    // It is Receive that meets the end of the stream and marks the client, so it is called before
    // Gone in each poll.
    EXPECT_TRUE(Eventually([&] { return network.Receive(id, 100).empty() && network.Gone(id); }));
    network.Close(id);
    network.Close(id);  // already closed: left alone
}

TEST(TcpNetwork, PortInUseAndForeignAddressAreRefusedWithTheirReason) {
    TcpNetwork first;
    ASSERT_EQ(first.Listen("127.0.0.1", 0), "");
    TcpNetwork second;
    // SO_REUSEADDR does not let a second socket bind a port that another one is listening on, so
    // this is refused on Linux.
    EXPECT_EQ(second.Listen("127.0.0.1", first.ListeningPort()), "the port is already in use by another program");
    TcpNetwork foreign;
    EXPECT_EQ(foreign.Listen("192.0.2.1", 0), "the address is not one of this computer's");
    EXPECT_EQ(foreign.ListeningPort(), 0);
}

TEST(TcpNetwork, ClientThatNeverReadsIsReportedOnceItsBacklogIsFull) {
    TcpNetwork network;
    ASSERT_EQ(network.Listen("127.0.0.1", 0), "");
    const int program = ConnectTo(network.ListeningPort());
    const int id = Eventually([&] { return network.Accept(); });
    const std::string block(64 * 1024, 'x');
    bool keeping = true;
    // Blocks first fill the socket buffers and then the backlog. Four whole blocks kept back are
    // exactly 262144 bytes and still pass, so it takes more than that to stop the loop; the cap of
    // 1000 keeps a failing test from running on.
    int blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    while (keeping && blocks < 1000) keeping = network.Send(id, block), ++blocks;
    EXPECT_FALSE(keeping);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));  // never waited for the reader
    close(program);
}

// The loop's wait tells which sockets are readable: the others are not asked.
TEST(TcpNetwork, ASocketTheLastWaitFoundQuietIsNotAsked) {
    TcpNetwork network;
    ASSERT_EQ(network.Listen("127.0.0.1", 0), "");
    bool readable = false;
    // The flag is captured by reference, so changing it later changes the answer for the listener
    // and the client alike.
    network.ReceiveWhen([&readable](int) { return readable; });
    const int program = ConnectTo(network.ListeningPort());
    // Gives the connection time to reach the listen queue, so that the 0 below comes from the
    // callback and not from timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(network.Accept(), 0);  // the connection waits for the next wait to see it
    readable = true;
    const int id = Eventually([&] { return network.Accept(); });
    ASSERT_GT(id, 0);
    ASSERT_EQ(write(program, "f\n", 2), 2);
    // Gives the two bytes time to arrive, so that the empty result below is due to the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    readable = false;
    EXPECT_EQ(network.Receive(id, 100), "");
    readable = true;
    // The bytes waited in the socket: a look that was held back loses nothing.
    EXPECT_EQ(network.Receive(id, 100), "f\n");
    close(program);
}

}  // namespace
