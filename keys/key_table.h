// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// The rows of the key table, each handling currentKey in its place of the chain.
// Those that return bool return true when the key's handling ends there.

// State 14: A steps the AGC, S swaps the VFOs, any other key but M, F, X leaves it.
bool ExtendedCommandRows(Panel& p);
// F9: the monitor on or off; the chain goes on.
void MonitorRow(Panel& p);
// Any key but up and down ends microphone-gain metering; F11 ends there too.
bool EndMicGainMetering(Panel& p);
// Everything after the keypad rewrite, in the order of the key table.
void RunKeyTable(Panel& p);
