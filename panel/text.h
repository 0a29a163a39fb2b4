// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>

// Reads a number as the panel reads every number: leading blanks and tabs skipped,
// an optional "-", digits, an optional "." and digits; stops at anything else;
// no digits give 0.
double NumberOf(std::string_view text);
// NumberOf rounded to the nearest whole number (halves away from zero), held
// within the range of an int.
int WholeNumberOf(std::string_view text);

// Characters from 1-based position `start`, at most `count` of them (a negative
// count: to the end); what lies
// beyond the end of the text is simply missing.
std::string Mid(std::string_view text, int start, int count = -1);
// The last `count` characters (all of them when the text is shorter).
std::string Right(std::string_view text, int count);
// 1-based position of the first `needle` in `text`, 0 when absent.
int Find(std::string_view text, std::string_view needle);
// Decimal digits of value with leading zeros to `width` (a negative value counts as 0).
std::string ZeroPadded(int value, int width);
// true when text begins with prefix.
bool StartsWith(std::string_view text, std::string_view prefix);
// The `count` characters after the first `letters` in `text`; "" when absent.
std::string AnswerAfterLetters(std::string_view text, std::string_view letters, int count);
// true when text is not empty and holds decimal digits only.
bool IsAllDigits(std::string_view text);
// The text with every byte a reader could mistake or not see shown as an escape:
// control characters (CR, LF, ESC, NUL ...) and bytes outside ASCII as "\xHH", a
// backslash as "\\". What outside programs send reaches a file or a terminal so,
// and cannot start a line of its own or move the cursor.
std::string VisibleText(std::string_view text);
