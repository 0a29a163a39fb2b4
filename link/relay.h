// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Opens the relay port at the end of identification: a comN entry of the current
// folder is opened like the radio port; without one a pseudo-terminal is made and
// comN links to its other side, for the other program. The radio's own port is
// never taken as the relay. 1 when the relay port is open, else 0.
// A reconnection of the radio leaves a relay port that is open and not lost as it is.
int OpenRelayPort(Panel& p);
// Opens the relay's device anew (the comN entry, or a pseudo-terminal); 1 when open.
int OpenRelayDevice(Panel& p);
// Forwards the commands another program wrote to the relay port to the radio, in
// order and unchanged, and writes the radio's answers back. A frequency answer
// also updates the display, a mode setting the panel's mode (the radio already
// has it, so the panel sends nothing of its own). Runs when the relay port has
// input and on the timer's ticks that await no poll answer; does nothing without
// a relay port.
void ServiceRelay(Panel& p);
// Shows a mode another program set on the radio (its mode code, the character
// after "MD0"); the radio has it already, so nothing is sent.
void ShowModeChosenElsewhere(Panel& p, char radioCode);
// Sends "TX0" when the other program keyed the transmitter through the relay and
// has not unkeyed it (the panel is about to let go of the radio, or the program
// closed its port), and says "tx off".
void UnkeyRelayedTransmit(Panel& p);
