#pragma once

struct Panel;

// Sends txPower as "PC" and three digits.
void SendTxPower(Panel& p);
// Holds widthSetting within the mode's limits, remembers it for the mode, says
// "max"/"min" at the limits unless widthWordsMuted, and sends "SH0" and two digits.
void SendWidth(Panel& p);
