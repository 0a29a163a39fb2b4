// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator cannot hear is written as one plain line, and traced.
#include <algorithm>

#include "link/cat.h"
#include "speech/say.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Makes a port or the sound device fail in the fixture's fakes, starts the panel, and checks what
// the operator is told. The failure is set before Start(), since opening and speaking begin there.
// Comparing the whole list of messages makes a repeated or extra line fail a test just as a
// missing one does. Traced() wants the same text as a complete line of the trace file.
class ProblemsTest : public RadioFixture {
protected:
    bool Traced(const std::string& line) const {
        Lines trace = files.Lines("debug.dat");
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
};

TEST_F(ProblemsTest, ARadioPortThatWillNotOpenIsNamedWithItsReasonOnce) {
    WithRadio(670);
    const std::string reason = "cannot open /dev/ttyS2: Permission denied";
    ports.FailOpening(kRadioPort, reason);
    Start();
    OpenCatPort(p, kRadioPort);  // tried again: not told again
    EXPECT_EQ(messages.lines, Lines{"radio port 3: " + reason});
    EXPECT_TRUE(Traced("radio port 3: " + reason));
}

TEST_F(ProblemsTest, ARelayPortThatWillNotOpenIsNamedToo) {
    WithRadio(670);
    config.lines[12] = "relay=5";
    // With this entry port 5 is opened as it stands; the next test adds none and gets the
    // pseudo-terminal's message.
    ports.AddFolderEntry(5);
    ports.FailOpening(5, "cannot open com5 (a link to /dev/ttyUSB4): No such file or directory");
    Start();
    // The relay port is opened during identification, so Start() alone would not bring out the
    // message.
    Connect();
    EXPECT_EQ(messages.lines, Lines{"relay port 5: cannot open com5 (a link to /dev/ttyUSB4): No such file or directory"});
    EXPECT_TRUE(Traced(messages.lines[0]));
}

TEST_F(ProblemsTest, ARelayPseudoTerminalThatCannotBeMadeIsNamed) {
    WithRadio(670);
    config.lines[12] = "relay=5";
    ports.pseudoTerminalsFail = true;
    Start();
    Connect();
    EXPECT_EQ(messages.lines,
              Lines{"relay port 5: cannot make a pseudo-terminal and its link com5 in this folder for the other program"});
}

TEST_F(ProblemsTest, NoSoundDeviceIsToldOnceHoweverMuchIsSaid) {
    WithRadio(670);
    sound.deviceFailure = "ALSA: no such device";
    Start();
    Connect();
    // Shows that many sounds were tried, so the single line below is not owed to silence.
    EXPECT_GT(sound.plays.size(), 10u);
    EXPECT_EQ(messages.lines, Lines{"no sound device, speech is silent: ALSA: no such device"});
    EXPECT_TRUE(Traced(messages.lines[0]));
}

TEST_F(ProblemsTest, AMissingRecordingIsNamedOncePerName) {
    WithRadio(670);
    sound.missing = {"wave/point.wav", "wave/mhz.wav"};
    Start();
    Connect();
    // Both words were already spoken, as in "7 point 1 mhz" on connecting, so these repeats must
    // add no line.
    Say(p, "point");
    Say(p, "mhz");
    EXPECT_EQ(messages.lines, (Lines{"recording missing or unreadable: wave/point.wav",
                                     "recording missing or unreadable: wave/mhz.wav"}));
    // The first was told before the configuration turned tracing on.
    EXPECT_TRUE(Traced(messages.lines[0]));
    EXPECT_TRUE(Traced(messages.lines[1]));
}

TEST_F(ProblemsTest, AWorkingPanelTellsNothing) {
    WithRadio(670);
    Start();
    Connect();
    for (int i = 0; i < 40; ++i) Tick();  // meters, frequency, and the silent S-meter text
    EXPECT_TRUE(messages.lines.empty());
}

}  // namespace
