#include "functions/receiver.h"

#include "panel/panel.h"
#include "link/cat.h"
#include "speech/display.h"
#include "speech/say.h"

void TogglePreamp(Panel& p) {
    Say(p, "preamp");
    if (p.preampOn == 0) {
        p.lastFunction = 1;
        Say(p, "on");
        p.commandText = p.preampLevel >= 2 ? "PA02" : "PA01";
        p.preampOn = 1;
    } else {
        Say(p, "off");
        p.commandText = "PA00";
        p.preampOn = 0;
        p.preampLevel = 0;
        if (p.lastFunction == 1) p.lastFunction = 0;
    }
    SendCommand(p);
    PrintStatusList(p);
}
