#include "keys/events.h"

#include "panel/panel.h"
#include "keys/timer.h"
#include "link/cat.h"
#include "link/trace.h"
#include "speech/say.h"

namespace {
constexpr int kQuitKey = 'Q';

void Quit(Panel& p) {
    Say(p, "quit");
    if (p.connected == 1) {
        // The loop ends once the frequency display has counted on.
        SendRadio(p, "TX0");
        p.quitPending = 1;
    } else {
        p.runFlag = 0;
    }
}
}  // namespace

void OnKeyDown(Panel& p, int key) {
    if (p.keyIsDown == 1) return;
    p.currentKey = key;
    p.keyIsDown = 1;
    p.relayActive = 0;
    if (p.traceEnabled == 1) WriteTraceLine(p, KeyTraceLine(key));
    if (key == kQuitKey) {
        Quit(p);
        return;
    }
    if (p.frequencyHz == 0) Say(p, "nc");
}

void OnWindowEvent(Panel& p, const WindowEvent& event) {
    switch (event.kind) {
        case EventKind::Close: p.runFlag = 0; break;
        case EventKind::Timer: OnTimer(p); break;
        case EventKind::KeyDown: OnKeyDown(p, event.key); break;
        case EventKind::KeyUp: p.keyIsDown = 0; break;
        case EventKind::Other: break;
    }
}
