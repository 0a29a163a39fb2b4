// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the radio's answers: start-up, identification and the poll reader
// take them through the fake port without a crash, and the panel stays whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "app/startup.h"
#include "fuzz/fuzz_panel.h"
#include "keys/events.h"

namespace {
constexpr int kRadioPort = 3;
constexpr int kTicks = 60;
constexpr std::size_t kLongestAnswer = 300;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    FuzzPanel f;
    f.files.files["keldar.cfg"] = StandardConfig();
    // Every command written is answered by the next piece of the input, whatever it asked.
    f.ports.Attach(kRadioPort, [&input](const std::string&) { return input.ConsumeRandomLengthString(kLongestAnswer); });
    if (!StartPanel(f.p)) BrokenInvariant("start-up refused the standard configuration", "");
    f.p.runFlag = true;
    for (int tick = 0; tick < kTicks && f.p.runFlag && input.remaining_bytes() > 0; ++tick) {
        // Unasked bytes too: a radio may send at any time.
        if (input.ConsumeBool()) f.ports.Deliver(kRadioPort, input.ConsumeRandomLengthString(kLongestAnswer));
        OnWindowEvent(f.p, {EventKind::Timer, 0});
        CheckRunningPanel(f.p);
        f.sound.Clear();
        f.screen.Clear();
    }
    return 0;
}
