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
    p.keys.recallAnnouncePending = false;
    // A word between the channel's digit and the frequency's: "channel 3, frequency
    // 14.074" is never heard as 314.074.
    Say(p, "freq");
    SayFrequency(p);
    SayMode(p);
    Say(p, "preamp");
    Say(p, p.settings.preampOn ? "on" : "off");
}

}  // namespace

void EndPendingQuit(Panel& p) {
    SaveMemories(p);
    p.keys.quitPending = 0;
    p.keys.quitTicks = 0;
    p.runFlag = false;
}

void OnFrequencyAnswer(Panel& p, const std::string& answer) {
    if (p.link.linkPhase == LinkPhase::Identifying) return;
    if (p.link.linkPhase != LinkPhase::Connected) {
        if (p.link.connectRadio) p.link.connectRadio(p, answer);
        return;
    }
    if (Find(answer, ";") != 12) return;
    const std::string digits = Mid(answer, 3, 9);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return;  // garbled on the line
    p.tuning.lastFrequencyAnswer = Mid(answer, 1, 11);
    p.link.frequencyHeardMs = p.io.clock ? std::optional<long long>(p.io.clock->SteadyMs()) : std::nullopt;
    p.link.frequencyHeardSettings = p.link.settingsSent;
    if (StartsWith(p.tuning.lastFrequencyAnswer, "FA")) p.tuning.vfoAText = "A" + digits;
    if (StartsWith(p.tuning.lastFrequencyAnswer, "FB")) p.tuning.vfoBText = "B" + digits;
    StoreVfo(p);
    p.tuning.frequencyHz = WholeNumberOf(digits);
    p.link.frequencyShown = true;
    ShowFrequency(p, digits);
    if (p.keys.quitPending > 0 && ++p.keys.quitPending > 2) {
        EndPendingQuit(p);
        return;
    }
    if (p.keys.recallAnnouncePending) AnnounceRecall(p);
}
