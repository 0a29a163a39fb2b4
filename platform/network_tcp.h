// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link/network.h"

// The network endpoint's clients on TCP sockets: non-blocking, no Nagle delay, and
// a bounded backlog of answers for each client that is slow to read.
class TcpNetwork : public NetworkService {
public:
    static constexpr std::size_t kBacklogLimit = 256 * 1024;

    TcpNetwork() = default;
    ~TcpNetwork() override;
    TcpNetwork(const TcpNetwork&) = delete;
    TcpNetwork& operator=(const TcpNetwork&) = delete;

    std::string Listen(const std::string& address, int port) override;
    int Accept() override;
    std::string Receive(int client, std::size_t maxBytes) override;
    bool Gone(int client) override;
    bool Send(int client, const std::string& bytes) override;
    // The sockets a loop waits on: the listener and every client's.
    std::vector<int> Descriptors() const;
    void Close(int client) override;

    // Accepts and receives only when this says the socket may have something (the
    // loop's last wait found it readable): no failed call at every look. Unset, always.
    void ReceiveWhen(std::function<bool(int fd)> mayHaveInput) { mayHaveInput_ = std::move(mayHaveInput); }

    // The port listened on (the one the system chose when asked for port 0); 0 when not listening.
    int ListeningPort() const { return port_; }

private:
    struct Connection {
        int fd = -1;
        std::string backlog;  // answers the client has not taken yet
        bool gone = false;
    };
    Connection* Find(int client);
    bool Flush(Connection& c);

    int listener_ = -1;
    int port_ = 0;
    int nextId_ = 1;
    std::map<int, Connection> connections_;
    std::function<bool(int fd)> mayHaveInput_;
    bool MayHaveInput(int fd) const { return !mayHaveInput_ || mayHaveInput_(fd); }
};
