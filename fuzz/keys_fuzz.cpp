// SPDX-License-Identifier: GPL-3.0-or-later
// Random key-event sequences on a panel connected to the in-process simulated
// radio; the panel's invariants are checked after every event.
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
constexpr int kMaxEvents = 200;
// The models with rows of their own in the model table, and one without.
constexpr int kModels[] = {570, 650, 670, 681, 682, 761, 800, 362, 462, 241, 840, 999};

WindowEvent NextEvent(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0: return {EventKind::Timer, 0};
        case 1: return {EventKind::KeyUp, input.ConsumeIntegralInRange(0, 255)};
        case 2: return {EventKind::Other, 0};
        default: return {EventKind::KeyDown, input.ConsumeIntegralInRange(0, 255)};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    FuzzPanel f;
    auto radio = std::make_unique<sim::Radio>(input.PickValueInArray(kModels));
    radio->SetDrift(false);
    f.ports.Attach(kRadioPort, [&radio](const std::string& bytes) { return radio->Receive(bytes); });
    f.files.files["keldar.cfg"] = StandardConfig();
    if (!StartPanel(f.p)) BrokenInvariant("start-up refused the standard configuration", "");
    f.p.runFlag = true;
    for (int i = 0; i < 200 && f.p.link.linkPhase != LinkPhase::Connected; ++i) OnWindowEvent(f.p, {EventKind::Timer, 0});
    CheckRunningPanel(f.p);
    for (int n = 0; n < kMaxEvents && f.p.runFlag && input.remaining_bytes() > 0; ++n) {
        const WindowEvent event = NextEvent(input);
        if (event.kind == EventKind::KeyDown && f.p.keys.heldKey) {
            // An operator releases a key before the next: the auto-repeat guard is not what is tested here.
            OnWindowEvent(f.p, {EventKind::KeyUp, *f.p.keys.heldKey});
        }
        OnWindowEvent(f.p, event);
        CheckRunningPanel(f.p);
        f.sound.Clear();
        f.screen.Clear();
    }
    return 0;
}
