// SPDX-License-Identifier: GPL-3.0-or-later
// keldar.cfg as any bytes: read without a crash, values within their rules.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_panel.h"
#include "panel/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPanel f;
    f.files.files["keldar.cfg"] = std::string(reinterpret_cast<const char*>(data), size);
    if (ReadConfiguration(f.p) != 0) BrokenInvariant("a readable keldar.cfg refused", "");
    if (f.p.txPower < 5 || f.p.txPower > kHighestPower) BrokenInvariant("txPower outside 5..200", std::to_string(f.p.txPower));
    if (f.p.comPort < 0 || f.p.comPort > 256) BrokenInvariant("comPort", std::to_string(f.p.comPort));
    if (f.p.relayPort < 0 || f.p.relayPort > 256) BrokenInvariant("relayPort", std::to_string(f.p.relayPort));
    if (f.p.bandCoverage.size() != 1 || std::string("1627").find(f.p.bandCoverage) == std::string::npos)
        BrokenInvariant("bandCoverage not 1, 6, 2 or 7", f.p.bandCoverage);
    if (f.p.txPowerConfigured != f.p.txPower) BrokenInvariant("txPowerConfigured", "");
    if (f.p.shift10m.size() > 3 || f.p.shift70cm.size() > 4) BrokenInvariant("shift length", f.p.shift10m);
    for (int minus : {f.p.shift10mMinus, f.p.shift6mMinus, f.p.shift2mMinus, f.p.shift70cmMinus})
        if (minus != 0 && minus != 1) BrokenInvariant("shift direction", std::to_string(minus));
    return 0;
}
