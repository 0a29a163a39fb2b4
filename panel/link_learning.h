// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

// What the radio link learns of the radio as it runs: how long the radio takes to
// answer, and which poll queries it leaves unanswered. Kept by link/answer_learning.
struct PollQueryMisses {
    std::string query;     // without its ";"
    int missesInARow = 0;  // unanswered or refused, one after the other
    bool dropped = false;  // the poll no longer asks it
};

struct LinkLearning {
    int answerMs = 0;  // the radio's answer time as lately measured; 0 before any answer
    std::vector<PollQueryMisses> polls;
    // Some poll was answered since the last miss: a radio that answers nothing at
    // all is silent, not refusing a query, and drops none.
    bool answeredSinceMiss = false;
    // The last exchange that ended without its answer: should the answer still come,
    // it tells how slow the radio has become.
    std::string lateLetters;
    long long lateWrittenAtMs = 0;
};
