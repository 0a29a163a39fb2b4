// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio reads a key needs to finish its answer. The key's handler asks and
// returns; what it does with the answer runs on the loop when the answer (or its
// deadline) comes, as part of that key's answer: its words join what the repeat
// key says again. A key pressed in between (Escape too) supersedes it: the
// continuation of the earlier key then does nothing at all.
#include <string>

#include "link/cat.h"
#include "link/exchange.h"

struct Panel;

// AskRadio for the key being answered. Outside a key's answer (start-up, the
// timer) it is AskRadio itself.
void AskRadioForKey(Panel& p, const std::string& command, RadioAnswer then, int replyMs = kAnswerDeadlineMs);
// A later key has come: the reads of the keys before it are abandoned, so that
// the radio port does not wait for answers nobody will use.
void AbandonKeyReads(Panel& p);
