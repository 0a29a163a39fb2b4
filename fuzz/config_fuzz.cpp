// SPDX-License-Identifier: GPL-3.0-or-later
// keldar.cfg as any bytes: read without a crash, values within their rules.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_panel.h"
#include "panel/config.h"

// Feeds the raw fuzz input to ReadConfiguration as the content of keldar.cfg in the fake file
// store, then checks that the settings it left in the panel are in range. No content may be
// refused, so a bad value has to end as a usable one and not as an error. The first broken rule
// aborts the run through BrokenInvariant.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPanel f;
    f.files.files["keldar.cfg"] = std::string(reinterpret_cast<const char*>(data), size);
    if (ReadConfiguration(f.p) != 0) BrokenInvariant("a readable keldar.cfg refused", "");
    if (f.p.settings.txPower < 5 || f.p.settings.txPower > kHighestPower) BrokenInvariant("txPower outside 5..200", std::to_string(f.p.settings.txPower));
    if (f.p.config.comPort < 0 || f.p.config.comPort > 256) BrokenInvariant("comPort", std::to_string(f.p.config.comPort));
    if (f.p.config.relayPort < 0 || f.p.config.relayPort > 256) BrokenInvariant("relayPort", std::to_string(f.p.config.relayPort));
    // The length is tested as well because find also accepts an empty string (at position 0) and
    // runs such as "62".
    if (f.p.config.bandCoverage.size() != 1 || std::string("1627").find(f.p.config.bandCoverage) == std::string::npos)
        BrokenInvariant("bandCoverage not 1, 6, 2 or 7", f.p.config.bandCoverage);
    if (f.p.config.txPowerConfigured != f.p.settings.txPower) BrokenInvariant("txPowerConfigured", "");
    if (f.p.config.shift10m.size() > 3 || f.p.config.shift70cm.size() > 4) BrokenInvariant("shift length", f.p.config.shift10m);
    // ShiftOfBand's callers compare the flag with 1, so a stray 2 would silently count as upward.
    for (int minus : {f.p.config.shift10mMinus, f.p.config.shift6mMinus, f.p.config.shift2mMinus, f.p.config.shift70cmMinus})
        if (minus != 0 && minus != 1) BrokenInvariant("shift direction", std::to_string(minus));
    return 0;
}
