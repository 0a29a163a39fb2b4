// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/key_reads.h"

#include <utility>
#include <vector>

#include "panel/panel.h"
#include "link/exchange.h"
#include "speech/say.h"

namespace {

bool IsNoAnswerWord(const SaidRecording& r) { return r.name == "delay" || r.name == "nothing"; }

// The continuation's words are the rest of its key's answer: added to it when the
// key said something before the read, else the key's whole answer. A key that
// in the end said nothing says so, as a key that does nothing.
void GoOnWithKeyAnswer(Panel& p, KeyTurn turn, const RadioAnswer& then, const std::string& answer) {
    p.keyAnswer.clear();
    p.keyBeingAnswered = true;
    p.keyReadAsked = false;
    then(p, answer);
    p.keyBeingAnswered = false;
    std::erase_if(p.keyAnswer, IsNoAnswerWord);
    const bool keySaidSomething = p.lastAnswerTurn == turn;
    if (keySaidSomething) {
        p.lastAnswer.insert(p.lastAnswer.end(), p.keyAnswer.begin(), p.keyAnswer.end());
    } else if (!p.keyAnswer.empty()) {
        p.lastAnswer = std::move(p.keyAnswer);
        p.lastAnswerTurn = turn;
    } else if (!p.keyReadAsked) {
        Say(p, "nothing");
    }
    p.keyAnswer.clear();
}

}  // namespace

void AskRadioForKey(Panel& p, const std::string& command, RadioAnswer then, int replyMs) {
    if (!p.keyBeingAnswered) {
        AskRadio(p, command, std::move(then), replyMs);
        return;
    }
    p.keyReadAsked = true;
    const KeyTurn turn = p.keyTurn;
    const long long id = AskRadio(
        p, command,
        [turn, then = std::move(then)](Panel& panel, const std::string& answer) {
            if (panel.keyTurn != turn) return;  // a later key has taken over
            GoOnWithKeyAnswer(panel, turn, then, answer);
        },
        replyMs);
    p.keyReads.push_back(id);
}

void AbandonKeyReads(Panel& p) {
    for (long long id : std::exchange(p.keyReads, {})) AbandonExchange(p, id);
}
