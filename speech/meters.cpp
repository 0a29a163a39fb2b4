// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/meters.h"

#include <cmath>
#include <string>

#include "panel/panel.h"
#include "panel/text.h"
#include "speech/say.h"

namespace {

// Turns raw meter values into recordings queued through Say and, for the S-meter, text on the
// screen. SaySMeter splits at 121: ShowOverS9 takes readings from there up, ShowSUnit those below.
// Both walk a table from its highest threshold and stop at the first one the reading reaches.
// SaySwr parses the peak text and has ReadSwr split it into a whole part and a tenth. SaySwr and
// SayAlc also change panel state, a meter setting and a tick counter.
struct Band {
    int from;  // lowest reading of the row
    const char* printed;
    const char* recording;
};

// Rows must stay in falling order, since the first row not above the reading wins: 247 misses 248
// and takes the 207 row, "+40db".
constexpr Band kOverS9[] = {
    {248, "+60db", "60db"}, {207, "+40db", "40db"}, {184, "+30db", "30db"}, {164, "+20db", "20db"},
    {154, "+15db", "15db"}, {144, "+10db", "10db"}, {132, "+5db", "5db"},
};
// Index i stands for unit 8 - i, so the order matters: 55 fails the first four floors, stops at
// index 4 and gives S4.
constexpr int kUnitFloor[] = {109, 97, 83, 69, 55, 41, 21, 11, 0};  // S8 down to S0

void ShowOverS9(Panel& p, int v, bool spoken) {
    if (spoken) Say(p, "9.wav");
    p.io.screen->Print("S9");
    if (v >= 132) {
        p.io.screen->SelectFont("Arial", 20, 20);
        for (const Band& row : kOverS9) {
            if (v < row.from) continue;
            p.io.screen->Print(row.printed);
            if (spoken) Say(p, row.recording);
            break;
        }
    } else {
        // Readings of 121 to 131 reach no row, so 50 blanks go where the dB text would stand.
        p.io.screen->Print(std::string(50, ' '));
    }
    // Both branches end in the large font; without this the next reading would start in the
    // 20-point one, as neither SaySMeter nor ShowSUnit selects a font.
    p.io.screen->SelectFont("Arial", 50, 700);
}

void ShowSUnit(Panel& p, int v, bool spoken) {
    for (int i = 0; i < 9; ++i) {
        if (v < kUnitFloor[i]) continue;
        int unit = 8 - i;
        std::string digit = std::to_string(unit);
        if (spoken) Say(p, digit + ".wav");
        p.io.screen->Print("S" + digit + std::string(unit == 0 ? 12 : 11, ' '));
        return;
    }
}

struct SwrReading {
    std::string whole;
    int tenth;
};

// Each range has its own scale, and the tenth stays a single digit because SaySwr says it as one
// recording. Integer division rounds down, so 119 gives 69 / 7 = 9 and reads 1.9; only the 4 range
// rounds to nearest, so 199 gives 7.6 and reads 4.8.
SwrReading ReadSwr(int v) {
    if (v < 50) return {"1", 0};
    if (v < 120) return {"1", (v - 50) / 7};
    if (v < 160) return {"2", (v - 120) / 10};
    if (v < 180) return {"3", (v - 160) / 2};
    if (v < 200) return {"4", static_cast<int>(std::lround((v - 180) / 2.5))};
    return {"gt5", 0};
}

}  // namespace

void SaySMeter(Panel& p, bool spoken) {
    p.io.screen->MoveTo(750, 45);
    if (spoken) Say(p, "s.wav");
    if (p.meters.sMeterValue >= 121)
        ShowOverS9(p, p.meters.sMeterValue, spoken);
    else
        ShowSUnit(p, p.meters.sMeterValue, spoken);
}

void SaySwr(Panel& p) {
    // Returning here also leaves meterSelection as it was.
    if (p.config.tunerState == TunerState::On && !p.meters.transmitKeyed) return;
    // Every reading with its label: a bare number heard later means nothing.
    Say(p, "SWR");
    SwrReading reading = ReadSwr(WholeNumberOf(p.meters.swrPeakText));
    Say(p, reading.whole);
    Say(p, "point");
    Say(p, std::to_string(reading.tenth));
    Say(p, "21");
    if (p.config.meterSelection == 1) p.config.meterSelection = 2;
}

void SayAlc(Panel& p, bool labelled) {
    // Not labelled: the mic gain's own value is said this way, after "mic gain level".
    if (labelled) Say(p, "alc");
    // The sign is dropped before the digits are said, so no "-" is asked for as a recording.
    SayCharacters(p, std::to_string(p.meters.alcPeak < 0 ? -p.meters.alcPeak : p.meters.alcPeak));
    // The count restarts with each call, labelled or not.
    p.meters.tickCounter = 0;
}
