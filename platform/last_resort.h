// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string_view>

// The last word to a keyed radio when the program is about to die without its
// orderly exit (a crash, an abort, a library calling exit): "TX0;" goes to every
// port on which "TX1" or "TX2" was written later than "TX0". Only what a signal
// handler may do is done then: one write(2) per port.

// Watches the bytes written to the port `fd` for the transmit commands.
void NoteTransmitCommands(int fd, std::string_view bytes);
// Before `bytes` are written: a "TX1" or "TX2" among them makes the port owed
// "TX0;" already, so that dying while the write is under way still unkeys.
void NoteKeyingAhead(int fd, std::string_view bytes);
// What the port `fd` is owed after "TX0;" when the program dies: the settings a
// tune carrier changed (its power and mode), as the carrier's own end puts them
// back; "" owes nothing more. Up to 63 bytes; a longer text owes nothing.
void NoteLastWords(int fd, std::string_view bytes);
// The port `fd` is about to be closed: nothing is owed to it any more.
void ForgetTransmitter(int fd);
// Watches the requests sent to rigctld on the socket `fd`: after a "T 1" it is owed "T 0".
void NoteSocketTransmitRequests(int fd, std::string_view requests);
// What came back from rigctld on the socket `fd`: the answers it no longer owes.
void NoteSocketAnswers(int fd, std::string_view answers);
// Writes "TX0;" to every port that is still keyed, then every port's last words
// (and "T 0" to every rigctld connection that is still keyed, waiting up to 2 s for
// its answer, after those it still owed); safe inside a signal handler.
void UnkeyKeyedPorts();
// On SIGSEGV (a stack overflow too), SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
// SIGSYS and SIGXCPU, and at exit(), UnkeyKeyedPorts runs before the process ends
// as it would have.
void UnkeyAtAbnormalEnd();
// Also runs `action` (which must be safe inside a signal handler) after the
// unkeying at an abnormal end and at exit(): the terminal is given back.
void AlsoAtAbnormalEnd(void (*action)());
