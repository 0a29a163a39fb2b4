// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Identifies the radio and brings it and the panel into a known state: menu
// shifts, start frequency, FM shift and tone, receiver functions, power, tuner,
// read-back of the tracked states, status list and the relay port.
void IdentifyRadio(Panel& p);
// The first frequency answer: identifies the radio, speaks frequency, mode and
// preamp and "connected", and marks the panel connected.
void ConnectRadio(Panel& p);
