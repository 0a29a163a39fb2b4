#pragma once
#include <string>
#include <vector>

struct Panel;
struct SaidRecording;

// The file of a recording: the folder, the name, and ".wav" unless the name has it.
std::string RecordingPath(const std::string& folder, const std::string& name);
// Plays a recording and returns when it has ended (at once when it is missing);
// while `speechMuted` is 1 it returns at once without asking the sound service.
void Say(Panel& p, const std::string& name);
// Starts a recording and returns at once; the next recording cuts it off.
void SayAsync(Panel& p, const std::string& name);
// Says each character of a text as a recording of its own ("1", "4", ...).
void SayCharacters(Panel& p, const std::string& text);
// Says recordings again as they were said the first time.
void SayAgain(Panel& p, const std::vector<SaidRecording>& said);
