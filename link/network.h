// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <string>

// TCP clients of the panel's network endpoint. Nothing here waits: a client that
// sends nothing, or stops reading, holds back no one.
class NetworkService {
public:
    virtual ~NetworkService() = default;

    // Listens on an IPv4 address ("127.0.0.1", "0.0.0.0", ...) and port; "" once
    // listening, else why it cannot (the port is in use, the address is not this machine's).
    virtual std::string Listen(const std::string& address, int port) = 0;
    // A client that has connected since the last call, as a number above 0; 0 when none.
    virtual int Accept() = 0;
    // Up to maxBytes of what the client has sent; "" when nothing has come.
    virtual std::string Receive(int client, std::size_t maxBytes) = 0;
    // Whether the client has gone (closed its end, or its connection failed) and
    // all it sent before has been received.
    virtual bool Gone(int client) = 0;
    // Sends what the client will take now and keeps the rest for later calls, up
    // to a bound; false when the client has fallen that far behind.
    virtual bool Send(int client, const std::string& bytes) = 0;
    // Ends the connection; a number not in use is left alone.
    virtual void Close(int client) = 0;
};
