// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_sdl.h"

#include "platform/x11_connection.h"

#include <chrono>

#include <SDL.h>
#include <SDL_ttf.h>
#include <poll.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/exit_signals.h"
#include "platform/x_display.h"

namespace {

struct KeyRow {
    int sdl;
    int vk;
};

// Keys recognised by position, whatever the layout or Num Lock make of them.
constexpr KeyRow kByScancode[] = {
    {SDL_SCANCODE_KP_0, vk::Numpad0},     {SDL_SCANCODE_KP_1, vk::Numpad0 + 1},
    {SDL_SCANCODE_KP_2, vk::Numpad0 + 2}, {SDL_SCANCODE_KP_3, vk::Numpad0 + 3},
    {SDL_SCANCODE_KP_4, vk::Numpad0 + 4}, {SDL_SCANCODE_KP_5, vk::Numpad0 + 5},
    {SDL_SCANCODE_KP_6, vk::Numpad0 + 6}, {SDL_SCANCODE_KP_7, vk::Numpad0 + 7},
    {SDL_SCANCODE_KP_8, vk::Numpad0 + 8}, {SDL_SCANCODE_KP_9, vk::Numpad9},
    {SDL_SCANCODE_KP_PERIOD, vk::NumpadPoint}, {SDL_SCANCODE_KP_DECIMAL, vk::NumpadPoint},
    {SDL_SCANCODE_KP_ENTER, vk::Enter},   {SDL_SCANCODE_KP_PLUS, vk::Plus},
    {SDL_SCANCODE_KP_MINUS, vk::Minus},   {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_DIVIDE, 111},
};

// Keys by what they mean, with the codes Windows gives them.
constexpr KeyRow kByKeycode[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},           {SDLK_RETURN, vk::Enter},
    {SDLK_LSHIFT, vk::Shift}, {SDLK_RSHIFT, vk::Shift}, {SDLK_LCTRL, vk::Ctrl},
    {SDLK_RCTRL, vk::Ctrl},   {SDLK_LALT, 18},         {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},     {SDLK_ESCAPE, 27},
    {SDLK_SPACE, vk::Space},  {SDLK_PAGEUP, vk::PageUp}, {SDLK_PAGEDOWN, vk::PageDown},
    {SDLK_END, 35},           {SDLK_HOME, 36},         {SDLK_LEFT, vk::Left},
    {SDLK_UP, vk::Up},        {SDLK_RIGHT, vk::Right}, {SDLK_DOWN, vk::Down},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, vk::Insert}, {SDLK_DELETE, 46},
    {SDLK_LGUI, vk::LeftWindows}, {SDLK_RGUI, 92},     {SDLK_APPLICATION, 93},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, vk::Plus},  {SDLK_PLUS, vk::Plus},   {SDLK_COMMA, 188},
    {SDLK_MINUS, vk::Minus},  {SDLK_PERIOD, vk::FullStop}, {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

int Lookup(const KeyRow* begin, const KeyRow* end, int sdl) {
    const KeyRow* row = std::find_if(begin, end, [sdl](const KeyRow& r) { return r.sdl == sdl; });
    return row == end ? 0 : row->vk;
}

int FunctionKeyOf(int keycode) {
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return vk::F1 + (keycode - SDLK_F1);
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return vk::F12 + 1 + (keycode - SDLK_F13);
    return 0;
}

int LetterOrDigitOf(int keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return vk::Letter('A') + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return vk::Digit(keycode - SDLK_0);
    return 0;
}

// SDL's scancodes run A..Z, then 1..9, 0.
int LetterOrDigitAt(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return vk::Letter('A') + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return vk::Digit(1 + scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return vk::Digit(0);
    return 0;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

constexpr SDL_Color kInk{0, 0, 0, 255};
constexpr SDL_Color kPaper{255, 255, 255, 255};
constexpr int kScreenDpi = 96;
constexpr int kBoldWeight = 600;

}  // namespace

int VirtualKeyOf(int sdlKeycode, int sdlScancode) {
    if (int code = Lookup(std::begin(kByScancode), std::end(kByScancode), sdlScancode)) return code;
    if (int code = Lookup(std::begin(kByKeycode), std::end(kByKeycode), sdlKeycode)) return code;
    if (int code = FunctionKeyOf(sdlKeycode)) return code;
    if (int code = LetterOrDigitOf(sdlKeycode)) return code;
    return LetterOrDigitAt(sdlScancode);
}

std::string FindFontFile(const std::string& face, bool bold) {
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(wanted, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(wanted);
    return file;
}

namespace {

bool EnvironmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

constexpr const char* kNoDisplay =
    "no display to open the window on: start keldar in a desktop session (DISPLAY or WAYLAND_DISPLAY set)";

// Without a Wayland session SDL is not let try its Wayland driver, whose library
// would print a line of its own (about XDG_RUNTIME_DIR) before keldar's; without
// any session there is nothing to try. A driver chosen by the user is left alone.
// True when X alone is tried.
bool ChooseVideoDriver() {
    if (EnvironmentHas("SDL_VIDEODRIVER")) return false;
    if (!EnvironmentHas("DISPLAY") && !EnvironmentHas("WAYLAND_DISPLAY")) throw NoDisplay(kNoDisplay);
    if (EnvironmentHas("WAYLAND_DISPLAY")) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
}

}  // namespace

SdlScreen::SdlScreen() {
    // The canvas is copied to the window as it is; a GPU renderer would only add a
    // driver stack to load for a few lines of text.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The exit signals are the panel's own (platform/exit_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool onlyX = ChooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        // An X display named but not there (a dropped ssh -X) is no display either.
        if (onlyX) throw NoDisplay(std::string(kNoDisplay) + "; " + SDL_GetError());
        throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
    }
    if (FellBackToNoDisplay(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        throw NoDisplay(kNoDisplay);
    }
    if (TTF_Init() != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        throw std::runtime_error(std::string("cannot start font rendering: ") + TTF_GetError());
    }
    inputEvent_ = SDL_RegisterEvents(1);
    // The system's standard dialog font until the panel selects one of its own.
    SelectFont("Arial", 12, 400);
}

SdlScreen::~SdlScreen() {
    inputWatch_.reset();
    CloseWindow();
    for (const auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
    // A display that is gone cannot be closed in order; the process ends anyway.
    if (!XDisplayLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
}

namespace {
int FitAxis(int at, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(at, areaStart + areaLength - length));
}

// The window's place on the first display, or where it was asked for when the
// display's size is unknown.
Placement PlaceOnDisplay(Placement wanted) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return wanted;
    return FitOnScreen(wanted, {usable.x, usable.y, usable.w, usable.h});
}
}  // namespace

bool FellBackToNoDisplay(const char* driver, const char* driverAsked) {
    if (driverAsked && *driverAsked) return false;
    const std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

Placement FitOnScreen(Placement wanted, Placement usable) {
    return {FitAxis(wanted.x, wanted.width, usable.x, usable.width),
            FitAxis(wanted.y, wanted.height, usable.y, usable.height), wanted.width, wanted.height};
}

void SdlScreen::OpenWindow(const std::string& title, int x, int y, int width, int height) {
    CloseWindow();
    const Placement place = PlaceOnDisplay({x, y, width, height});
    // Resizable, so that window managers give it a maximise box next to the minimise box.
    title_ = title;
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, width, height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::fprintf(stderr, "keldar: cannot open the window: %s\n", SDL_GetError());
        return;
    }
    WatchXDisplay(window_);
    // Keys arrive as key events only; no input method is wanted.
    SDL_StopTextInput();
    displayFd_ = X11ConnectionOf(window_);
    GrowCanvas(width, height);
    PresentAll();
}

void SdlScreen::ShowAnswerInTitle(const std::string& answer) {
    if (window_ && !XDisplayLost()) SDL_SetWindowTitle(window_, (answer + " - " + title_).c_str());
}

void SdlScreen::CloseWindow() {
    shown_.clear();
    displayFd_ = -1;
    if (canvas_) SDL_FreeSurface(canvas_);
    canvas_ = nullptr;
    // On a display that is gone the window cannot be taken down: SDL would wait for
    // the server's answer for ever. The process ends soon after.
    if (window_ && !XDisplayLost()) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void SdlScreen::MoveTo(int x, int y) {
    textX_ = x;
    textY_ = y;
}

void SdlScreen::SelectFont(const std::string& face, int points, int weight) {
    if (TTF_Font* font = OpenFont({Lowered(face), points, weight >= kBoldWeight}))
        font_ = font;
}

// A font that cannot be had is remembered as such, so it is reported once, not at every selection.
TTF_Font* SdlScreen::OpenFont(const FontKey& key) {
    if (auto cached = fonts_.find(key); cached != fonts_.end()) return cached->second;
    const std::string file = FindFontFile(key.face, key.bold);
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFontDPI(file.c_str(), key.points, kScreenDpi, kScreenDpi);
    if (!font)
        std::fprintf(stderr, "keldar: no font for \"%s\" at %d points\n", key.face.c_str(), key.points);
    // A family without a bold face gets a drawn-bold one, as Windows does.
    else if (key.bold && FindFontFile(key.face, false) == file)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

// The poll prints the frequency and the S-meter ten times a second, nearly always
// unchanged; drawing them again would cost rendering and a window update each time.
const SdlScreen::DrawnText* SdlScreen::StillShown(const std::string& line) const {
    for (const DrawnText& drawn : shown_)
        if (drawn.x == textX_ && drawn.y == textY_ && drawn.font == font_ && drawn.text == line) return &drawn;
    return nullptr;
}

// A text drawn over part of another leaves that one no longer intact.
void SdlScreen::NoteDrawn(const DrawnText& drawn) {
    const SDL_Rect box{drawn.x, drawn.y, drawn.width, drawn.height};
    std::erase_if(shown_, [&box](const DrawnText& older) {
        const SDL_Rect olderBox{older.x, older.y, older.width, older.height};
        return SDL_HasIntersection(&box, &olderBox) == SDL_TRUE || (older.x == box.x && older.y == box.y);
    });
    shown_.push_back(drawn);
}

void SdlScreen::Print(const std::string& text) {
    std::string line = text;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || !font_) return;
    if (const DrawnText* drawn = canvas_ ? StillShown(line) : nullptr) {
        ++printsSkipped_;
        textX_ += drawn->width;
        return;
    }
    int width = 0;
    if (TTF_SizeText(font_, line.c_str(), &width, nullptr) != 0) return;
    if (canvas_) {
        SDL_Rect box{textX_, textY_, width, TTF_FontHeight(font_)};
        ++printsDrawn_;
        SDL_FillRect(canvas_, &box, SDL_MapRGB(canvas_->format, kPaper.r, kPaper.g, kPaper.b));
        // Only a text that was rendered may be skipped the next time.
        NoteDrawn({box.x, box.y, box.w, box.h, nullptr, {}});
        if (SDL_Surface* ink = TTF_RenderText_Shaded(font_, line.c_str(), kInk, kPaper)) {
            SDL_Rect at{textX_, textY_, 0, 0};
            SDL_BlitSurface(ink, nullptr, canvas_, &at);
            SDL_FreeSurface(ink);
            shown_.back() = {box.x, box.y, box.w, box.h, font_, line};
        }
        PresentRect(box.x, box.y, box.w, box.h);
    }
    textX_ += width;
}

void SdlScreen::WatchInput(std::function<std::vector<int>()> descriptors) {
    watchedDescriptors_ = std::move(descriptors);
    const std::uint32_t type = inputEvent_;
    // SDL_PushEvent may be called from any thread, and wakes SDL's own wait.
    inputWatch_ = std::make_unique<InputWatch>([type] {
        SDL_Event input{};
        input.type = type;
        SDL_PushEvent(&input);
    });
}

std::optional<WindowEvent> SdlScreen::Translate(const SDL_Event& event) {
    if (event.type == inputEvent_) return WindowEvent{EventKind::Input, 0};
    switch (event.type) {
        case SDL_QUIT:
            return WindowEvent{EventKind::Close, 0};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return WindowEvent{EventKind::Close, 0};
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) GrowCanvas(event.window.data1, event.window.data2);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // What the window system asked to redraw is drawn again in full,
                // and the next prints too.
                shown_.clear();
                PresentAll();
            }
            return std::nullopt;
        case SDL_KEYDOWN:
            // Auto-repeat comes through as further key-downs, as on Windows.
            if (int key = VirtualKeyOf(event.key.keysym.sym, event.key.keysym.scancode))
                return WindowEvent{EventKind::KeyDown, key};
            return std::nullopt;
        case SDL_KEYUP:
            // Every release counts, so a held key is never left marked down.
            return WindowEvent{EventKind::KeyUp, VirtualKeyOf(event.key.keysym.sym, event.key.keysym.scancode)};
        default:
            return std::nullopt;
    }
}

// On X the loop sleeps in one poll() on the display's connection and the watched
// descriptors together: no thread, no round trip through the X server per byte.
// False when the time ran out; `input` says whether a watched descriptor woke it.
bool SdlScreen::PollDisplayAndInput(int timeoutMs, bool& input) {
    std::vector<pollfd>& watched = polled_;  // kept between waits: no allocation a wake
    watched.assign(1, pollfd{displayFd_, POLLIN, 0});
    for (int fd : watchedDescriptors_())
        if (std::find(hungUp_.begin(), hungUp_.end(), fd) == hungUp_.end()) watched.push_back({fd, POLLIN, 0});
    input = false;
    const int ready = poll(watched.data(), watched.size(), timeoutMs);
    polledKnown_ = ready >= 0;
    if (ready <= 0) return false;
    displayReadable_ = watched[0].revents != 0;
    for (std::size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) continue;
        input = true;
        // A hung-up line stays "readable" until the loop closes it: left out until the next tick.
        if ((watched[i].revents & POLLIN) == 0) hungUp_.push_back(watched[i].fd);
    }
    return true;
}

bool SdlScreen::MayHaveInput(int fd) const {
    if (!polledKnown_) return true;
    for (std::size_t i = 1; i < polled_.size(); ++i)
        if (polled_[i].fd == fd) return polled_[i].revents != 0;
    return true;  // not watched: nothing known
}

// An event SDL holds already, or one the display has sent: SDL reads the display
// only when its connection is readable, Xlib holds events it read on the way, or
// a second has passed (SDL keeps the screen saver off as it reads). A wake for the
// radio's bytes or the tick costs no trip through SDL's reading of the display.
bool SdlScreen::TakeDisplayEvent(SDL_Event& event) {
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    const auto now = std::chrono::steady_clock::now();
    const bool flush = std::exchange(drewSinceWait_, false);
    if (!displayReadable_ && now - lastDisplayRead_ < std::chrono::seconds(1) && !X11EventsAlreadyRead(window_, flush))
        return false;
    displayReadable_ = false;
    lastDisplayRead_ = now;
    return SDL_PollEvent(&event) != 0;
}

WindowEvent SdlScreen::WaitEvent(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (ExitSignalCaught() || XDisplayFailed()) return {EventKind::Close, 0};
        if (stopping_ && !stopHeld_) {
            stopping_ = false;
            StopUntilContinued();
            return {EventKind::Resume, 0};
        }
        if (TakeStopRequest()) {
            stopping_ = true;  // the panel unkeys first; the next wait stops
            return {EventKind::Suspend, 0};
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const int leftMs = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        SDL_Event event;
        if (displayFd_ >= 0 && watchedDescriptors_) {
            if (TakeDisplayEvent(event)) {
                if (auto shown = Translate(event)) return *shown;
                continue;
            }
            bool input = false;
            if (!PollDisplayAndInput(leftMs, input)) {
                hungUp_.clear();
                if (std::chrono::steady_clock::now() >= end) return {EventKind::Other, 0};
                continue;  // a signal
            }
            if (input) return {EventKind::Input, 0};
            continue;  // the display has events for SDL_PollEvent
        }
        polledKnown_ = false;
        if (inputWatch_) inputWatch_->Arm(watchedDescriptors_());
        if (!SDL_WaitEventTimeout(&event, leftMs)) return {EventKind::Other, 0};
        if (auto shown = Translate(event)) return *shown;
        if (std::chrono::steady_clock::now() >= end) return {EventKind::Other, 0};
    }
}

// A larger window keeps what was printed at its place; a smaller one only hides the rest.
void SdlScreen::GrowCanvas(int width, int height) {
    const int oldWidth = canvas_ ? canvas_->w : 0;
    const int oldHeight = canvas_ ? canvas_->h : 0;
    if (width <= oldWidth && height <= oldHeight) return;
    SDL_Surface* grown = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, oldWidth),
                                                        std::max(height, oldHeight), 32,
                                                        SDL_PIXELFORMAT_XRGB8888);
    if (!grown) return;
    SDL_FillRect(grown, nullptr, SDL_MapRGB(grown->format, kPaper.r, kPaper.g, kPaper.b));
    if (canvas_) {
        SDL_BlitSurface(canvas_, nullptr, grown, nullptr);
        SDL_FreeSurface(canvas_);
    }
    canvas_ = grown;
}

void SdlScreen::PresentRect(int x, int y, int width, int height) {
    drewSinceWait_ = true;
    SDL_Surface* shown = window_ && !XDisplayLost() ? SDL_GetWindowSurface(window_) : nullptr;
    if (!shown || !canvas_) return;
    SDL_Rect area{x, y, width, height};
    SDL_Rect visible{0, 0, std::min(shown->w, canvas_->w), std::min(shown->h, canvas_->h)};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&area, &visible, &clipped)) return;
    SDL_Rect to = clipped;
    SDL_BlitSurface(canvas_, &clipped, shown, &to);
    SDL_UpdateWindowSurfaceRects(window_, &clipped, 1);
}

void SdlScreen::PresentAll() {
    drewSinceWait_ = true;
    SDL_Surface* shown = window_ && !XDisplayLost() ? SDL_GetWindowSurface(window_) : nullptr;
    if (!shown || !canvas_) return;
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, kPaper.r, kPaper.g, kPaper.b));
    SDL_BlitSurface(canvas_, nullptr, shown, nullptr);
    SDL_UpdateWindowSurface(window_);
}

// fontconfig loses a few hundred bytes once while parsing its configuration, and
// libdbus a buffer when SDL's start-up looks for a desktop bus; the leak checker
// of sanitized builds is told so instead of failing every run. libspeechd loses the
// message it formats when it cannot reach the speech service (its frames carry no
// frame pointers, so only the formatting call names it).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libspeechd.so\nleak:__vasprintf_internal\n";
}
