// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input_watch.h"
#include "speech/screen.h"

struct SDL_Surface;
union SDL_Event;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

// The panel's virtual-key code for an SDL key (keycode and scancode as SDL gives
// them); 0 for a key that has no code. Letters and digits fall back to their key
// position when the keyboard layout gives them no Latin character.
int VirtualKeyOf(int sdlKeycode, int sdlScancode);

// The font file fontconfig offers for a face, upright, bold or regular; "" when none.
std::string FindFontFile(const std::string& face, bool bold);

// Whether SDL, asked for no driver in particular, found no real display and fell
// back to one that shows nothing (a window no one can see or type into).
bool FellBackToNoDisplay(const char* driver, const char* driverAsked);

struct Placement {
    int x, y, width, height;
};
// Where a window asked for at `wanted` goes on a screen whose usable area is
// `usable`: moved left and up as far as needed to fit (never past the area's
// top left corner), its size unchanged.
Placement FitOnScreen(Placement wanted, Placement usable);

// The panel's window on SDL2: a white canvas with black text, key, timer and close events.
// There is no display to show the window on (started outside a desktop session).
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SdlScreen : public Screen {
public:
    // Starts SDL's video and timer and SDL_ttf; throws std::runtime_error when they
    // fail, or when there is no display (unless SDL_VIDEODRIVER chose one that shows nothing).
    SdlScreen();
    ~SdlScreen() override;
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    void OpenWindow(const std::string& title, int x, int y, int width, int height) override;
    void CloseWindow() override;
    void MoveTo(int x, int y) override;
    // Windows' mapping: a point is 96/72 pixels; weights from 600 up are bold.
    void SelectFont(const std::string& face, int points, int weight) override;
    // Draws opaquely (background box first), so printed blanks erase older text.
    // A print of the text, font and position already on screen there is skipped.
    void Print(const std::string& text) override;
    // Close for the close box, for SDL_QUIT and once SIGINT, SIGTERM or SIGHUP has
    // arrived; Input when a watched descriptor has bytes; Other when the time ran out.
    WindowEvent WaitEvent(int timeoutMs) override;
    void HoldStop(bool held) override { stopHeld_ = held; }
    // The descriptors whose bytes end a WaitEvent (asked again before each wait).
    void WatchInput(std::function<std::vector<int>()> descriptors);
    // The answer first in the window's title, which a screen reader's title
    // command and a braille display read: "7.1 MHz LSB - Keldar, ...".
    void ShowAnswerInTitle(const std::string& answer);
    // Whether a descriptor may have bytes: false only when the last wait watched it
    // and found it quiet (bytes that come later end the next wait at once).
    bool MayHaveInput(int fd) const;

    // The canvas the prints draw on; null while no window is open.
    const SDL_Surface* Canvas() const { return canvas_; }
    int TextX() const { return textX_; }
    int TextY() const { return textY_; }
    // How many prints were drawn, and how many were skipped as already on screen.
    int PrintsDrawn() const { return printsDrawn_; }
    int PrintsSkipped() const { return printsSkipped_; }

private:
    struct FontKey {
        std::string face;
        int points;
        bool bold;
        auto operator<=>(const FontKey&) const = default;
    };

    // A text as drawn: what a later identical print at its place may skip.
    struct DrawnText {
        int x, y, width, height;
        TTF_Font* font;
        std::string text;
    };

    TTF_Font* OpenFont(const FontKey& key);
    const DrawnText* StillShown(const std::string& line) const;
    void NoteDrawn(const DrawnText& drawn);
    void GrowCanvas(int width, int height);
    void PresentRect(int x, int y, int width, int height);
    void PresentAll();
    std::optional<WindowEvent> Translate(const SDL_Event& event);
    bool PollDisplayAndInput(int timeoutMs, bool& input);
    bool TakeDisplayEvent(SDL_Event& event);

    SDL_Window* window_ = nullptr;
    std::string title_;  // as the window was opened with it
    bool stopping_ = false;  // Suspend was reported: the next wait stops the process
    bool stopHeld_ = false;  // the panel is still unkeying: the stop waits
    SDL_Surface* canvas_ = nullptr;
    TTF_Font* font_ = nullptr;
    std::map<FontKey, TTF_Font*> fonts_;
    std::uint32_t inputEvent_ = 0;
    std::function<std::vector<int>()> watchedDescriptors_;
    std::unique_ptr<InputWatch> inputWatch_;  // without an X display to poll
    int displayFd_ = -1;                       // the X display's connection, when there is one
    std::vector<int> hungUp_;                  // watched descriptors left out until the next tick
    bool displayReadable_ = true;              // the last poll() found the display's connection readable
    bool drewSinceWait_ = true;                // Xlib may hold requests of the window's drawing
    std::vector<pollfd> polled_;               // the last wait's descriptors, with what it found
    bool polledKnown_ = false;                  // polled_ tells of the last wait
    std::chrono::steady_clock::time_point lastDisplayRead_{};  // when SDL last read the display
    int textX_ = 0;
    int textY_ = 0;
    std::vector<DrawnText> shown_;  // texts intact on the canvas, none overlapping
    int printsDrawn_ = 0;
    int printsSkipped_ = 0;
};
