// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answer_learning.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/problems.h"

namespace {

// Room for the answer's own jitter and the loop's wake-up on top of twice its time.
constexpr int kDeadlineMarginMs = 50;
// Divisor for a falling estimate. With 250 ms learned and an answer after 10 ms, the estimate
// drops by 240 / 8 = 30 to 220.
constexpr int kFallingShare = 8;

// Finds the query's record, or adds one with no misses. NotePollOutcome uses the reference at
// once, before another record can be added.
PollQueryMisses& RecordOf(LinkLearning& learning, const std::string& query) {
    auto found = std::find_if(learning.polls.begin(), learning.polls.end(),
                              [&](const PollQueryMisses& m) { return m.query == query; });
    if (found != learning.polls.end()) return *found;
    learning.polls.push_back({query, 0, false});
    return learning.polls.back();
}

}  // namespace

void NoteAnswerTime(LinkLearning& learning, int ms) {
    ms = std::max(0, ms);
    if (ms >= learning.answerMs) {
        learning.answerMs = ms;
        return;
    }
    // Rounded up, so the estimate falls by at least 1 ms and does reach the quicker time. Plain
    // division would stop up to 7 ms above it.
    learning.answerMs -= (learning.answerMs - ms + kFallingShare - 1) / kFallingShare;
}

int LearnedDeadlineMs(const LinkLearning& learning, int floorMs) {
    // An estimate of 0 means nothing has been measured yet, so the margin is not applied either.
    if (learning.answerMs <= 0) return floorMs;
    const int learned = std::min(kLongestLearnedDeadlineMs, 2 * learning.answerMs + kDeadlineMarginMs);
    return std::max(floorMs, learned);
}

// The frequency is what the poll is for, and its silence is how a lost radio is found.
bool MayBeDropped(const std::string& query) { return query.rfind("FA", 0) != 0 && query.rfind("FB", 0) != 0; }

bool NotePollOutcome(LinkLearning& learning, const std::string& query, bool answered) {
    PollQueryMisses& record = RecordOf(learning, query);
    if (answered) {
        record.missesInARow = 0;
        learning.answeredSinceMiss = true;
        return false;
    }
    // A miss counts only if some query was answered since the miss before it; otherwise the whole
    // radio may be silent. The flag is read before it is cleared, so of two misses with no answer
    // between them only the first can count.
    const bool radioAnswering = learning.answeredSinceMiss;
    learning.answeredSinceMiss = false;
    if (record.dropped || !radioAnswering || !MayBeDropped(query)) return false;
    // The mark stays until ForgetLearning, so the true result comes once per query.
    record.dropped = ++record.missesInARow >= kPollMissesDropped;
    return record.dropped;
}

bool PollQueryDropped(const LinkLearning& learning, const std::string& query) {
    return std::any_of(learning.polls.begin(), learning.polls.end(),
                       [&](const PollQueryMisses& m) { return m.query == query && m.dropped; });
}

void ForgetLearning(LinkLearning& learning) { learning = LinkLearning{}; }

void NotePollAnswer(Panel& p, const std::string& query, bool answered) {
    if (!NotePollOutcome(p.link.linkLearning, query, answered)) return;
    ReportProblem(p, "the radio left \"" + query + ";\" unanswered " + std::to_string(kPollMissesDropped) +
                         " times in a row; the poll no longer asks it until the radio connects again");
}
