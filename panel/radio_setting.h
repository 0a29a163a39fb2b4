// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// What carries the panel's commands to the radio, from keldar.cfg's "radio=" line.
enum class RadioTransport {
    Cat,      // the Yaesu CAT link on the port and speed of lines 1 and 2
    Hamlib,   // a rigctld keldar starts for a Hamlib model on that port and speed
    Rigctld,  // a rigctld already running, here or at a remote station
};

struct RadioSetting {
    RadioTransport transport = RadioTransport::Cat;
    int hamlibModel = 0;   // Hamlib's model number (Hamlib)
    std::string host;      // where rigctld listens (Rigctld)
    int port = 0;          // its TCP port (Rigctld)
    std::string problem;   // why a line was not read; the CAT link is used then
};

// Reads "radio=cat", "radio=hamlib:MODEL" or "radio=rigctld:HOST:PORT" (the word
// and "=" may be missing from `value`); an empty value is the CAT link. The model
// is digits only and the host a name or an IPv4 address, so neither can carry
// anything into the daemon's command line.
RadioSetting ReadRadioSetting(const std::string& value);
