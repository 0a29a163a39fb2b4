// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;
struct RadioModel;

// Holds widthSetting within the limits of the mode (LSB/USB 9-21, CW 1-12).
void HoldWidthInMode(Panel& p);
// Sends txPower as "PC" and three digits.
void SendTxPower(Panel& p);
// Holds widthSetting within the mode's limits, remembers it for the mode, says
// "max"/"min" at the limits unless widthWordsMuted, and sends "SH0" and two digits.
void SendWidth(Panel& p);
// The RF gain key's step on this radio: 20 in a range of 255, scaled to its range.
int RfGainStep(const RadioModel& model);
// Sends rfGain.
void SendRfGain(Panel& p);
// Sends keyerSpeed.
void SendKeyerSpeed(Panel& p);
// Sends micGain.
void SendMicGain(Panel& p);
// Says keyerSpeed in words.
void SayKeyerSpeed(Panel& p);
// Says a level (gain, function level, squelch) as the radio holds it: its digits.
void SayLevelValue(Panel& p, int value);
// Says contourFrequency and "hz".
void SayContourFrequency(Panel& p);
// Says the level of lastFunction that the arrows change in the function-level state;
// nothing when no function was used.
void SayFunctionLevel(Panel& p);
// The up arrow: raises whatever inputState (and lastFunction in the function-level state)
// selects; in the idle state it moves frequencyHz up a tuning step (1 kHz, 500 Hz in CW) for the
// key chain to send and say, as the other tuning keys do.
void LevelUp(Panel& p);
// The down arrow: lowers whatever inputState selects, as LevelUp raises it.
void LevelDown(Panel& p);
