// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from the other program on the relay port, with the in-process
// simulated radio on the radio port: the polling timer forwards what forms a
// command, and the panel stays whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/startup.h"
#include "fuzz/fuzz_panel.h"
#include "keys/events.h"
#include "sim/radio.h"

namespace {
constexpr int kRadioPort = 3;
constexpr int kRelayPort = 5;
constexpr int kMaxTicks = 120;
constexpr std::size_t kLongestChunk = 300;

std::string RelayConfig() {
    std::string config = StandardConfig();
    config.replace(config.find("relay=0"), 7, "relay=5");
    return config;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    FuzzPanel f;
    auto radio = std::make_unique<sim::Radio>(670);
    radio->SetDrift(false);
    f.ports.Attach(kRadioPort, [&radio](const std::string& bytes) { return radio->Receive(bytes); });
    f.files.files["keldar.cfg"] = RelayConfig();
    if (!StartPanel(f.p)) BrokenInvariant("start-up refused the relay configuration", "");
    f.p.runFlag = true;
    for (int tick = 0; tick < kMaxTicks && f.p.runFlag && input.remaining_bytes() > 0; ++tick) {
        if (input.ConsumeBool()) f.ports.Deliver(kRelayPort, input.ConsumeRandomLengthString(kLongestChunk));
        OnWindowEvent(f.p, {EventKind::Timer, 0});
        CheckRunningPanel(f.p);
        if (f.p.relay.relayBuffer.size() > 254) BrokenInvariant("relayBuffer longer than 254", f.p.relay.relayBuffer);
        if (f.p.relay.relayChunk.size() > 255) BrokenInvariant("relayChunk longer than 255", f.p.relay.relayChunk);
        f.sound.Clear();
        f.screen.Clear();
        f.ports.At(kRelayPort).written.clear();
        f.ports.At(kRelayPort).writes.clear();
    }
    return 0;
}
