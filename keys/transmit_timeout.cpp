// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/transmit_timeout.h"

#include <algorithm>
#include <string>

#include "panel/panel.h"
#include "panel/problems.h"
#include "keys/tuning.h"
#include "speech/say.h"

namespace {

// Limits how long one transmission lasts. OnTimer calls the check first on its tick; the first
// call that finds anyone keyed notes the time, later ones measure from it, speak one warning and
// at the limit end the transmission. Start time and warning flag stay in p.meters between calls.
constexpr long long kWarningAheadMs = 10000;

// Who holds the transmitter, for the message.
std::string KeyedBy(const Panel& p) {
    std::string who;
    auto add = [&who](const char* name) { who += (who.empty() ? "" : " and ") + std::string(name); };
    if (p.meters.tuneMetering) add("the tune carrier");
    if (p.meters.transmitKeyed) add("Space");
    if (p.relay.relayKeyed) add("the relayed program");
    if (std::any_of(p.network.networkClients.begin(), p.network.networkClients.end(), [](const NetworkClient& c) { return c.keyed; }))
        add("a network client");
    return who;
}

// The names are gathered first, since the calls below clear the flags they are read from.
void EndTransmission(Panel& p) {
    const std::string who = KeyedBy(p);
    Say(p, "txtimeout");
    // Must precede Unkey, which clears the tune flag tested here and does not put power and mode
    // back.
    EndTuneCarrier(p);
    if (TransmitterKeyed(p) || KeyedElsewhere(p)) {
        Unkey(p);
        Say(p, "tx");
        Say(p, "off");
    }
    ReportProblem(p, "transmit time-out: the transmitter, keyed by " + who + ", was on for " +
                         std::to_string(p.config.transmitLimitSeconds) + " s (txlimit in keldar.cfg) and is unkeyed");
}

}  // namespace

void CheckTransmitTimeout(Panel& p, long long nowMs) {
    if (p.config.transmitLimitSeconds <= 0 || !(TransmitterKeyed(p) || KeyedElsewhere(p))) {
        p.meters.keyedSinceMs.reset();
        p.meters.transmitTimeoutWarned = false;
        return;
    }
    // A second source that keys before the first lets go continues the same count.
    if (!p.meters.keyedSinceMs) p.meters.keyedSinceMs = nowMs;
    const long long keyedMs = nowMs - *p.meters.keyedSinceMs;
    // With a limit of 15 s the warning falls at 5000 ms and the end at 15000.
    const long long limitMs = p.config.transmitLimitSeconds * 1000LL;
    // A limit of ten seconds or less would warn at the keying itself: no warning then.
    if (!p.meters.transmitTimeoutWarned && limitMs > kWarningAheadMs && keyedMs >= limitMs - kWarningAheadMs) {
        p.meters.transmitTimeoutWarned = true;
        Say(p, "txtimeout");
    }
    if (keyedMs < limitMs) return;
    EndTransmission(p);
    p.meters.keyedSinceMs.reset();
    p.meters.transmitTimeoutWarned = false;
}
