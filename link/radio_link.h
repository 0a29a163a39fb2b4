// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Keeping the radio's port alive across unplugging, hang-ups and a silent radio.
// While the link is down the panel is as before its first connection: keys say
// "nc", Q quits at once, and the first frequency answer identifies the radio anew.

// Opens the radio's port at start; when it cannot be opened, the polling timer
// tries again every second.
void StartRadioLink(Panel& p);
// Run by the polling timer before each tick's work: notices a lost line, or a
// connected radio silent for 5 s, and while the port is closed reopens it every
// second. A port open for 5 s (at start: 5 s since the start) without a readable answer is told once ("noanswer"
// when nothing came, "unreadable" for bytes that are no answer: another speed, or
// only "?;"). False when this tick has no port to talk to.
bool KeepRadioLink(Panel& p);
// Closes the radio's port after its line was lost (`why` says how), says "nc" and
// writes one line on stderr once per outage, and schedules the reopening.
void LoseRadioLink(Panel& p, const std::string& why);
// A whole answer came from the radio: the radio is heard again.
void NoteRadioAnswer(Panel& p);
