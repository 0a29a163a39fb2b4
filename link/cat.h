#pragma once
#include <string>

struct Panel;

// (Re)opens `port` the way the radio port runs: at baudRate, reads returning at
// once, 8 data bits, no parity, 2 stop bits. A failure is not reported.
void OpenCatPort(Panel& p, int port);
// Sends commandText with its ";" appended (FA turned into FB while VFO B is in use,
// the frequency cut to 8 digits for radios that take 8), and traces it.
void SendCommand(Panel& p);
// Waits as long as the recording "delay" plays.
void Pause(Panel& p);
// Fills replyText with the bytes waiting on the radio port (at most 255), never waiting.
void ReadReply(Panel& p);
// commandText := command; SendCommand; Pause; ReadReply.
void QueryRadio(Panel& p, const std::string& command);
// commandText := command; SendCommand.
void SendRadio(Panel& p, const std::string& command);
// Sends frequencyHz as an "FA" command of 9 digits.
void SendFrequency(Panel& p);
// Moves frequencyHz to the next whole kHz (up in USB, down otherwise) and sends it.
void StepToWholeKhz(Panel& p);
// "FA" followed by frequencyHz as 9 digits with leading zeros.
std::string FrequencyCommand(int frequencyHz);
