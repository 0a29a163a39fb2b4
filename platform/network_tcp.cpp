// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/network_tcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <vector>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Serves TCP clients without blocking: the listener hands out sockets, and each accepted one is
// kept under an id that the other calls take. Send queues an answer and pushes out what the socket
// will take; what is left over is tried again at the next Send or Receive for that client. A
// connection that ends or fails is marked gone, but its descriptor stays open until Close or the
// destructor. Listen must have succeeded before Accept can return a client.
std::string ErrorText(int error) {
    if (error == EADDRINUSE) return "the port is already in use by another program";
    if (error == EADDRNOTAVAIL) return "the address is not one of this computer's";
    if (error == EACCES) return "ports below 1024 need root; choose a higher port";
    return std::strerror(error);
}

}  // namespace

TcpNetwork::~TcpNetwork() {
    for (auto& [id, c] : connections_) close(c.fd);
    if (listener_ >= 0) close(listener_);
}

std::string TcpNetwork::Listen(const std::string& address, int port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) return "\"" + address + "\" is not an IPv4 address";
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return ErrorText(errno);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // a restart need not wait for old connections
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(fd, 16) != 0) {
        // close may change errno, so the reason is saved first.
        const int error = errno;
        close(fd);
        return ErrorText(error);
    }
    // With port 0 the system chooses, so the real port is read back from the socket.
    socklen_t length = sizeof where;
    getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    // The members are set after bind and listen have succeeded, so a refused call leaves
    // ListeningPort as it was.
    listener_ = fd;
    port_ = ntohs(where.sin_port);
    return "";
}

int TcpNetwork::Accept() {
    if (listener_ < 0 || !MayHaveInput(listener_)) return 0;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return 0;  // none waiting (or it left before it was taken)
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);  // answers are small and awaited
    // Ids count up from 1, so 0 is free to mean no client, and a closed client's id does not pass
    // to the next one.
    const int id = nextId_++;
    connections_[id].fd = fd;
    return id;
}

TcpNetwork::Connection* TcpNetwork::Find(int client) {
    auto found = connections_.find(client);
    return found == connections_.end() ? nullptr : &found->second;
}

std::string TcpNetwork::Receive(int client, std::size_t maxBytes) {
    Connection* c = Find(client);
    if (!c || c->gone || maxBytes == 0) return "";
    Flush(*c);  // a client that reads again takes its backlog
    if (!MayHaveInput(c->fd)) return "";
    std::string bytes(maxBytes, '\0');
    const ssize_t n = recv(c->fd, bytes.data(), maxBytes, 0);
    if (n > 0) {
        bytes.resize(static_cast<std::size_t>(n));
        return bytes;
    }
    // Zero bytes means the other end has finished sending; of the errors, these three leave the
    // connection usable.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c->gone = true;
    return "";
}

bool TcpNetwork::Gone(int client) {
    Connection* c = Find(client);
    return !c || c->gone;
}

bool TcpNetwork::Flush(Connection& c) {
    while (!c.backlog.empty()) {
        // MSG_NOSIGNAL makes a write to a closed connection fail with an error; without it SIGPIPE
        // would by default end the program.
        const ssize_t n = send(c.fd, c.backlog.data(), c.backlog.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // send may take a part: if 600 of 1000 bytes go out, the last 400 stay queued in their
            // order.
            c.backlog.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        c.gone = true;
        c.backlog.clear();
        return true;
    }
    return true;
}

bool TcpNetwork::Send(int client, const std::string& bytes) {
    Connection* c = Find(client);
    if (!c || c->gone) return true;  // nothing to hold back: Gone tells the rest
    // New bytes go behind the backlog, so answers keep their order while older ones still wait.
    c->backlog += bytes;
    Flush(*c);
    // The limit is tested after sending: a backlog of exactly 262144 bytes still gives true, one
    // byte more gives false. The bytes stay queued either way.
    return c->backlog.size() <= kBacklogLimit;
}

std::vector<int> TcpNetwork::Descriptors() const {
    std::vector<int> descriptors;
    if (listener_ >= 0) descriptors.push_back(listener_);
    // A gone client is left out, since a socket at its end of stream stays readable and would wake
    // the loop again and again.
    for (const auto& [id, c] : connections_)
        if (!c.gone) descriptors.push_back(c.fd);
    return descriptors;
}

void TcpNetwork::Close(int client) {
    Connection* c = Find(client);
    if (!c) return;
    close(c->fd);
    connections_.erase(client);
}
