// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Switches the preamp on (stage 2 when preampLevel is 2 or more) or off, says so,
// sends it and shows the status list.
void SetPreamp(Panel& p, bool on);
// Switches the preamp over, as SetPreamp does.
void TogglePreamp(Panel& p);
// F2: switches the attenuator over; "na" above 6 m.
void ToggleAttenuator(Panel& p);
// F3: switches the noise blanker over and reads its level back when on.
void ToggleNoiseBlanker(Panel& p);
// F4: switches noise reduction over and reads its level back when on.
void ToggleNoiseReduction(Panel& p);
// F7: switches the speech processor over (LSB and USB only).
void ToggleProcessor(Panel& p);
// F8 in CW: switches break-in over.
void ToggleBreakIn(Panel& p);
// F8 outside CW: switches VOX over.
void ToggleVox(Panel& p);
