// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/display.h"

#include "keys/frequency_answer.h"

#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the panel against a simulated radio and checks what the recording screen and sound have
// noted. StartConnected brings the panel to a connected state and clears the records, so a test
// sees only what it causes itself. From there replies come either by Tick, which lets the panel
// poll the radio, or by Answer, which hands a reply straight to the handler.
class DisplayTest : public RadioFixture {
protected:
    void StartConnected() {
        WithRadio(670);
        Start();
        Connect();
        ClearRecords();
    }
    void Answer(const std::string& reply) { OnFrequencyAnswer(p, reply); }
};

TEST_F(DisplayTest, FirstAnswerConnectsWithoutPrintingTheFrequency) {
    WithRadio(670);
    Start();
    // Cleared before Connect, not after it as in StartConnected, because the connection itself is
    // examined here.
    ClearRecords();
    Connect();
    Lines heard = sound.Heard();
    // Only the last eight words matter; what was said before them is left open.
    Lines tail(heard.end() - 8, heard.end());
    EXPECT_EQ(tail, (Lines{"7", "point", "1", "mhz", "lsb", "preamp", "off", "connected"}));
    EXPECT_TRUE(screen.PrintedAt(285, 150).empty());
    EXPECT_EQ(p.tuning.frequencyHz, 0);
}

TEST_F(DisplayTest, LaterAnswersShowTheFrequency) {
    StartConnected();
    Tick(4);  // meter, then frequency
    // "007100000" loses two leading zeros to blanks, and 13 blanks follow on the screen. The
    // stored text below is without them.
    EXPECT_EQ(screen.PrintedAt(285, 150), Lines{"  7.100000" + std::string(13, ' ')});
    EXPECT_EQ(p.tuning.displayFrequency, "  7.100000");
    EXPECT_EQ(p.tuning.frequencyHz, 7100000);
    EXPECT_EQ(p.tuning.lastFrequencyAnswer, "FA007100000");
    EXPECT_EQ(p.tuning.vfoAText, "A007100000");
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(DisplayTest, TheKnobTurnedOnTheRadioIsFollowed) {
    StartConnected();
    // 7100000 - 26000 = 7074000 Hz. In the band record only the A part follows; B stays at
    // 7100000.
    radio->TurnKnob(-26000);
    Tick(4);
    EXPECT_EQ(p.tuning.displayFrequency, "  7.074000");
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), "01A007074000B0071000009990");
}

TEST_F(DisplayTest, AnswersOfAnotherShapeChangeNothing) {
    StartConnected();
    Answer("FA014074000;");
    // In turn: eight digits, ten digits, none, a letter among the digits, and a letter in place of
    // them all. The valid answer before the loop gives the values that must survive.
    for (const char* reply : {"FA14074000;", "FA0140740000;", "FA;", "FA01407400x;", "FAB;"}) {
        screen.Clear();
        Answer(reply);
        EXPECT_TRUE(screen.prints.empty()) << reply;
        EXPECT_EQ(p.tuning.frequencyHz, 14074000) << reply;
        EXPECT_EQ(p.tuning.displayFrequency, " 14.074000") << reply;
    }
}

TEST_F(DisplayTest, VfoMarkers) {
    StartConnected();
    struct Case { int vfoB, shift; Lines marker; };
    // With both flags set R wins and is printed alone; the other cases print twice at this place.
    const Case cases[] = {
        {0, 0, {"    ", "    "}}, {1, 0, {"B   ", "    "}}, {0, 1, {"R   ", "    "}}, {1, 1, {"R   "}},
    };
    for (const Case& c : cases) {
        screen.Clear();
        p.tuning.vfoBActive = c.vfoB;
        p.tuning.shiftSelection = c.shift;
        Answer("FB014074000;");
        Lines printed;
        // An answer also prints the frequency and the status list, so the marker's prints are
        // picked out by position.
        for (const auto& print : screen.prints)
            if (print.x == 80 && print.y == 150) printed.push_back(print.text);
        EXPECT_EQ(printed, c.marker) << c.vfoB << c.shift;
    }
    // The reply began with FB, so its digits went to the text of VFO B.
    EXPECT_EQ(p.tuning.vfoBText, "B014074000");
}

TEST_F(DisplayTest, StatusListFieldsAndTheirBlanks) {
    StartConnected();
    struct Field { int x; std::string on; std::string off; };
    const Field fields[] = {{40, "preamp ", std::string(12, ' ')}, {170, "att", "    "},   {240, "nb", "    "},
                            {310, "nr", "   "},                    {360, "notch", std::string(9, ' ')},
                            {460, "Cont.", std::string(8, ' ')},   {550, "spc", std::string(7, ' ')},
                            {620, "vox", std::string(5, ' ')},     {690, "mon", std::string(11, ' ')}};
    auto printedAt = [&](int x) {
        Lines at = screen.PrintedAt(x, 250);
        // The records grow over several calls of PrintStatusList, so the last print at a place is
        // the one that counts.
        return at.empty() ? std::string("<none>") : at.back();
    };
    p.settings.preampOn = p.settings.attenuatorOn = p.settings.noiseBlankerOn = p.settings.notchOn = p.settings.voxOn = p.settings.monitorOn = false;
    p.settings.noiseReductionState = false;
    p.settings.contourState = ContourState::Off;
    p.settings.processorOn = false;
    PrintStatusList(p);
    for (const Field& f : fields) EXPECT_EQ(printedAt(f.x), f.off) << f.x;
    EXPECT_EQ(printedAt(780), std::string(30, ' '));
    p.settings.preampOn = p.settings.attenuatorOn = p.settings.noiseBlankerOn = p.settings.notchOn = true;
    p.settings.noiseReductionState = true;
    p.settings.contourState = ContourState::AudioPeak;
    p.settings.processorOn = true;
    p.settings.voxOn = p.settings.monitorOn = true;
    // The processor field needs mode 1 or 2 as well as its setting, or "spc" would stay blank.
    p.tuning.modeNumber = 2;
    PrintStatusList(p);
    for (const Field& f : fields) EXPECT_EQ(printedAt(f.x), f.on) << f.x;
    // The large font is selected only after the last field, so no print may carry it.
    for (const auto& print : screen.prints) EXPECT_EQ(print.points, 20);
    p.tuning.modeNumber = 3;  // CW shows break-in instead of VOX, and no processor
    p.settings.breakInOn = true;
    PrintStatusList(p);
    EXPECT_EQ(printedAt(620), "bin ");
    EXPECT_EQ(printedAt(550), std::string(7, ' '));
    // An unknown state must look like off.
    p.settings.noiseReductionState.reset();
    PrintStatusList(p);
    EXPECT_EQ(printedAt(310), "   ");
}

TEST_F(DisplayTest, ToneField) {
    StartConnected();
    struct Case { std::string tone; int dcs; std::string shown; };
    // The first digit decides: 8 is above 4 and needs DCS selected to be shown, 0 and 4 count as
    // CTCSS. "000" is treated like no tone.
    const Case cases[] = {
        {"885", 0, std::string(28, ' ')},
        {"885", 1, "dcs=885" + std::string(14, ' ')},
        {"012", 0, "ctcss=012" + std::string(13, ' ')},
        {"412", 0, "ctcss=412" + std::string(13, ' ')},
        {"", 1, std::string(30, ' ')},  // no tone
        {"000", 0, std::string(30, ' ')},
    };
    for (const Case& c : cases) {
        screen.Clear();
        p.tuning.toneText = c.tone;
        p.tuning.dcsSelected = c.dcs;
        PrintStatusList(p);
        EXPECT_EQ(screen.PrintedAt(780, 250), Lines{c.shown}) << c.tone;
    }
}

TEST_F(DisplayTest, QuitWhileConnectedEndsAfterTheFrequencyDisplayCountsOn) {
    StartConnected();
    // Removed first, so that finding it at the end proves that quitting wrote it.
    files.files.erase("savmem.dat");
    Press('Q');
    EXPECT_EQ(sound.Heard(), Lines{"quit"});
    EXPECT_EQ(Sent(), Lines{"TX0;"});
    // Quitting takes two frequency answers: the count goes from 1 to 2 at the first, and at the
    // second the run ends and the count returns to 0.
    EXPECT_EQ(p.keys.quitPending, 1);
    Tick(4);  // meter, then the first frequency answer after Q
    EXPECT_TRUE(p.runFlag);
    EXPECT_EQ(p.keys.quitPending, 2);
    Tick(4);
    EXPECT_FALSE(p.runFlag);
    EXPECT_EQ(p.keys.quitPending, 0);
    EXPECT_TRUE(files.ReadAll("savmem.dat").has_value());
    EXPECT_TRUE(files.ReadAll("memory.txt").has_value());
}

TEST_F(DisplayTest, ARecalledChannelIsAnnouncedAtTheNextAnswer) {
    StartConnected();
    // Set by hand in place of a real recall; the next answer speaks the announcement and clears
    // it.
    p.keys.recallAnnouncePending = true;
    p.settings.preampOn = true;
    p.tuning.modeNumber = 2;
    Answer("FA014074000;");
    // "frequency" between the channel's digit and the frequency's own digits.
    EXPECT_EQ(sound.Heard(), (Lines{"freq", "1", "4", "point", "0", "7", "4", "mhz", "usb", "preamp", "on"}));
    EXPECT_FALSE(p.keys.recallAnnouncePending);
}

TEST(DisplayTextOf, LeadingZerosBecomeBlanks) {
    EXPECT_EQ(DisplayTextOf("014074000"), " 14.074000");
    EXPECT_EQ(DisplayTextOf("007100000"), "  7.100000");
    EXPECT_EQ(DisplayTextOf("145000000"), "145.000000");
    // Only the first two places can become blanks, so the zero before the point stays.
    EXPECT_EQ(DisplayTextOf("000500000"), "  0.500000");
}

}  // namespace
