// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/key_reads.h"

#include <utility>
#include <vector>

#include "panel/panel.h"
#include "link/exchange.h"
#include "speech/say.h"

namespace {

// The continuation's words are the rest of its key's answer: added to it when the
// key said something before the read, else the key's whole answer. A key that
// in the end said nothing says so, as a key that does nothing.
void GoOnWithKeyAnswer(Panel& p, KeyTurn turn, const RadioAnswer& then, const std::string& answer) {
    p.keys.keyAnswer.clear();
    p.keys.keyBeingAnswered = true;
    p.keys.keyReadAsked = false;
    then(p, answer);
    p.keys.keyBeingAnswered = false;
    KeepWordsWorthRepeating(p.keys.keyAnswer);
    const bool keySaidSomething = p.keys.lastAnswerTurn == turn;
    if (keySaidSomething) {
        p.keys.lastAnswer.insert(p.keys.lastAnswer.end(), p.keys.keyAnswer.begin(), p.keys.keyAnswer.end());
    } else if (!p.keys.keyAnswer.empty()) {
        p.keys.lastAnswer = std::move(p.keys.keyAnswer);
        p.keys.lastAnswerTurn = turn;
    } else if (!p.keys.keyReadAsked) {
        Say(p, "nothing");
    }
    p.keys.keyAnswer.clear();
}

}  // namespace

void AskRadioForKey(Panel& p, const std::string& command, RadioAnswer then, int replyMs) {
    if (!p.keys.keyBeingAnswered) {
        AskRadio(p, command, std::move(then), replyMs);
        return;
    }
    const KeyTurn turn = p.keys.keyTurn;
    const long long id = AskRadio(
        p, command,
        [turn, then = std::move(then)](Panel& panel, const std::string& answer) {
            if (panel.keys.keyTurn != turn) return;  // a later key has taken over
            GoOnWithKeyAnswer(panel, turn, then, answer);
        },
        replyMs);
    // The key cannot be carried out (a read, or a command before it, the radio lacks):
    // "na" is all it says, and nothing comes after it.
    if (p.keys.commandNotCarried) return AbandonExchange(p, id);
    p.keys.keyReadAsked = true;
    p.keys.keyReads.push_back(id);
}

void AbandonKeyReads(Panel& p) {
    for (long long id : std::exchange(p.keys.keyReads, {})) AbandonExchange(p, id);
}
