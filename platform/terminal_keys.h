// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns the bytes a terminal sends for keys into the panel's virtual-key codes.
// It knows the xterm, Linux console, rxvt and tmux forms of the function keys,
// the arrows, Home, End, Page Up and Page Down (modifiers in them are dropped),
// the keypad in application mode, and the plain characters. A terminal sends no
// key on its own for Ctrl, Shift or Alt, and nothing when a key is released:
// Ctrl with a letter (or Ctrl-Space) stands for Ctrl alone; Ctrl-C, Ctrl-Z and
// Ctrl-\ stay the terminal's signals.
//
// Escape is both a key and the start of a sequence: an Escape not followed by
// the rest of a sequence within kEscapeWaitMs is the Escape key, so that a
// sequence cut across two reads (a slow line) still counts as one key.
class TerminalKeys {
public:
    static constexpr long long kEscapeWaitMs = 50;

    // The keys the bytes complete, in order; bytes of an unfinished sequence wait.
    std::vector<int> Feed(std::string_view bytes, long long nowMs);
    // An unfinished sequence whose wait has run out by nowMs: a lone Escape is the
    // Escape key, anything longer is dropped.
    std::vector<int> Expire(long long nowMs);
    // When Expire has something to decide; nothing while no sequence is unfinished.
    std::optional<long long> Deadline() const;

private:
    std::vector<int> Decode(long long nowMs);

    std::string pending_;  // bytes of a sequence not yet complete
    long long pendingSinceMs_ = 0;
    bool afterCarriageReturn_ = false;
    bool inRunaway_ = false;  // skipping what is left of a sequence too long to know  // a line feed right after CR is the same Enter
};
