// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/exit_signals.h"

namespace {

// The panel's display lies between the window's title (y 10) and its key
// legend (y 380 and 405); only the display changes while it runs.
constexpr int kDisplayTop = 20, kDisplayBottom = 300;
constexpr const char* kClearLine = "\r\x1b[K";

std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

void ConsoleDisplay::MoveTo(int x, int y) {
    at_ = {y, x};
    fresh_ = true;
}

void ConsoleDisplay::Print(const std::string& text) {
    std::string& cell = cells_[at_];
    if (fresh_) cell.clear();
    cell += text;
    fresh_ = false;
}

std::string ConsoleDisplay::StatusLine() const {
    std::string line;
    for (const auto& [place, text] : cells_)
        if (place.first >= kDisplayTop && place.first <= kDisplayBottom) line += text + ' ';
    return Collapsed(line);
}

bool StatusPace::Due(const std::string& status, long long nowMs) const {
    return status != written_ && nowMs >= writtenMs_ + kEveryMs;
}

void StatusPace::Written(const std::string& status, long long nowMs) {
    written_ = status;
    writtenMs_ = nowMs;
}

long long StatusPace::NextMs(const std::string& status) const {
    return status == written_ ? -1 : writtenMs_ + kEveryMs;
}

ConsoleScreen::ConsoleScreen(int input, int output)
    : input_(input), output_(output), outputIsTerminal_(isatty(output) != 0), mode_(input) {}

ConsoleScreen::~ConsoleScreen() { CloseWindow(); }

long long ConsoleScreen::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void ConsoleScreen::WriteOut(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(output_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone: the panel is on its way out
        done += static_cast<std::size_t>(n);
    }
}

void ConsoleScreen::OpenWindow(const std::string& title, int, int, int, int) { ShowAnswer(title); }

void ConsoleScreen::CloseWindow() {
    ShowStatusIfDue(true);
    if (statusShown_) WriteOut("\n");
    statusShown_ = false;
}

void ConsoleScreen::MoveTo(int x, int y) { display_.MoveTo(x, y); }

void ConsoleScreen::Print(const std::string& text) { display_.Print(text); }

void ConsoleScreen::WatchInput(std::function<std::vector<int>()> descriptors) {
    watchedDescriptors_ = std::move(descriptors);
}

void ConsoleScreen::ShowAnswer(const std::string& line) {
    if (line.empty()) return;
    WriteOut((statusShown_ ? std::string(kClearLine) : std::string()) + line + "\n");
    statusShown_ = false;
    // The status line goes back under the answer at once: it is the same text.
    const std::string status = display_.StatusLine();
    if (outputIsTerminal_ && !status.empty()) {
        WriteOut(status);
        statusShown_ = true;
    }
}

void ConsoleScreen::ClearStatusLine() {
    if (statusShown_) WriteOut(kClearLine);
    statusShown_ = false;
}

void ConsoleScreen::RestoreStatusLine() {
    const std::string status = display_.StatusLine();
    if (!outputIsTerminal_ || status.empty() || statusShown_) return;
    WriteOut(status);
    statusShown_ = true;
}

void MessagesAboveStatus::Tell(const std::string& line) {
    if (console_) console_->ClearStatusLine();
    messages_.Tell(line);
    if (console_) console_->RestoreStatusLine();
}

// `now`: whatever the pace, as the panel closes.
void ConsoleScreen::ShowStatusIfDue(bool now) {
    const std::string status = display_.StatusLine();
    const long long nowMs = NowMs();
    if (status.empty() || !(pace_.Due(status, nowMs) || (now && pace_.NextMs(status) >= 0))) return;
    pace_.Written(status, nowMs);
    if (!outputIsTerminal_) return WriteOut(status + "\n");
    WriteOut(std::string(kClearLine) + status);
    statusShown_ = true;
}

// A held key comes again and again, a read each time; typed ahead or pasted, the
// same key twice comes in one read and is two presses.
void ConsoleScreen::TakeKeys(const std::vector<int>& keys) {
    const long long now = NowMs();
    bool firstOfRead = true;
    for (int key : keys) {
        const bool repeat = firstOfRead && held_ && held_->key == key && now < held_->releaseMs;
        if (!repeat) ReleaseHeldKey();
        events_.push_back({EventKind::KeyDown, key});
        held_ = HeldKey{key, now + kHeldMs};
        firstOfRead = false;
    }
}

void ConsoleScreen::ReleaseHeldKey() {
    if (held_) events_.push_back({EventKind::KeyUp, held_->key});
    held_.reset();
}

// A lone Escape whose wait ran out, and the release of a key that came no more.
void ConsoleScreen::TakeDueKeys() {
    TakeKeys(keys_.Expire(NowMs()));
    if (held_ && NowMs() >= held_->releaseMs) ReleaseHeldKey();
}

// False when the terminal is gone (end of input, or hung up).
bool ConsoleScreen::ReadTerminal() {
    char buffer[256];
    for (;;) {
        const ssize_t n = read(input_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        TakeKeys(keys_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs()));
        if (static_cast<std::size_t>(n) < sizeof buffer) return true;
    }
}

int ConsoleScreen::PollTimeout(int leftMs) const {
    long long wake = NowMs() + leftMs;
    if (auto escape = keys_.Deadline()) wake = std::min(wake, *escape);
    if (held_) wake = std::min(wake, held_->releaseMs);
    const std::string status = display_.StatusLine();
    if (const long long due = pace_.NextMs(status); due >= 0 && !status.empty()) wake = std::min(wake, due);
    return static_cast<int>(std::max(0LL, wake - NowMs()));
}

bool ConsoleScreen::MayHaveInput(int fd) const {
    if (!polledKnown_) return true;
    for (const pollfd& watched : polled_)
        if (watched.fd == fd && watched.fd != input_) return watched.revents != 0;
    return true;  // not watched: nothing known
}

WindowEvent ConsoleScreen::WaitEvent(int timeoutMs) {
    const long long end = NowMs() + std::max(timeoutMs, 0);
    for (;;) {
        if (ExitSignalCaught() || inputGone_) return {EventKind::Close, 0};
        if (stopping_ && !stopHeld_) {
            stopping_ = false;
            mode_.Release();
            StopUntilContinued();
            mode_.Take();
            return {EventKind::Resume, 0};
        }
        if (TakeStopRequest()) {
            stopping_ = true;  // the panel unkeys first; the next wait stops
            return {EventKind::Suspend, 0};
        }
        TakeDueKeys();
        if (!events_.empty()) {
            const WindowEvent event = events_.front();
            events_.pop_front();
            return event;
        }
        ShowStatusIfDue(false);
        std::vector<pollfd>& watched = polled_;  // kept between waits: no allocation a wake
        watched.clear();
        if (mode_.Held()) watched.push_back({input_, POLLIN, 0});
        const std::size_t firstWatched = watched.size();
        if (watchedDescriptors_)
            for (int fd : watchedDescriptors_())
                if (std::find(hungUp_.begin(), hungUp_.end(), fd) == hungUp_.end()) watched.push_back({fd, POLLIN, 0});
        const int ready = poll(watched.data(), watched.size(), PollTimeout(static_cast<int>(std::max(0LL, end - NowMs()))));
        polledKnown_ = ready >= 0;
        if (ready < 0) continue;  // a signal
        if (ready == 0) {
            hungUp_.clear();
            TakeDueKeys();
            if (NowMs() >= end && events_.empty()) return {EventKind::Other, 0};
            continue;
        }
        if (firstWatched == 1 && watched[0].revents != 0) inputGone_ = !ReadTerminal();
        bool input = false;
        for (std::size_t i = firstWatched; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            input = true;
            // A hung-up line stays "readable" until the loop closes it: left out until the next tick.
            if ((watched[i].revents & POLLIN) == 0) hungUp_.push_back(watched[i].fd);
        }
        if (input) return {EventKind::Input, 0};
    }
}
