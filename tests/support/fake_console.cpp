// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fake_console.h"

// Runs the hook before the empty check, so a key it adds can be returned at once.
int FakeConsole::TakeKey() {
    ++keyChecks;
    if (onTakeKey) onTakeKey(*this);
    if (keys.empty()) return 0;
    int key = keys.front();
    keys.pop_front();
    return key;
}
