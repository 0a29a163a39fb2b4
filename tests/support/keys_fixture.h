// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel connected to the simulated radio, driven by key presses as an operator does.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/radio_fixture.h"

class KeysFixture : public RadioFixture {
protected:
    using Lines = std::vector<std::string>;

    // Started, connected and showing the radio's frequency; records cleared.
    void StartConnected(int model = 670) {
        WithRadio(model);
        Start();
        Connect();
        for (int i = 0; i < 8 && p.tuning.frequencyHz == 0; ++i) Tick();
        ASSERT_NE(p.tuning.frequencyHz, 0);
        Tick(4);  // past the ticks in which F is held back
        ClearRecords();
    }
    // Presses the keys of a text: letters and digits as themselves, "." the full
    // stop, "\n" Enter, " " Space, "+" and "-" the plus and minus keys.
    void Type(const std::string& keys) {
        for (char c : keys) Press(KeyOf(c));
    }
    static int KeyOf(char c) {
        switch (c) {
            case '.': return vk::FullStop;
            case '\n': return vk::Enter;
            case ' ': return vk::Space;
            case '+': return vk::Plus;
            case '-': return vk::Minus;
            default: return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        }
    }
    // What was said, without the pauses of the link.
    // The commands sent that begin with `prefix`.
    Lines SentStarting(const std::string& prefix) {
        Lines out;
        for (const std::string& c : Sent())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    bool WasSent(const std::string& command) {
        Lines sent = Sent();
        return std::find(sent.begin(), sent.end(), command) != sent.end();
    }
    bool WasSaid(const std::string& word) {
        Lines words = Words();
        return std::find(words.begin(), words.end(), word) != words.end();
    }
    // The radio's own answer to a query, as the simulated radio holds it now.
    std::string RadioAnswer(const std::string& query) { return radio->Receive(query); }
};
