// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel wired to fakes of every service, for behaviour tests.
#include <gtest/gtest.h>

#include <memory>

#include "panel/panel.h"
#include "app/startup.h"
#include "tests/support/fakes.h"

class PanelFixture : public ::testing::Test {
protected:
    FakeSerialPorts ports;
    FakeSound sound;
    FakeScreen screen;
    FakeFiles files;
    FakeClock clock;
    FakeMessages messages;
    Panel p{Services{&ports, &sound, &screen, &files, &clock, &messages}};

    PanelFixture() {
        ports.clock = &clock;
        sound.clock = &clock;
        screen.clock = &clock;
        WireReports(p);
    }

    // The recordings folder and an open radio port 3, as start-up leaves them.
    void OpenRadioPort() {
        p.speech.recordingsFolder = "wave/";
        p.config.comPort = 3;
        ports.PortOpen(3, 38400);
    }
    // The lines told to the messages so far, each ended by a newline.
    std::string Told() const {
        std::string text;
        for (const auto& line : messages.lines) text += line + "\n";
        return text;
    }
    // A fresh panel with the same fakes (a second start of the program).
    void Restart() {
        p.~Panel(), new (&p) Panel(Services{&ports, &sound, &screen, &files, &clock, &messages});
        WireReports(p);
    }
};
