// SPDX-License-Identifier: GPL-3.0-or-later
// Each answer the panel speaks is also one line of text, as a person reads it.
#include "platform/answer_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "speech/phrases.h"
#include "tests/support/radio_fixture.h"

namespace {

// Checks the line of text that each key's spoken answer becomes, using the phrase table named at
// build time. The recorder sits between the panel and the fixture's sound, and the answering
// screen runs a callback before each wait, which takes the recorded names and writes them as one
// line.
Phrases ProjectPhrases() {
    std::ifstream file(KELDAR_PHRASE_TABLE);
    std::stringstream text;
    text << file.rdbuf();
    return Phrases::Read(text.str());
}

class AnswerLinesTest : public RadioFixture {
protected:
    Phrases phrases = ProjectPhrases();
    AnswerRecorder recorder{sound};
    std::vector<std::string> lines;
    AnsweringScreen answering{screen, [this] {
                                  const std::vector<std::string> said = recorder.TakeAnswer();
                                  // An event that said nothing adds no line, which the last test
                                  // relies on.
                                  if (!said.empty()) lines.push_back(phrases.Written(said));
                              }};

    void SetUp() override {
        // Both must be in place before Start, so that the panel uses them from the beginning.
        p.io.sound = &recorder;
        p.io.screen = &answering;
        WithRadio(670);
        Start();
        Connect();
        Tick(4);
        // This wait collects what start-up said, so that clear() drops it and the first key's
        // answer stands alone.
        answering.WaitEvent(0);
        lines.clear();
    }
    // A key pressed, and the loop's next wait.
    std::string LineOf(int key) {
        lines.clear();
        Press(key);
        answering.WaitEvent(0);
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(AnswerLinesTest, EachKeysAnswerIsOneLineAsAPersonReadsIt) {
    ASSERT_FALSE(phrases.Empty());
    struct Case {
        int key;
        const char* line;
    };
    const Case cases[] = {
        {vk::Letter('F'), "7.1 MHz LSB"},
        {vk::Letter('P'), "power 100 W"},
        {vk::Escape, "cancelled"},
        {vk::Space, "transmit on"},
        {vk::Space, "transmit off"},
        {vk::F1 + 4, "notch on"},
        {vk::Letter('B'), "band 40 m"},
    };
    // The cases share one panel and depend on their order: the second Space turns off what the
    // first turned on.
    for (const Case& c : cases) EXPECT_EQ(LineOf(c.key), c.line) << c.key;
}

TEST_F(AnswerLinesTest, AKeyThatSaysNothingGivesNoLine) {
    EXPECT_EQ(LineOf(vk::Ctrl), "");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
