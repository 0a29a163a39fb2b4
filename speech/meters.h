// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Speaks sMeterValue as S-units and dB over S9 and shows it at (750, 45); not
// `spoken`, it only shows it, and asks nothing of the sound or file services.
void SaySMeter(Panel& p, bool spoken = true);
// Speaks swrPeakText as a ratio with one decimal, every reading with "SWR" and "to
// one"; a meter setting of 1 becomes 2. Silent while receiving with the tuner on.
void SaySwr(Panel& p);
// Speaks alcPeak digit by digit ("alc" first when metering has just begun).
void SayAlc(Panel& p, bool labelled = true);
