#include "keys/events.h"

#include "panel/panel.h"
#include "keys/key_table.h"
#include "keys/timer.h"
#include "keys/tuning.h"
#include "link/cat.h"
#include "link/exchange.h"
#include "link/relay.h"
#include "link/rigctl_endpoint.h"
#include "link/trace.h"
#include "speech/say.h"

namespace {

constexpr int kQuitKey = 'Q';

bool IsMainRowDigit(int key) { return key >= vk::Digit(0) && key <= vk::Digit(9); }
bool IsKeypadDigit(int key) { return key >= vk::Numpad0 && key <= vk::Numpad9; }

void Quit(Panel& p) {
    Say(p, "quit");
    if (p.connected == 1) {
        // The loop ends once the frequency display has counted on, or after about a second.
        Unkey(p);
        if (p.quitPending > 0) return;  // a second Q does not start the wait again
        p.quitPending = 1;
        p.quitTicks = 0;
    } else {
        p.runFlag = 0;
    }
}

// A held key repeats its key-down; a second key pressed before the first is released
// is a key of its own (fast typists roll over, and "+" is Shift and "=").
bool IsRepeatOfHeldKey(const Panel& p, int key) { return p.keyIsDown == 1 && p.heldKey == key; }

bool IsIgnoredModifier(int key) {
    return key == vk::Shift || key == vk::Ctrl || key == vk::Insert || key == vk::LeftWindows;
}

void EndEmptyToneEntry(Panel& p, int key) {
    if (p.toneActive == 1 && p.toneText == "999" && key != vk::Enter && !IsMainRowDigit(key)) p.toneActive = 0;
}

void RewriteKeypadKey(Panel& p) {
    if (IsKeypadDigit(p.currentKey)) p.currentKey -= 48;
    if (p.currentKey == vk::NumpadPoint) p.currentKey = vk::FullStop;
}

void OnKeyUp(Panel& p, int key) {
    // The release of an earlier key of a roll-over leaves the later one held.
    if (key == p.heldKey || key == 0) p.keyIsDown = 0;
}

}  // namespace

void OnKeyDown(Panel& p, int key) {
    if (IsRepeatOfHeldKey(p, key)) return;
    // An operator who has moved on does not want the old sentence: the key's own
    // answer starts at once. Ctrl alone only stops the speech.
    CutSpeech(p);
    p.currentKey = key;
    p.heldKey = key;
    p.keyIsDown = 1;
    if (key == vk::Ctrl) return;
    p.relayActive = 0;
    if (p.traceEnabled == 1) WriteTraceLine(p, KeyTraceLine(key));
    if (p.tuneMetering == 1 && key != 'S' && key != 'T') {
        Say(p, "ton");
        return;
    }
    EndEmptyToneEntry(p, key);
    if (key == kQuitKey) return Quit(p);
    if (p.frequencyHz == 0) {
        Say(p, "nc");
        return;
    }
    if (ExtendedCommandRows(p)) return;
    MonitorRow(p);
    if (IsIgnoredModifier(key)) return;
    if (EndMicGainMetering(p)) return;
    RewriteKeypadKey(p);
    RunKeyTable(p);
}

void OnWindowEvent(Panel& p, const WindowEvent& event) {
    switch (event.kind) {
        case EventKind::Close: p.runFlag = 0; break;
        case EventKind::Timer: OnTimer(p); break;
        case EventKind::KeyDown: OnKeyDown(p, event.key); break;
        case EventKind::KeyUp: OnKeyUp(p, event.key); break;
        case EventKind::Input:
            ServiceRelay(p);
            ServiceNetworkEndpoint(p);
            break;
        case EventKind::Other: break;
    }
    // What the event sent goes out, and answers that came are told to who asked.
    ServiceExchanges(p);
    FeedSpeech(p);
}
