// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Whether a CAT command (without its ";") reads a value rather than sets one: its
// two letters followed by no more than the read form's own parameters ("FA",
// "MD0", "RM5", "CN00", "EX031" for a radio whose menu numbers have 3 digits).
// A command of letters only is always a query.
bool IsQueryForm(const std::string& command, int menuNumberLength);
