#pragma once
#include <string>

struct Panel;

// Selects the repeater shift of the band, or switches it off (silently when
// shiftSelection is 2).
void ToggleRepeaterShift(Panel& p);
// Sends the tone in toneText to the radio: a CTCSS tone number or a DCS code.
void SetTone(Panel& p);
// The frequency part of a record with the repeater shift: the first 13 characters
// of `record`, the direction and the band's shift as 8 digits.
std::string RepeaterRecordPart(const Panel& p, const std::string& record, int bandIndex);
