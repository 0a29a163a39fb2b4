// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

struct Panel;
struct SaidRecording;

// Speech is a queue: nothing here waits for a recording to end. The sound service
// plays what it is handed back to back; a key cuts what is still to be heard
// (CutSpeech) before it speaks, while the timer's readings queue behind whatever
// is being said, a newer reading replacing an older one of the same meter that is
// still waiting.

// The file of a recording: the folder, the name, and ".wav" unless the name has it.
std::string RecordingPath(const std::string& folder, const std::string& name);
// Queues a recording (at once, unless timer readings wait before it) and returns;
// a later key cuts it (the help text too) like any other speech.
void Say(Panel& p, const std::string& name);
// Says each character of a text as a recording of its own ("1", "4", ...).
void SayCharacters(Panel& p, const std::string& text);
// Says recordings again as they were said the first time.
void SayAgain(Panel& p, const std::vector<SaidRecording>& said);
// Drops from a key's answer what the repeat key should not say again: "nothing"
// is no answer worth repeating.
void KeepWordsWorthRepeating(std::vector<SaidRecording>& answer);
// Drops everything queued or sounding.
void CutSpeech(Panel& p);
// Hands waiting readings to the sound service once what sounds is about to end,
// and lets the device sleep after a few seconds of silence. The loop runs it at
// NextSpeechDeadline.
void FeedSpeech(Panel& p);
// When FeedSpeech must run next; -1 when nothing waits.
long long NextSpeechDeadline(const Panel& p);
// Milliseconds until everything queued has sounded (by the recordings' lengths).
int SpeechLeftMs(Panel& p);
// Waits by the clock until everything queued has sounded (for the finder, whose
// steps follow its words; the panel never waits for them).
void FinishSpeech(Panel& p);

// While one lives, the words said form one reading of the timer (`meter` names
// which): it queues without cutting, and replaces a waiting reading of that meter.
class TimerReading {
public:
    TimerReading(Panel& p, const char* meter);
    ~TimerReading();
    TimerReading(const TimerReading&) = delete;
    TimerReading& operator=(const TimerReading&) = delete;

private:
    Panel& p_;
};
