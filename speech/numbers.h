#pragma once

struct Panel;

// Speaks displayFrequency in MHz digit by digit, with its VFO or repeater prefix;
// "nc" when there is none yet. Silent while the next-channel key steps.
void SayFrequency(Panel& p);
// Speaks the mode. Silent while the next-channel key steps.
void SayMode(Panel& p);
// Speaks the filter width: kHz in LSB and USB, Hz in the other modes.
void SayWidth(Panel& p);
// Speaks the transmit power in watts.
void SayPower(Panel& p);
// Speaks the band in metres ("un" for general coverage).
void SayBand(Panel& p);
