// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Key F: speaks the frequency and mode (and the tone), or in the extended state the
// repeater input frequency or VFO A. Ignored for two ticks after an entry or band change.
void ReadOutFrequency(Panel& p);
// Key T: starts the radio's tuner or keys a 5 W AM carrier for an external one; the
// second press unkeys and puts power and mode back.
void TuneKey(Panel& p);
// While the tune carrier is keyed: ends it as the second T does ("TX0", power and
// mode put back); otherwise nothing.
void EndTuneCarrier(Panel& p);
// The tuning keys in the idle and width states, and the end of the key chain there:
// "+"/"-", Page Up/Down and the arrows move the frequency (or the FM squelch), then
// the frequency is sent.
void TuneStepAndSend(Panel& p, int key);
// True while the panel has the transmitter keyed (Space, or the tune carrier).
bool TransmitterKeyed(const Panel& p);
// True while another program (through the relay or the network endpoint) has the
// transmitter keyed and has not unkeyed it.
bool KeyedElsewhere(const Panel& p);
// "TX0", and neither the panel nor any other program counts the transmitter as
// keyed. A "TX0" that did not reach the radio is owed (transmitOffOwed) until one does.
void Unkey(Panel& p);
// Another program's "TX0" reached the radio: the panel no longer counts Space's keying.
void ForgetOwnKeying(Panel& p);
// At the way out and before a stop: while the panel or another program keyed the
// radio, or a "TX0" is owed, writes "TX0" straight to the port (reopening it).
// true when it went out whole (or nothing was keyed); else it is owed and tried
// again every half second (RetryTransmitOffWhenDue) a few times; after the last
// failed try the operator hears, and stderr says, that the radio may still be
// transmitting.
bool DeliverTransmitOff(Panel& p);
// Runs the next try of a "TX0" that did not go out, once its deadline has come.
void RetryTransmitOffWhenDue(Panel& p);
// When RetryTransmitOffWhenDue must run; -1 when no try waits.
long long NextTransmitOffDeadline(const Panel& p);
// At the way out, after the loop has ended: waits out the remaining tries. true
// when the "TX0" went out.
bool FinishTransmitOff(Panel& p);
