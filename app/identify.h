// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// The first frequency answer (nine digits) starts identification and returns: its
// steps, each run by the answer to the query before it, identify the radio and
// bring it and the panel into a known state (menu shifts, start frequency, FM
// shift and tone, receiver functions, power, tuner, read-back of the tracked
// states, status list, the relay port). The last step speaks frequency, mode,
// preamp and "connected" and makes the link Connected. A lost line or a silent
// radio ends it; the next first answer starts it again.
void ConnectRadio(Panel& p, const std::string& answer);
// Ends an identification under way (the way out): its later steps do nothing.
void EndIdentification(Panel& p);
