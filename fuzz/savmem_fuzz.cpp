// SPDX-License-Identifier: GPL-3.0-or-later
// savmem.dat as any bytes: loaded without a crash into well-formed records, and
// never destroyed without a copy.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_panel.h"
#include "memory/memory_files.h"
#include "panel/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPanel f;
    const std::string content(reinterpret_cast<const char*>(data), size);
    f.files.files["savmem.dat"] = content;
    f.p.programVersion = "3.5d";
    InitBandAndModeTables(f.p);
    f.p.bands.memoryChannels.fill(std::nullopt);
    LoadMemories(f.p);
    CheckRecords(f.p);
    if (f.p.tuning.bandIndex < 0 || f.p.tuning.bandIndex > kBandCount) BrokenInvariant("bandIndex", std::to_string(f.p.tuning.bandIndex));
    if (!f.p.settings.noiseReductionState) BrokenInvariant("noiseReductionState", "");
    // A whole file in the current layout is read and left as it is; any other is rewritten whole.
    const std::vector<std::string> saved = f.files.Lines("savmem.dat");
    if (f.files.files["savmem.dat"] != content && saved.size() != 115)
        BrokenInvariant("saved line count", std::to_string(saved.size()));
    // Whatever was replaced is kept: unless it was ours, empty, or in the old layout,
    // a byte-for-byte copy lies beside it.
    const bool ours = content.compare(0, 12, "KELDAR v3.2a") == 0 || content.compare(0, 12, "KELDAR v2.3c") == 0;
    if (!content.empty() && !ours && f.files.files["savmem.dat.bad-20261218-201500"] != content)
        BrokenInvariant("foreign file replaced without its copy", content.substr(0, 20));
    return 0;
}
