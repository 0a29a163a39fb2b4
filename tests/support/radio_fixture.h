// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel started against the in-process simulated radio on port 3.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "keys/events.h"
#include "link/exchange.h"
#include "sim/radio.h"
#include "tests/support/panel_fixture.h"

// keldar.cfg lines; tests change single lines before writing it.
struct ConfigLines {
    std::vector<std::string> lines = {
        "com=3",      "speed=38400", "power=100",  "metr1",        "tune1",      "bandcov=7",  "powerct0",
        "dcs=1",      "10m=  -100",  "6m=  +500",  "2m=  -600",    "70cm= +5000", "relay=0",  "trace=1",
    };
    std::string Text() const {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        return text;
    }
};

class RadioFixture : public PanelFixture {
protected:
    // A second start of the program: files stay, the records of the fakes go.
    void Restart() {
        PanelFixture::Restart();
        ClearRecords();
    }

    static constexpr int kRadioPort = 3;
    static constexpr int kLeftAtHz = 7100000;
    std::unique_ptr<sim::Radio> radio;
    ConfigLines config;

    // Puts a simulated radio of this model on the radio port, left at 7.100 MHz
    // (a first start takes the radio as it is).
    void WithRadio(int model) {
        radio = std::make_unique<sim::Radio>(model);
        radio->SetDrift(false);
        radio->TurnKnob(kLeftAtHz - static_cast<int>(radio->frequencyA()));
        ports.Attach(kRadioPort, [this](const std::string& bytes) { return radio->Receive(bytes); });
    }
    void Start() {
        files.files["keldar.cfg"] = config.Text();
        ASSERT_TRUE(StartPanel(p));
        p.runFlag = true;
    }
    // The longest that one event handled through the fixture moved the clock on:
    // the handling itself, not the time between events.
    long long longestEventMs = 0;
    void Handle(const WindowEvent& event) {
        const long long before = clock.steadyMs;
        OnWindowEvent(p, event);
        longestEventMs = std::max(longestEventMs, clock.steadyMs - before);
    }
    // Timer events, each 50 ms after the one before.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(50);
            Handle({EventKind::Timer, 0});
        }
    }
    // A key pressed and let go; an operator then waits for its answer, if it asked
    // the radio for one.
    void Press(int key) {
        Handle({EventKind::KeyDown, key});
        Handle({EventKind::KeyUp, key});
        AwaitKeyAnswer();
    }
    // The loop serves the radio (no timer tick) until the answer the key waits
    // for has come or its deadline has passed; the radio's port wait moves the clock.
    void AwaitKeyAnswer() {
        for (int i = 0; i < 100 && p.keys.keyReadAsked; ++i) {
            const long long deadline = NextExchangeDeadline(p);
            if (deadline < 0) break;
            const long long wait = deadline - clock.steadyMs;
            if (wait > 0) ports.PortWaitForInput(p.config.comPort, static_cast<int>(wait));
            Handle({EventKind::Other, 0});
        }
    }
    // Ticks until the first frequency answer has connected the panel: identification
    // runs on the ticks, and a radio that leaves its queries unanswered takes seconds.
    void Connect() {
        for (int i = 0; i < 200 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
        ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    }
    std::vector<std::string> Sent() { return ports.Commands(kRadioPort); }
    // Forgets what was sent and heard so far.
    void ClearRecords() {
        ports.At(kRadioPort).written.clear();
        sound.Clear();
        screen.Clear();
    }
    std::vector<std::string> Trace() { return files.Lines("debug.dat"); }
    // What was said, without the "delay" recording that times each exchange with the radio.
    std::vector<std::string> Words() {
        std::vector<std::string> words = sound.Heard();
        std::erase(words, "delay");
        return words;
    }
};
