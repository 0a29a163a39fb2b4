#pragma once
#include <string>

struct Panel;

// (Re)opens `port` the way the radio port runs: at baudRate, reads returning at
// once, 8 data bits, no parity, 2 stop bits. 1 when it opened, else 0.
int OpenCatPort(Panel& p, int port);
// Sends commandText with its ";" appended (FA turned into FB while VFO B is in use,
// the frequency in as many digits as the radio uses), and traces it. A write
// the port cannot finish loses the link (LoseRadioLink).
void SendCommand(Panel& p);
// Waits as long as the recording "delay" plays, and at least 60 ms.
void Pause(Panel& p);
// Fills replyText with the whole answers the radio has sent so far, never waiting;
// a part answer stays for a later read.
void ReadReply(Panel& p);
// Like ReadReply, but waits until an answer holding `letters`, or "?;", has arrived
// whole, at most 1000 ms between bytes and `replyMs` in all (by default 1275 ms, the
// port's read timeouts for a reply of 255 bytes).
void ReadReplyTo(Panel& p, const std::string& letters, int replyMs = 5 * 255);
// commandText := command; SendCommand; Pause; ReadReplyTo the command's letters.
void QueryRadio(Panel& p, const std::string& command);
// QueryRadio, giving the answer at most `replyMs` to come.
void QueryRadioWithin(Panel& p, const std::string& command, int replyMs);
// commandText := command; SendCommand.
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
