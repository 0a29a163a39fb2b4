// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "panel/link_learning.h"

struct Panel;

// Learning the radio as the link runs: its answer time gives every exchange its
// deadline, and a poll query it never answers is dropped from the poll. The pure
// functions work on LinkLearning alone; the Panel ones tell the operator's stderr.

// The longest deadline an exchange is given, however slow the radio has been.
constexpr int kLongestLearnedDeadlineMs = 3000;
// Misses in a row after which a poll query is dropped.
constexpr int kPollMissesDropped = 3;

// Takes one measured answer time (from the write to the whole answer): a slower
// answer is taken at once, a quicker one moves the estimate an eighth of the way.
void NoteAnswerTime(LinkLearning& learning, int ms);
// The deadline of an exchange whose own deadline is `floorMs`: twice the measured
// answer time and a margin, never less than its own and never over the longest.
int LearnedDeadlineMs(const LinkLearning& learning, int floorMs);
// Notes how a poll query ended; true when this miss was the one that dropped it.
bool NotePollOutcome(LinkLearning& learning, const std::string& query, bool answered);
bool PollQueryDropped(const LinkLearning& learning, const std::string& query);
// A radio connected again is learnt anew: every query is tried again.
void ForgetLearning(LinkLearning& learning);

// As NotePollOutcome, telling a query once on stderr when it is dropped.
void NotePollAnswer(Panel& p, const std::string& query, bool answered);
