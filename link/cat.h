// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>

#include "link/exchange.h"

struct Panel;

// (Re)opens `port` the way the radio port runs: at baudRate, reads returning at
// once, 8 data bits, no parity, 2 stop bits. 1 when it opened, else 0.
int OpenCatPort(Panel& p, int port);
// The bytes a command goes out as: its ";" appended, FA turned into FB while VFO B
// is in use, the frequency in as many digits as the radio uses.
std::string CommandBytes(const Panel& p, const std::string& command);
// Keeps the radio port quiet for 60 ms after what was sent before: the commands
// sent after it wait, the panel does not.
void Pause(Panel& p);
// Keeps the radio port quiet for `ms` after what was sent before (nothing for 0 or less).
void HoldPort(Panel& p, int ms);
// The exchange of a query: the command with its ";" (FA turned into FB while VFO B
// is in use), waiting for an answer that begins with its letters.
Exchange QueryExchange(Panel& p, const std::string& command);
// What a read brings back: the whole answer with its ";", or "" when the radio
// refused, did not answer in time, or the line went.
using RadioAnswer = std::function<void(Panel&, const std::string& answer)>;
// Asks the radio `command` (as QueryExchange forms it) after the exchanges before
// it, and returns at once: `then` runs on the loop when the answer or its deadline
// (`replyMs` from the write) comes. Never waits. Returns the exchange's id.
long long AskRadio(Panel& p, const std::string& command, RadioAnswer then, int replyMs = kAnswerDeadlineMs);
// Sends a command as CommandBytes forms it, as an exchange that expects no answer:
// at once when the port is free, else after the exchanges before it; "TX0" before
// everything. A write the port cannot finish loses the link.
void SendRadio(Panel& p, const std::string& command);
// Sends frequencyHz as an "FA" command of 9 digits.
void SendFrequency(Panel& p);
// Moves frequencyHz to the next whole kHz (up in USB, down otherwise) and sends it.
void StepToWholeKhz(Panel& p);
// "FA" followed by frequencyHz as 9 digits with leading zeros.
std::string FrequencyCommand(int frequencyHz);

// Reads what the radio port holds now into receivedText, tracing the read as it
// came. Unframed bytes beyond 255 cannot be an answer and are dropped.
void ReceiveFromRadio(Panel& p);
// Takes the first whole answer (up to and with its ";") out of receivedText, without
// the line noise before it; false when none is complete. Answers longer than 255
// characters are skipped; so are unreadable ones, which are counted.
bool TakeAnswer(Panel& p, std::string& answer);
// Counts an answer that could not be read, telling stderr the first time.
void NoteUnreadableAnswer(Panel& p);
