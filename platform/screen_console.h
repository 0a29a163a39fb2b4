// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>

#include "panel/messages.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_mode.h"
#include "speech/screen.h"

// What the panel shows, kept as text: each print at its place, so that the
// panel's display (mode, meter, frequency, functions) reads as one status line.
class ConsoleDisplay {
public:
    void MoveTo(int x, int y);
    void Print(const std::string& text);
    // The display's rows left to right and top to bottom, blanks run together;
    // the window's title and key legend (above and below the display) left out.
    std::string StatusLine() const;

private:
    std::map<std::pair<int, int>, std::string> cells_;  // by (y, x) of the MoveTo they follow
    std::pair<int, int> at_{0, 0};
    bool fresh_ = true;  // the next print replaces what was at the place
};

// When the status line is written: only when it changed, and never sooner than
// kEveryMs after the last time, however often the display changes.
class StatusPace {
public:
    static constexpr long long kEveryMs = 500;
    // Whether `status` is to be written now.
    bool Due(const std::string& status, long long nowMs) const;
    void Written(const std::string& status, long long nowMs);
    // When a changed status will be due; -1 when nothing waits.
    long long NextMs(const std::string& status) const;

private:
    std::string written_;
    long long writtenMs_ = -kEveryMs;
};

// The panel in a terminal: the terminal's keys as key events (each press is a
// key-down and its release, as a terminal tells no releases; the key again in a
// later read before kHeldMs is the terminal's repeat of a held key), each answer as a
// plain line, the display as one status line rewritten in place (printed as a
// line of its own when the output is no terminal). Close for Q's way out, for
// SIGINT, SIGTERM, SIGHUP and for a terminal that is gone; Suspend and Resume
// around Ctrl-Z, with the terminal's own settings while stopped.
class ConsoleScreen : public Screen {
public:
    // Longer than a terminal's repeat interval (30-40 ms as set by default), shorter
    // than a typist's second press of one key.
    static constexpr long long kHeldMs = 100;
    ConsoleScreen(int input = 0, int output = 1);
    ~ConsoleScreen() override;
    ConsoleScreen(const ConsoleScreen&) = delete;
    ConsoleScreen& operator=(const ConsoleScreen&) = delete;

    // Whether keys can be read (input is a terminal in key mode).
    bool ReadsKeys() const { return mode_.Held(); }

    // The title as the first line.
    void OpenWindow(const std::string& title, int x, int y, int width, int height) override;
    // Ends the status line, so that what follows starts on a line of its own.
    void CloseWindow() override;
    void MoveTo(int x, int y) override;
    void SelectFont(const std::string&, int, int) override {}
    void Print(const std::string& text) override;
    WindowEvent WaitEvent(int timeoutMs) override;
    void HoldStop(bool held) override { stopHeld_ = held; }
    // The descriptors whose bytes end a WaitEvent (asked again before each wait).
    void WatchInput(std::function<std::vector<int>()> descriptors);
    // False when the last wait found this watched descriptor quiet: reading it would
    // find nothing. True when nothing is known of it.
    bool MayHaveInput(int fd) const;

    // One answer as a line of its own, above the status line.
    void ShowAnswer(const std::string& line);
    // Around text written to the terminal another way (stderr): the status line
    // is taken off its row, then written again under that text.
    void ClearStatusLine();
    void RestoreStatusLine();

private:
    long long NowMs() const;
    void WriteOut(const std::string& text);
    void ShowStatusIfDue(bool now);
    void TakeKeys(const std::vector<int>& keys);
    void ReleaseHeldKey();
    void TakeDueKeys();
    bool ReadTerminal();
    int PollTimeout(int leftMs) const;

    int input_, output_;
    bool outputIsTerminal_;
    TerminalMode mode_;
    TerminalKeys keys_;
    ConsoleDisplay display_;
    StatusPace pace_;
    bool statusShown_ = false;  // the status line stands on the last row, unended
    bool stopping_ = false;
    bool stopHeld_ = false;  // the panel is still unkeying: the stop waits
    bool inputGone_ = false;
    std::deque<WindowEvent> events_;
    struct HeldKey {
        int key;
        long long releaseMs;
    };
    std::optional<HeldKey> held_;  // pressed, its release not yet told
    std::function<std::vector<int>()> watchedDescriptors_;
    std::vector<pollfd> polled_;  // the last wait's watched descriptors, as it found them
    bool polledKnown_ = false;
    std::vector<int> hungUp_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Messages whose stream (stderr) is also the console's terminal: each one a line
// of its own above the status line. Without a console they pass as they are.
class MessagesAboveStatus : public Messages {
public:
    MessagesAboveStatus(Messages& messages, ConsoleScreen* console) : messages_(messages), console_(console) {}
    void Tell(const std::string& line) override;

private:
    Messages& messages_;
    ConsoleScreen* console_;
};
