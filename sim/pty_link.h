// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace sim {

// The simulated radio's end of a pseudo-terminal. It keeps a descriptor of the client's end
// open itself, so that a client closing the port never leaves the master hung up, and it
// watches the client's end to know when a client is connected: when the last client closes,
// it drops what the client left unread and clears the exclusive mode a client may have set,
// as a real serial port does on its last close.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    // Creates the pair in raw mode; false with error set when the system refuses.
    bool Open(std::string& error);
    int master() const { return master_; }
    // Descriptor that becomes readable when a client opens or closes the port; -1 when not watched.
    int watch() const { return watch_; }
    const std::string& clientPath() const { return clientPath_; }
    // Reads the open and close events of clients; call when watch() is readable.
    void TakeClientEvents();
    // Whether a client holds the port open (always true when clients cannot be watched).
    bool clientConnected() const { return watch_ < 0 || clients_ > 0; }
    // Stops (or lets go again) the bytes the client writes, as a radio whose input
    // buffer is full: the client's writes wait. False when the system refuses.
    bool HoldClientOutput(bool hold);
    // The line speed the client set on its end, in bits per second; 0 when unknown.
    int ClientSpeed() const;

private:
    void OnLastClientClosed();

    int master_ = -1;
    int ownClientEnd_ = -1;
    int watch_ = -1;
    int clients_ = 0;
    std::string clientPath_;
};

// Points the symbolic link at target, replacing an older symbolic link of that name;
// false with error set when the name is taken by something else or cannot be written.
bool PlaceLink(const std::string& link, const std::string& target, std::string& error);
// Removes the link if it still points at target.
void RemoveLink(const std::string& link, const std::string& target);

}  // namespace sim
