// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Reading the radio's answers as they come off the line: whatever count of
// frequency digits the radio uses, and with the bytes that belong to no answer
// (NULs, line noise) left out.

// A frequency answer: which VFO, the frequency, and how many digits carried it.
struct FrequencyAnswer {
    char vfo = 'A';
    long long hz = 0;
    int digits = 0;
};

// The frequency answer that `answer` ends with ("FA" or "FB", digits, ";"), whatever
// came before its letters and however many leading zeros it has; nothing when it
// ends with none, or its value has more than 11 digits.
std::optional<FrequencyAnswer> ReadFrequencyAnswer(std::string_view answer);
// `frame` (bytes up to and with a ";") without what came before its answer: every
// byte before the first capital letter or "?".
std::string WithoutLineNoise(std::string_view frame);
// True when `answer` reads as one: "?;", or a capital letter, then printable
// characters, then ";". A frequency answer must carry a frequency above 0.
bool IsReadableAnswer(std::string_view answer);
// The frequency command "FA"/"FB" + digits + ";" with its digits fitted to `digits`
// (leading zeros added or taken off); a frequency too large for them, and any
// other command, as it is.
std::string WithFrequencyDigits(std::string_view command, int digits);
// The answer in the 9 digits the panel reads: "FA014074000;".
std::string NineDigitAnswer(const FrequencyAnswer& answer);
