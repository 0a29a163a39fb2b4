// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/frequency_answer.h"

#include "panel/panel.h"
#include "panel/text.h"
#include "functions/mode_band.h"
#include "memory/memory_files.h"
#include "speech/display.h"
#include "speech/numbers.h"
#include "speech/say.h"

namespace {

void AnnounceRecall(Panel& p) {
    p.recallAnnouncePending = false;
    // A word between the channel's digit and the frequency's: "channel 3, frequency
    // 14.074" is never heard as 314.074.
    Say(p, "freq");
    SayFrequency(p);
    SayMode(p);
    Say(p, "preamp");
    Say(p, p.preampOn ? "on" : "off");
}

}  // namespace

void EndPendingQuit(Panel& p) {
    SaveMemories(p);
    p.quitPending = 0;
    p.quitTicks = 0;
    p.runFlag = false;
}

void OnFrequencyAnswer(Panel& p, const std::string& answer) {
    if (p.linkPhase == LinkPhase::Identifying) return;
    if (p.linkPhase != LinkPhase::Connected) {
        if (p.connectRadio) p.connectRadio(p, answer);
        return;
    }
    if (Find(answer, ";") != 12) return;
    const std::string digits = Mid(answer, 3, 9);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return;  // garbled on the line
    p.lastFrequencyAnswer = Mid(answer, 1, 11);
    p.frequencyHeardMs = p.io.clock ? p.io.clock->SteadyMs() : -1;
    p.frequencyHeardSettings = p.settingsSent;
    if (StartsWith(p.lastFrequencyAnswer, "FA")) p.vfoAText = "A" + digits;
    if (StartsWith(p.lastFrequencyAnswer, "FB")) p.vfoBText = "B" + digits;
    StoreVfo(p);
    p.frequencyHz = WholeNumberOf(digits);
    p.frequencyShown = true;
    ShowFrequency(p, digits);
    if (p.quitPending > 0 && ++p.quitPending > 2) {
        EndPendingQuit(p);
        return;
    }
    if (p.recallAnnouncePending) AnnounceRecall(p);
}
