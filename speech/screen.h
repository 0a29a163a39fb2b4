// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Input: bytes came from the radio, the relay or a network client.
// Suspend: the program is about to be stopped (Ctrl-Z); Resume: it was continued.
enum class EventKind { Close, Timer, KeyDown, KeyUp, Input, Suspend, Resume, Other };

struct WindowEvent {
    EventKind kind = EventKind::Other;
    int key = 0;  // virtual-key code for key events
};

// The one window of the panel: text at pixel positions, key, timer and close events.
class Screen {
public:
    virtual ~Screen() = default;
    virtual void OpenWindow(const std::string& title, int x, int y, int width, int height) = 0;
    virtual void CloseWindow() = 0;
    // Moves the text position; each print starts there and moves it to the end of its text.
    virtual void MoveTo(int x, int y) = 0;
    // Selects a face by name, size in points and weight (100..900, or below).
    virtual void SelectFont(const std::string& face, int points, int weight) = 0;
    // Prints text at the text position; a line end at the end is dropped.
    virtual void Print(const std::string& text) = 0;
    // Waits at most timeoutMs for the next event: a window event, Input when bytes
    // came from a watched port, or Other when the time ran out.
    virtual WindowEvent WaitEvent(int timeoutMs) = 0;
    // After a Suspend, the wait that follows stops the program; while held, the
    // waits go on as usual (the radio is still being unkeyed) until released.
    virtual void HoldStop(bool /*held*/) {}
};

// Virtual-key codes of the keys the panel knows.
namespace vk {
constexpr int Backspace = 8, Enter = 13, Shift = 16, Ctrl = 17, Escape = 27, Space = 32, PageUp = 33, PageDown = 34;
constexpr int End = 35, Home = 36;  // the speech slower and faster
constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, LeftWindows = 91;
constexpr int Numpad0 = 96, Numpad9 = 105, NumpadPoint = 110;
constexpr int F1 = 112, F10 = 121, F12 = 123;
constexpr int Plus = 187, Minus = 189, FullStop = 190;
constexpr int Digit(int d) { return 48 + d; }
constexpr int Letter(char c) { return c; }  // capital letters
}  // namespace vk
