// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The finder's console for tests: records what was shown, types scripted keys.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "finder/console.h"

class FakeConsole : public Console {
public:
    std::string printed;                 // every text printed, in order
    std::vector<std::string> complaints; // every line meant for stderr
    std::deque<int> keys;                // handed out one per TakeKey, then 0
    int keyChecks = 0;                   // how often the keyboard was looked at
    // Called at each TakeKey before a key is taken, for tests that type "while it runs".
    std::function<void(FakeConsole&)> onTakeKey;

    void Print(const std::string& text) override { printed += text; }
    int TakeKey() override;
    void Complain(const std::string& line) override { complaints.push_back(line); }
};
