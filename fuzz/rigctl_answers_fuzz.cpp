// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as rigctld's answers (a remote station's daemon is outside input): the
// state block either reads or is refused, every framed answer becomes a CAT
// answer of the radio's own form or "?;", and nothing outgrows a radio's reply.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_panel.h"
#include "link/cat_over_rigctl.h"

namespace {

constexpr std::size_t kLongestChunk = 600;
constexpr std::size_t kLongestAnswer = 255;
constexpr std::array<const char*, 26> kQueries = {
    "FA", "FB", "MD0", "SH0", "TX", "FT", "VS", "PC", "AG0", "RG0", "SQ0", "MG", "KS",
    "NL0", "RL0", "PL", "ML1", "ML0", "NB0", "PA0", "RA0", "GT0", "CT0", "CN00", "OS0", "SM0",
};

void CheckAnswer(const CatRoute& route, const std::string& answer) {
    if (answer.size() > kLongestAnswer) BrokenInvariant("answer longer than a radio's", answer);
    if (answer == "?;") return;
    if (!answer.starts_with(route.letters) || answer.back() != ';') BrokenInvariant("answer of another form", answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CatTranslator translator;
    RigctlReplyReader reader;
    bool stateRead = false;
    while (input.remaining_bytes() > 0) {
        reader.Add(input.ConsumeRandomLengthString(kLongestChunk));
        while (std::optional<RigctlReply> reply = reader.Take()) {
            if (!stateRead) {
                if (auto caps = ReadDumpState(reply->values)) translator.TakeCapabilities(*caps);
                stateRead = true;
                continue;
            }
            const CatRoute route = translator.Route(kQueries[input.ConsumeIntegralInRange<std::size_t>(0, kQueries.size() - 1)]);
            if (route.kind != CatRouteKind::Carried) continue;
            CheckAnswer(route, translator.Answer(route, {*reply}));
        }
    }
    return 0;
}
