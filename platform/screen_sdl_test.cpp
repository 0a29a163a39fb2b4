// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <stdlib.h>
#include <unistd.h>

namespace {

// The window tests draw into memory. Asked for by name: a display SDL falls back
// to on its own is refused, as no one could see or type into it.
[[maybe_unused]] const bool kDrawsOffscreen = setenv("SDL_VIDEODRIVER", "offscreen", 1) == 0;

// One row serves two tests: the direct call of VirtualKeyOf and the trip through SDL's event
// queue. Keycode and scancode are separate fields because a keyboard layout or Num Lock can make
// them disagree.
struct KeyCase {
    const char* name;
    int keycode;
    int scancode;
    int vk;
};

// Rows whose two codes disagree matter most. With Num Lock off, keypad 7 arrives as Home, yet it
// must give 103 (96 + 7), so the scancode wins there. The last two rows have keycodes that are no
// Latin letter or digit and fall back to the key's position: 65 for A, 49 for 1. Several keys
// share one code, such as the three ways to a plus (187).
const KeyCase kKeyCases[] = {
    {"letter q", SDLK_q, SDL_SCANCODE_Q, 81},
    {"letter a", SDLK_a, SDL_SCANCODE_A, 65},
    {"letter z", SDLK_z, SDL_SCANCODE_Z, 90},
    {"digit 0", SDLK_0, SDL_SCANCODE_0, 48},
    {"digit 9", SDLK_9, SDL_SCANCODE_9, 57},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, 122},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
    {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
    {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
    {"keypad 7 with Num Lock off", SDLK_HOME, SDL_SCANCODE_KP_7, 103},
    {"keypad point", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
    {"full stop", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
    {"plus key", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
    {"plus character", SDLK_PLUS, SDL_SCANCODE_EQUALS, 187},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 187},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
    {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 189},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
    {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
    {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
    {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
    {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
    {"left windows", SDLK_LGUI, SDL_SCANCODE_LGUI, 91},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {"Cyrillic layout, A position", 0x0444, SDL_SCANCODE_A, 65},
    {"French layout, 1 position", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
};

// Tells whether one pixel is dark. The canvas must have four bytes per pixel, and x and y must lie
// inside it, as nothing is checked here; InkIn does the clamping.
bool IsInk(const SDL_Surface* canvas, int x, int y) {
    // The pitch counts bytes and may include padding, so the row's start is worked out on a byte
    // pointer before the cast to whole pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) +
                                                      y * canvas->pitch);
    Uint8 r, g, b;
    SDL_GetRGB(row[x], canvas->format, &r, &g, &b);
    // Dark means an average channel below 128, so the pale edges of smoothed letters do not count:
    // grey 127 sums to 381 and is ink, grey 128 sums to 384 and is not.
    return r + g + b < 3 * 128;
}

// Dark pixels of the canvas inside the rectangle.
int InkIn(const SDL_Surface* canvas, int x, int y, int width, int height) {
    // The loops clamp the rectangle to the canvas, so a caller may pass one that reaches past an
    // edge. A zero or negative width or height gives 0.
    int count = 0;
    for (int row = std::max(0, y); row < std::min(canvas->h, y + height); ++row)
        for (int col = std::max(0, x); col < std::min(canvas->w, x + width); ++col)
            count += IsInk(canvas, col, row) ? 1 : 0;
    return count;
}

int InkOf(const SDL_Surface* canvas) { return InkIn(canvas, 0, 0, canvas->w, canvas->h); }

// Rows from the first to the last one holding ink.
int InkHeight(const SDL_Surface* canvas) {
    // -1 stands for no ink seen yet, so a blank canvas gives 0. Blank rows between the first and
    // last inked ones are counted: ink in rows 20 and 60 alone gives 41.
    int first = -1, last = -1;
    for (int row = 0; row < canvas->h; ++row) {
        if (InkIn(canvas, 0, row, canvas->w, 1) == 0) continue;
        if (first < 0) first = row;
        last = row;
    }
    return first < 0 ? 0 : last - first + 1;
}

// Compares ink against no ink, not exact colours, so slightly different smoothing passes
// unnoticed. Only the area common to both canvases is looked at; a difference in size adds
// nothing.
int PixelsDiffering(const SDL_Surface* a, const SDL_Surface* b) {
    int count = 0;
    for (int row = 0; row < std::min(a->h, b->h); ++row)
        for (int col = 0; col < std::min(a->w, b->w); ++col)
            count += IsInk(a, col, row) != IsInk(b, col, row) ? 1 : 0;
    return count;
}

// Each test gets its own fixture and so a new screen with an open window, no text on it and both
// print counters at zero. The tests rely on that when they expect exact skip counts.
class SdlScreenTest : public ::testing::Test {
protected:
    void SetUp() override { screen.OpenWindow("keldar test", 250, 100, kWidth, kHeight); }

    // Puts a made-up key event on SDL's queue, which belongs to the process and not to one screen,
    // so no screen is needed here. The ASSERT leaves only this helper when it fails; the calling
    // test goes on.
    static void PushKey(Uint32 type, int keycode, int scancode, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    int InkIn(int x, int y, int width, int height) const {
        // The leading :: is needed: inside the class the plain name finds the three-dimensional
        // lookup's nearer match, this member with four parameters, and the call would not compile.
        return ::InkIn(screen.Canvas(), x, y, width, height);
    }
    int InkAll() const { return InkOf(screen.Canvas()); }

    // Leftmost and rightmost columns holding ink, or {-1, -1}.
    std::pair<int, int> InkColumns() const {
        // Scans one column at a time over the full height, so the result spans everything printed
        // so far, not just the latest print.
        int first = -1, last = -1;
        for (int col = 0; col < kWidth; ++col) {
            if (InkIn(col, 0, 1, kHeight) == 0) continue;
            if (first < 0) first = col;
            last = col;
        }
        return {first, last};
    }

    static constexpr int kWidth = 950;
    static constexpr int kHeight = 500;
    SdlScreen screen;
};

TEST_F(SdlScreenTest, OpensAWhiteCanvasOfTheWindowsSize) {
    ASSERT_NE(screen.Canvas(), nullptr);
    EXPECT_EQ(screen.Canvas()->w, kWidth);
    EXPECT_EQ(screen.Canvas()->h, kHeight);
    EXPECT_EQ(InkAll(), 0);
}

// A null and an empty request both count as not asking for a driver. The same invisible driver is
// accepted once it was named, which is what lets this test program run.
TEST(FellBackToNoDisplay, OnlyAnInvisibleDriverNobodyAskedFor) {
    EXPECT_TRUE(FellBackToNoDisplay("offscreen", nullptr));
    EXPECT_TRUE(FellBackToNoDisplay("dummy", ""));
    EXPECT_FALSE(FellBackToNoDisplay("offscreen", "offscreen"));  // tests ask for it
    EXPECT_FALSE(FellBackToNoDisplay("x11", nullptr));
    EXPECT_FALSE(FellBackToNoDisplay("wayland", nullptr));
}

TEST(FitOnScreen, MovesTheWindowOnlyAsFarAsTheScreenNeeds) {
    // The limit is the area's far edge less the window's size: 1024 - 950 = 74 for x, 550 - 500 =
    // 50 for y. At 800 wide it would be -150, so the area's own corner takes over. With a top
    // panel the bottom is 30 + 738 = 768, the limit 268, and y stays 100. On the second screen x
    // is raised from 250 to 1920.
    struct Case { Placement screen; Placement expected; };
    const Placement wanted{250, 100, 950, 500};
    for (const Case& c : {
             Case{{0, 0, 1920, 1080}, {250, 100, 950, 500}},  // room enough: where asked
             Case{{0, 0, 1024, 768}, {74, 100, 950, 500}},    // the right edge at the screen's
             Case{{0, 0, 1024, 550}, {74, 50, 950, 500}},     // and the bottom edge too
             Case{{0, 0, 800, 400}, {0, 0, 950, 500}},        // too big: from the top left corner
             Case{{0, 30, 1024, 738}, {74, 100, 950, 500}},   // a panel at the top leaves y alone
             Case{{1920, 0, 1024, 768}, {1920, 100, 950, 500}},  // a second screen's area
         }) {
        Placement got = FitOnScreen(wanted, c.screen);
        EXPECT_EQ(got.x, c.expected.x) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(got.y, c.expected.y) << c.screen.width << "x" << c.screen.height;
        // The size must stay as asked even on the 800x400 area, where the window cannot fit.
        EXPECT_EQ(got.width, 950);
        EXPECT_EQ(got.height, 500);
    }
}

TEST(VirtualKeyOf, MapsEachKeyToItsWindowsCode) {
    for (const KeyCase& key : kKeyCases)
        EXPECT_EQ(VirtualKeyOf(key.keycode, key.scancode), key.vk) << key.name;
}

TEST(VirtualKeyOf, KeysWithoutACodeGiveZero) {
    EXPECT_EQ(VirtualKeyOf(SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY), 0);
    // This character is neither a Latin letter nor a digit, and the unknown scancode leaves no key
    // position to fall back to.
    EXPECT_EQ(VirtualKeyOf(0x00e9, SDL_SCANCODE_UNKNOWN), 0);
}

TEST_F(SdlScreenTest, KeyEventsArriveAsVirtualKeyDownsAndUps) {
    for (const KeyCase& key : kKeyCases) {
        PushKey(SDL_KEYDOWN, key.keycode, key.scancode);
        PushKey(SDL_KEYUP, key.keycode, key.scancode);
        // Both events are already queued, so the waits return at once and in the order pushed;
        // 5000 ms only bounds a failing run.
        const WindowEvent down = screen.WaitEvent(5000);
        const WindowEvent up = screen.WaitEvent(5000);
        EXPECT_EQ(down.kind, EventKind::KeyDown) << key.name;
        EXPECT_EQ(down.key, key.vk) << key.name;
        EXPECT_EQ(up.kind, EventKind::KeyUp) << key.name;
        EXPECT_EQ(up.key, key.vk) << key.name;
    }
}

TEST_F(SdlScreenTest, AutoRepeatComesThroughAsFurtherKeyDowns) {
    PushKey(SDL_KEYDOWN, SDLK_f, SDL_SCANCODE_F);
    // The repeat flag is set on the second press only. Both presses must come out as KeyDown with
    // code 70, so a held key keeps reporting.
    PushKey(SDL_KEYDOWN, SDLK_f, SDL_SCANCODE_F, true);
    PushKey(SDL_KEYUP, SDLK_f, SDL_SCANCODE_F);
    for (EventKind kind : {EventKind::KeyDown, EventKind::KeyDown, EventKind::KeyUp}) {
        const WindowEvent event = screen.WaitEvent(5000);
        EXPECT_EQ(event.kind, kind);
        EXPECT_EQ(event.key, 70);
    }
}

TEST_F(SdlScreenTest, AKeyWithoutCodeIsSkippedButItsReleaseCounts) {
    PushKey(SDL_KEYDOWN, SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY);
    PushKey(SDL_KEYUP, SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY);
    // A single wait has to pass over the press, which has no code, and go on to the release. Were
    // the press reported or the wait ended by it, the kind would differ.
    EXPECT_EQ(screen.WaitEvent(5000).kind, EventKind::KeyUp);
}

TEST_F(SdlScreenTest, TheCloseBoxAndQuitGiveClose) {
    // The close box arrives as a window event and quitting as an event type of its own; both must
    // end up as the same Close.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_EQ(screen.WaitEvent(5000).kind, EventKind::Close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(screen.WaitEvent(5000).kind, EventKind::Close);
}

TEST_F(SdlScreenTest, AWaitEndsWhenItsTimeRunsOut) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(screen.WaitEvent(30).kind, EventKind::Other);
    const auto took = std::chrono::steady_clock::now() - start;
    // One millisecond of slack below the 30 asked for allows for rounding; the upper bound is wide
    // so that a busy machine does not fail the test.
    EXPECT_GE(took, std::chrono::milliseconds(29));
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST_F(SdlScreenTest, BytesOnAWatchedDescriptorEndTheWaitAsInput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The function holds a reference to the local array, and the screen, a fixture member,
    // outlives this test body. It must be replaced before the body ends.
    screen.WatchInput([&] { return std::vector<int>{fds[0]}; });
    // The delay lets the wait begin while the pipe is still empty, so the test covers waking a
    // sleeping wait and not just finding bytes that were there beforehand.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!write(fds[1], "x", 1);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(screen.WaitEvent(5000).kind, EventKind::Input);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    // Joined before the next ASSERT, which may return early: destroying a thread that is still
    // joinable ends the program.
    writer.join();
    char byte;
    // The wait only reports the byte and leaves it in the pipe. Until it is read here, the
    // descriptor stays readable.
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    EXPECT_EQ(screen.WaitEvent(20).kind, EventKind::Other);  // read: the next wait sleeps again
    // Stops the watching before the descriptors are closed, so no later wait polls closed numbers
    // or calls into the dead array.
    screen.WatchInput([] { return std::vector<int>{}; });
    close(fds[0]);
    close(fds[1]);
}

TEST_F(SdlScreenTest, ARepeatedPrintIsSkippedAndMovesThePositionAsBefore) {
    screen.SelectFont("Arial", 50, 700);
    screen.MoveTo(285, 150);
    screen.Print(" 14.074000");
    const int end = screen.TextX();
    int drawn = screen.PrintsDrawn();
    screen.MoveTo(285, 150);
    screen.Print(" 14.074000");
    EXPECT_EQ(screen.PrintsDrawn(), drawn);
    EXPECT_EQ(screen.PrintsSkipped(), 1);
    // A skipped print still moves the position to the text's end; otherwise a following print
    // without MoveTo would land on top of this one.
    EXPECT_EQ(screen.TextX(), end);
    struct Case { const char* change; int x; const char* text; int points; };
    // Each case changes one thing against the case before it, not against the first print: the
    // text, then x from 285 to 286, then the size from 50 to 20. Each must therefore add one drawn
    // print and no skipped one.
    for (Case c : {Case{"other text", 285, " 14.074010", 50}, Case{"other place", 286, " 14.074010", 50},
                   Case{"other font", 286, " 14.074010", 20}}) {
        screen.SelectFont("Arial", c.points, 700);
        screen.MoveTo(c.x, 150);
        screen.Print(c.text);
        EXPECT_EQ(screen.PrintsDrawn(), drawn + 1) << c.change;
        EXPECT_EQ(screen.PrintsSkipped(), 1) << c.change;
        ++drawn;
    }
}

TEST_F(SdlScreenTest, AnOverdrawnTextIsDrawnAgain) {
    // Prints two texts in different sizes, the second starting where the first ends, and returns
    // the end of both. Calling it again repeats exactly the same prints.
    auto sMeter = [this] {
        screen.SelectFont("Arial", 50, 700);
        screen.MoveTo(150, 45);
        screen.Print("S9");
        screen.SelectFont("Arial", 20, 20);
        screen.Print("+60db");
        return screen.TextX();
    };
    const int decibelsEnd = sMeter();
    screen.SelectFont("Arial", 50, 700);
    screen.MoveTo(150, 45);
    screen.Print("S5" + std::string(11, ' '));  // covers the old "+60db"
    const int start = screen.TextX();
    // The test only means something if the blanks reach past the old decibels; this checks that
    // they do with the font in use.
    ASSERT_GT(start, decibelsEnd);
    const int drawn = screen.PrintsDrawn();
    EXPECT_EQ(sMeter(), decibelsEnd);
    // The S5 lies over S9 and its blanks over +60db, so neither old text may count as still shown.
    // A skip here would leave the reading missing from the screen.
    EXPECT_EQ(screen.PrintsDrawn(), drawn + 2) << "both texts were printed over";
    EXPECT_GT(InkIn(decibelsEnd - 40, 45, 40, 60), 0) << "the decibels are on screen again";
}

TEST_F(SdlScreenTest, APrintAfterAnExposeIsDrawn) {
    screen.SelectFont("Arial", 20, 20);
    screen.MoveTo(40, 250);
    screen.Print("preamp ");
    const int drawn = screen.PrintsDrawn();
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&expose), 1);
    // The expose does not end a wait by itself. The quit queued behind it makes the wait return at
    // once, by which time the expose has been handled.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_EQ(screen.WaitEvent(5000).kind, EventKind::Close);
    screen.MoveTo(40, 250);
    screen.Print("preamp ");
    // The same text at the same place is drawn again, since an expose makes the screen forget what
    // it took as shown. This print is then noted anew, so the next one is skipped.
    EXPECT_EQ(screen.PrintsDrawn(), drawn + 1);
    EXPECT_EQ(screen.PrintsSkipped(), 0);
    screen.MoveTo(40, 250);
    screen.Print("preamp ");
    EXPECT_EQ(screen.PrintsSkipped(), 1) << "until the next expose";
}

TEST_F(SdlScreenTest, PrintingBlanksOverTextErasesIt) {
    screen.SelectFont("Arial", 50, 700);
    screen.MoveTo(285, 150);
    screen.Print(" 7.100000");
    screen.MoveTo(40, 250);
    screen.Print("keep");
    // The ink of the neighbouring text is measured in rows 240 to 299, just below the rows 150 to
    // 239 checked for erasing, so the two counts do not mix.
    const int kept = InkIn(0, 240, kWidth, 60);
    ASSERT_GT(InkIn(285, 150, kWidth - 285, 90), 500);
    ASSERT_GT(kept, 0);
    screen.MoveTo(285, 150);
    // Blanks are narrower than digits in this face, so 22 of them are printed to cover the nine
    // characters.
    screen.Print(std::string(22, ' '));
    EXPECT_EQ(InkIn(285, 150, kWidth - 285, 90), 0);
    EXPECT_EQ(InkIn(0, 240, kWidth, 60), kept) << "text beside the blanks stays";
}

TEST_F(SdlScreenTest, APrintStartsWhereThePreviousOneEnded) {
    screen.SelectFont("Arial", 20, 20);
    screen.MoveTo(100, 100);
    screen.Print("preamp");
    const int afterFirst = screen.TextX();
    const auto [firstLeft, firstRight] = InkColumns();
    screen.Print("att");
    const auto [bothLeft, bothRight] = InkColumns();
    // One pixel of slack, as a letter's ink may reach slightly beyond the width by which the
    // position moves on.
    EXPECT_GE(afterFirst, firstRight - 1) << "the position moves past the printed ink";
    EXPECT_EQ(bothLeft, firstLeft);
    EXPECT_GT(bothRight, afterFirst);
    EXPECT_GT(InkIn(afterFirst, 0, kWidth - afterFirst, kHeight), 0);
    // With ink ending at column 180 and the position at 182, only column 181 is checked. When the
    // ink reaches the position, the width is zero or less and the count is 0.
    EXPECT_EQ(InkIn(firstRight + 1, 0, afterFirst - firstRight - 1, kHeight), 0)
        << "nothing of the second print lies between the first print's ink and its end";
    EXPECT_EQ(screen.TextY(), 100);
}

TEST_F(SdlScreenTest, TwoPrintsSideBySideDrawLikeOne) {
    screen.SelectFont("Arial", 50, 700);
    screen.MoveTo(80, 150);
    screen.Print("B   ");
    screen.Print("14.074");
    SdlScreen whole;
    whole.OpenWindow("whole", 0, 0, kWidth, kHeight);
    whole.SelectFont("Arial", 50, 700);
    whole.MoveTo(80, 150);
    whole.Print("B   14.074");
    // Two prints may round their widths separately, so the ends may differ by up to 2 pixels. The
    // ink comparison below allows a tenth for letters shifted that way.
    EXPECT_NEAR(whole.TextX(), screen.TextX(), 2);
    EXPECT_GT(InkAll(), 1000);
    EXPECT_LT(PixelsDiffering(screen.Canvas(), whole.Canvas()), InkAll() / 10);
}

TEST_F(SdlScreenTest, ATrailingLineEndIsDropped) {
    screen.MoveTo(280, 10);
    screen.Print("*** Keldar V 3.5d ***\r\n");
    const int withLineEnd = screen.TextX();
    // The line end must not move the position down; only the text before it counts, as the equal
    // end of the second print shows.
    EXPECT_EQ(screen.TextY(), 10);
    screen.MoveTo(280, 10);
    screen.Print("*** Keldar V 3.5d ***");
    EXPECT_EQ(screen.TextX(), withLineEnd);
}

TEST_F(SdlScreenTest, PointsAreScaledAsOnA96DpiScreen) {
    struct Case { int points; int weight; };
    for (Case font : {Case{50, 700}, Case{20, 20}}) {
        SdlScreen one;
        one.OpenWindow("size", 0, 0, kWidth, kHeight);
        one.SelectFont("Arial", font.points, font.weight);
        one.MoveTo(10, 10);
        one.Print("8");
        // A digit stands about 0.72 em tall; an em is points * 96 / 72 pixels.
        const double expected = 0.72 * font.points * 96 / 72;
        // For 50 points an em is 66.7 pixels and the digit 48, give or take 5.8; for 20 points it
        // is 19.2, give or take 2.3. Points taken as pixels would give 36 for the larger size and
        // fail.
        EXPECT_NEAR(InkHeight(one.Canvas()), expected, expected * 0.12) << font.points;
    }
}

TEST_F(SdlScreenTest, Weight700IsBoldAndWeight20Regular) {
    screen.SelectFont("Arial", 50, 700);
    screen.MoveTo(10, 10);
    screen.Print("8");
    SdlScreen light;
    light.OpenWindow("light", 0, 0, kWidth, kHeight);
    light.SelectFont("Arial", 50, 20);
    light.MoveTo(10, 10);
    light.Print("8");
    // Bold strokes must give over a quarter more ink than regular ones at the same size; a mere
    // difference in smoothing would not reach that.
    EXPECT_GT(InkAll(), InkOf(light.Canvas()) * 5 / 4);
}

TEST(FindFontFile, ThePanelsFaceResolvesToARealFile) {
    for (bool bold : {false, true}) {
        const std::string file = FindFontFile("Arial", bold);
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    // Bold must have a file of its own; getting the regular file for both would pass the checks
    // above. The test needs such fonts installed on the machine.
    EXPECT_NE(FindFontFile("Arial", true), FindFontFile("Arial", false));
}

}  // namespace
