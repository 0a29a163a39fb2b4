// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel started against the in-process simulated radio on port 3.
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "keys/events.h"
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
    // Timer events, each 50 ms after the one before.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(50);
            OnWindowEvent(p, {EventKind::Timer, 0});
        }
    }
    void Press(int key) {
        OnWindowEvent(p, {EventKind::KeyDown, key});
        OnWindowEvent(p, {EventKind::KeyUp, key});
    }
    // Ticks until the first frequency answer has connected the panel.
    void Connect() {
        for (int i = 0; i < 8 && p.connected == 0; ++i) Tick();
        ASSERT_EQ(p.connected, 1);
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
