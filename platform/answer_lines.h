// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "speech/screen.h"
#include "speech/sound.h"

// Passes what the panel says on to the voice, keeping the names of the
// recordings handed over since the answer was last taken: what one event
// (a key, a radio's answer, a tick) made the panel say is one answer.
class AnswerRecorder : public Sound {
public:
    explicit AnswerRecorder(Sound& voice) : voice_(voice) {}
    int Queue(const std::string& path) override;
    void Cut() override { voice_.Cut(); }
    void Rest() override { voice_.Rest(); }
    std::string DeviceFailure() override { return voice_.DeviceFailure(); }
    // The names handed over since the last call, in order (folder and ".wav" left on).
    std::vector<std::string> TakeAnswer();

private:
    Sound& voice_;
    std::vector<std::string> said_;
};

// A screen that, before each wait for the next event, runs `endOfEvent`: what
// the event made the panel say is complete by then.
class AnsweringScreen : public Screen {
public:
    AnsweringScreen(Screen& screen, std::function<void()> endOfEvent)
        : screen_(screen), endOfEvent_(std::move(endOfEvent)) {}
    void OpenWindow(const std::string& title, int x, int y, int width, int height) override {
        screen_.OpenWindow(title, x, y, width, height);
    }
    void CloseWindow() override {
        endOfEvent_();
        screen_.CloseWindow();
    }
    void MoveTo(int x, int y) override { screen_.MoveTo(x, y); }
    void SelectFont(const std::string& face, int points, int weight) override {
        screen_.SelectFont(face, points, weight);
    }
    void Print(const std::string& text) override { screen_.Print(text); }
    WindowEvent WaitEvent(int timeoutMs) override {
        endOfEvent_();
        return screen_.WaitEvent(timeoutMs);
    }
    void HoldStop(bool held) override { screen_.HoldStop(held); }

private:
    Screen& screen_;
    std::function<void()> endOfEvent_;
};
