// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from two programs on the network endpoint, with the in-process
// simulated radio on the radio port: every whole line is answered, each client's
// unfinished line stays within its limit, and the panel stays whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/startup.h"
#include "fuzz/fuzz_panel.h"
#include "keys/events.h"
#include "sim/radio.h"

namespace {
// Drives the panel's network endpoint with two fake clients while a simulated radio answers on the
// serial port. Each tick picks a client, may write bytes to it or mark it gone, moves the fake
// clock and fires one timer event. The panel's invariants and the length of each client's pending
// line are then checked, and the recordings are emptied before the next tick. The network has to
// be attached before StartPanel, which starts with the endpoint configured.
constexpr int kRadioPort = 3;
constexpr int kMaxTicks = 120;
constexpr std::size_t kLongestChunk = 1200;
constexpr std::size_t kLineLimit = 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    FuzzPanel f;
    FakeNetwork network;
    f.p.io.network = &network;
    auto radio = std::make_unique<sim::Radio>(input.ConsumeBool() ? 670 : 462);
    radio->SetDrift(false);
    f.ports.Attach(kRadioPort, [&radio](const std::string& bytes) { return radio->Receive(bytes); });
    f.files.files["keldar.cfg"] = StandardConfig() + "rigctld=4532\r\n";
    if (!StartPanel(f.p)) BrokenInvariant("start-up refused the endpoint configuration", "");
    f.p.runFlag = true;
    const int clients[] = {network.Connect(), network.Connect()};
    for (int tick = 0; tick < kMaxTicks && f.p.runFlag && input.remaining_bytes() > 0; ++tick) {
        const int client = clients[input.ConsumeBool() ? 1 : 0];
        if (input.ConsumeBool()) network.Write(client, input.ConsumeRandomLengthString(kLongestChunk));
        // This can follow a write in the same tick, so a client may vanish with its bytes still
        // unread.
        if (input.ConsumeBool()) network.clients[client].gone = true;
        f.clock.Advance(50);
        OnWindowEvent(f.p, {EventKind::Timer, 0});
        CheckRunningPanel(f.p);
        for (const NetworkClient& c : f.p.network.networkClients) {
            const std::size_t lastNewline = c.input.rfind('\n');
            // Only what follows the last newline is unfinished: "abc\nde" has its newline at 3, so
            // 6 - 3 - 1 = 2 bytes are open. Without a newline the whole buffer counts.
            const std::size_t open = lastNewline == std::string::npos ? c.input.size() : c.input.size() - lastNewline - 1;
            if (open > kLineLimit) BrokenInvariant("an unfinished line beyond the limit", c.input.substr(0, 40));
        }
        f.sound.Clear();
        f.screen.Clear();
        network.Take(clients[0]);
        network.Take(clients[1]);
    }
    return 0;
}
