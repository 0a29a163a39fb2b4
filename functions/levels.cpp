#include "functions/levels.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/text.h"
#include "link/cat.h"
#include "speech/say.h"

void SendTxPower(Panel& p) { SendRadio(p, "PC" + ZeroPadded(p.txPower, 3)); }

void SendWidth(Panel& p) {
    const bool announce = p.widthWordsMuted != 1;
    if (p.modeNumber < 3) {
        p.widthSetting = std::clamp(p.widthSetting, 9, 21);
        p.ssbWidth = p.widthSetting;
        if (announce && p.widthSetting == 21) Say(p, "max");
        if (announce && p.widthSetting == 9) Say(p, "min");
    } else if (p.modeNumber == 3) {
        p.widthSetting = std::clamp(p.widthSetting, 1, 12);
        p.cwWidth = p.widthSetting;
        if (announce && p.widthSetting > 11) Say(p, "max");
    }
    if (announce && p.widthSetting == 1) Say(p, "min");
    SendRadio(p, "SH0" + ZeroPadded(p.widthSetting, 2));
    p.widthWordsMuted = 0;
}
