// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_files.h"

#include <algorithm>
#include <set>

#include "link/trace.h"
#include "panel/tables.h"
#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Checks loading, saving and listing of the memory channels against files held in a map, so a test
// can plant any bytes as savmem.dat and compare panel state, files and messages afterwards. A test
// typically builds a file with CurrentFile and Join, loads it, and reads the result back as record
// text. Where a test saves first, it calls Fresh before loading, so that the state found
// afterwards has to come from the file. DamagedMemoryFileTest builds on the same helpers for files
// that are refused, copied aside or only partly taken.
class MemoryFilesTest : public PanelFixture {
protected:
    // Runs for the derived fixture's tests too, so they also begin with initial bands and empty
    // channels.
    void SetUp() override { Fresh(); }
    // The state start-up has when it loads the memories.
    void Fresh() {
        p.programVersion = "3.5d";
        InitBandAndModeTables(p);
        p.bands.memoryChannels.fill(std::nullopt);
        p.settings.noiseReductionState = false;
    }
    // The last line gets its CR LF as well, so a joined file ends cleanly; tests of truncation
    // have to cut the text or the list themselves.
    static std::string Join(const Lines& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        return text;
    }
    Lines CurrentFile(const std::string& header, const std::vector<std::pair<int, std::string>>& channels) {
        Lines lines = {header};
        for (int b = 1; b <= 14; ++b) lines.push_back(BandRecordText(InitialBandRecord(b)));
        // "9" is the text of an empty channel, so slots without a given record still take up their
        // line and keep the later ones in place.
        Lines slots(100, "9");
        for (const auto& [index, record] : channels) slots[index] = record;
        lines.insert(lines.end(), slots.begin(), slots.end());
        return lines;
    }
};

TEST_F(MemoryFilesTest, FirstStartCreatesTheFileFromTheInitialState) {
    LoadMemories(p);
    Lines lines = files.Lines("savmem.dat");
    ASSERT_EQ(lines.size(), 115u);
    EXPECT_EQ(lines[0], "KELDAR v3.2a 3.5d 40");
    for (int b = 1; b <= 14; ++b) EXPECT_EQ(lines[b], BandRecordText(InitialBandRecord(b)));
    for (int c = 15; c < 115; ++c) EXPECT_EQ(lines[c], "9");
    EXPECT_EQ(files.Lines("memory.txt"), (Lines{"Memory Bank Information", "  ", "Empty"}));
    EXPECT_EQ(p.tuning.bandIndex, 4);
}

// The last two characters carry the state. The band is the character that many places after '0',
// so 10 is ':', 12 is '<' and 14 is '>'. Band 0 leaves both characters out, even with noise
// reduction on.
TEST_F(MemoryFilesTest, HeaderCarriesBandAndNoiseReduction) {
    struct Case { int band, nr; std::string header; };
    for (const Case& c : {Case{4, 0, "KELDAR v3.2a 3.5d 40"}, Case{12, 1, "KELDAR v3.2a 3.5d <1"},
                          Case{14, 9, "KELDAR v3.2a 3.5d >9"}, Case{10, 0, "KELDAR v3.2a 3.5d :0"},
                          Case{0, 1, "KELDAR v3.2a 3.5d"}}) {
        p.tuning.bandIndex = c.band;
        // In the table 9 stands for a state that has no value, which is also the digit the header
        // gets for it.
        p.settings.noiseReductionState = c.nr == 9 ? std::nullopt : std::optional<bool>(c.nr == 1);
        SaveMemories(p);
        EXPECT_EQ(files.Lines("savmem.dat")[0], c.header);
    }
}

TEST_F(MemoryFilesTest, SavedStateComesBack) {
    p.tuning.bandIndex = 12;
    p.settings.noiseReductionState = true;
    p.bands.bandStack[6] = BandRecordOf("02A014074000B0142000009991").value();
    p.bands.memoryChannels[37] = ChannelOf("0212A014074000B0140740009991");
    SaveMemories(p);
    Fresh();
    // Set by hand to differ from the 12 that was saved; with Fresh having switched noise reduction
    // off, both values below must come from the header.
    p.tuning.bandIndex = 0;
    LoadMemories(p);
    EXPECT_EQ(p.tuning.bandIndex, 12);
    EXPECT_EQ(p.settings.noiseReductionState, true);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[6]), "02A014074000B0142000009991");
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[37]), "0212A014074000B0140740009991");
    // The neighbouring slot must stay empty, which shows that saving and loading count channels
    // from the same line.
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[36]), "9");
}

// An unset state is saved as 9 but comes back as off, not as unset, so that one value does not
// survive a save and a load.
TEST_F(MemoryFilesTest, NoiseReductionOtherThanOneReadsAsOff) {
    files.files["savmem.dat"] = Join(CurrentFile("KELDAR v3.2a 3.5d 49", {}));
    LoadMemories(p);
    EXPECT_EQ(p.settings.noiseReductionState, false);
}

TEST_F(MemoryFilesTest, OldLayoutIsConvertedAndRewritten) {
    Lines old = {"KELDAR v2.3c"};
    // The old layout has 13 band lines, one fewer than the current one, so channel n is at index
    // 14 + n before conversion and 15 + n after it.
    for (int b = 0; b < 13; ++b) old.push_back("skipped band line");
    Lines slots(100, "9");
    slots[5] = "212A007100000B0071000009990";  // the old record lacks the VFO character
    old.insert(old.end(), slots.begin(), slots.end());
    files.files["savmem.dat"] = Join(old);
    LoadMemories(p);
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[5]), "0212A007100000B0071000009990");
    Lines rewritten = files.Lines("savmem.dat");
    ASSERT_EQ(rewritten.size(), 115u);
    EXPECT_EQ(rewritten[0], "KELDAR v3.2a 3.5d 40");
    // Conversion puts a '0' in front of the 27 characters of the old record, giving the 28 of a
    // current one.
    EXPECT_EQ(rewritten[15 + 5], "0212A007100000B0071000009990");
    EXPECT_EQ(rewritten[4], BandRecordText(InitialBandRecord(4)));  // the band lines were not taken over
}

TEST_F(MemoryFilesTest, ForeignShortAndGarbledFilesAreReplacedWithoutLoss) {
    files.files["savmem.dat"] = "some other program's file\r\nwith lines\r\n";
    LoadMemories(p);
    EXPECT_EQ(files.Lines("savmem.dat").size(), 115u);
    EXPECT_EQ(files.Lines("savmem.dat")[0], "KELDAR v3.2a 3.5d 40");

    // A current file cut short keeps what it had and is completed.
    Lines cut = CurrentFile("KELDAR v3.2a 3.5d 60", {{3, "0212A014074000B0140740009991"}});
    // Leaves the header, the 14 band lines and channels 0 to 24; channel 3 is within that part and
    // has to survive.
    cut.resize(40);
    // Index 7 is the record of band 7 and index 8 that of band 8; a record that cannot be taken
    // leaves its band at the initial one without spoiling the rest of the file.
    cut[7] = "garbled";
    cut[8] = "09A021200000B0212000009991";  // no such mode
    files.files["savmem.dat"] = Join(cut);
    Fresh();
    LoadMemories(p);
    EXPECT_EQ(p.tuning.bandIndex, 6);
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[3]), "0212A014074000B0140740009991");
    EXPECT_EQ(BandRecordText(p.bands.bandStack[7]), BandRecordText(InitialBandRecord(7)));
    EXPECT_EQ(BandRecordText(p.bands.bandStack[8]), BandRecordText(InitialBandRecord(8)));
    EXPECT_EQ(files.Lines("savmem.dat").size(), 115u);

    // A header with a band beyond the table reads as no band.
    files.files["savmem.dat"] = Join(CurrentFile("KELDAR v3.2a 3.5d z0", {}));
    LoadMemories(p);
    EXPECT_EQ(p.tuning.bandIndex, 0);

    // The length is given because the text starts with a NUL and would otherwise be empty; the
    // ninth byte is the literal's own terminator.
    files.files["savmem.dat"] = std::string("\0\xff\xfe junk", 9);
    EXPECT_NO_FATAL_FAILURE(LoadMemories(p));
    EXPECT_EQ(files.Lines("savmem.dat").size(), 115u);
}

TEST_F(MemoryFilesTest, AnUnwritableFileIsReadAsFarAsItGoes) {
    files.files["savmem.dat"] = "foreign\r\n";
    // The file can still be read, but its replacement fails, so loading has to finish with the
    // initial state instead of trying again.
    files.failingWrites = {"savmem.dat"};
    LoadMemories(p);  // must not loop for ever
    EXPECT_EQ(files.files["savmem.dat"], "foreign\r\n");
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), BandRecordText(InitialBandRecord(4)));
}

TEST_F(MemoryFilesTest, AFailingSaveLeavesThePreviousFile) {
    p.bands.memoryChannels[1] = ChannelOf("0212A014074000B0140740009991");
    SaveMemories(p);
    std::string before = files.files["savmem.dat"];
    // Changes the state after the first save, so a second save that got through would leave
    // different bytes.
    p.bands.memoryChannels[2] = ChannelOf("0212A007100000B0071000009990");
    files.failingWrites = {"savmem.dat"};
    SaveMemories(p);
    EXPECT_EQ(files.files["savmem.dat"], before);
}

// Tens of the channel number give the bank and units the slot: channel 37 is Bank3, Slot 7. Banks
// without a filled channel are left out. Frequencies lose trailing zeros but keep one decimal, as
// in 439.0. In channel 90 the text after B, -00000600 and then 0121, becomes -600Khz and
// CTCSS=012.
TEST_F(MemoryFilesTest, Listing) {
    p.bands.memoryChannels[37] = ChannelOf("0212A014074000B0140740009991");
    // Stored after channel 37 but listed before it, as the listing goes by channel number.
    p.bands.memoryChannels[31] = ChannelOf("1212A014074000B0142000009990");
    p.bands.memoryChannels[90] = ChannelOf("5512A145500000B-000006000121");
    p.bands.memoryChannels[91] = ChannelOf("0413A432100000B4321000005230");
    p.bands.memoryChannels[95] = ChannelOf("5713A439000000B+000050000081");
    Lines expected = {
        "Memory Bank Information",
        "  ",
        "  ",
        "Bank3",
        "Slot 1 A=14.074  B=14.2  USB  split",
        "Slot 7 A=14.074  B=14.074  USB       ",
        "  ",
        "Bank9",
        "Slot 0 A=145.5  FMN  Repeater  -600Khz          CTCSS=012",
        "Slot 1 A=432.1  B=432.1  AM          DCS=523",
        "Slot 5 A=439.0  FMW  Repeater  +5000Khz          CTCSS=008",
    };
    EXPECT_EQ(MemoryListing(p), Join(expected));
}

}  // namespace

namespace {

class DamagedMemoryFileTest : public MemoryFilesTest {
protected:
    const std::string kChannel = "0212A014074000B0140740009991";
    // The expected name ends in a fixed date and time, so these tests depend on the fixture's
    // clock giving the same moment at each load.
    const std::string kBackup = "savmem.dat.bad-20261218-201500";
    // Only the lower-case header is wrong; the records are good. This shows that the first line is
    // compared with regard to letter case and decides alone whether the channels are taken.
    std::string Damaged() { return Join(CurrentFile("keldar v3.2a 3.5d 60", {{3, kChannel}, {77, kChannel}})); }
    std::string Current() { return Join(CurrentFile("KELDAR v3.2a 3.5d 40", {{3, kChannel}})); }
};

TEST_F(DamagedMemoryFileTest, UnknownHeaderIsKeptBesideByteForByteBeforeTheFileIsReplaced) {
    p.config.traceEnabled = true;
    // Tracing must be running before the load, or the message would not reach debug.dat.
    StartTrace(p);
    const std::string damaged = Damaged();
    files.files["savmem.dat"] = damaged;
    LoadMemories(p);
    // Checked before the lookup below, because indexing the map would create an empty entry under
    // a missing name.
    ASSERT_TRUE(files.files.count(kBackup));
    EXPECT_EQ(files.files[kBackup], damaged);
    EXPECT_EQ(files.Lines("savmem.dat")[0], "KELDAR v3.2a 3.5d 40");  // the replacement is still made
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[3]), "9");
    const std::string said =
        "savmem.dat has a first line keldar does not know; it is kept as " + kBackup +
        " and replaced by the initial channels";
    EXPECT_EQ(messages.lines, Lines{said});
    Lines trace = files.Lines("debug.dat");
    EXPECT_NE(std::find(trace.begin(), trace.end(), said), trace.end());
}

// A file that cannot be read whole and clean is kept byte for byte before it is
// rewritten, and the line on stderr says what was wrong and which channels are lost.
TEST_F(DamagedMemoryFileTest, DamagedChannelsAreNamedAndTheFileIsKeptFirst) {
    const std::string c11 = "0212A014074000B0140740009991", c22 = "0107A007100000B0071000009990",
                      c33 = "1212A014200000B0142500009991";
    Lines good = CurrentFile("KELDAR v3.2a 3.5d 60", {{11, c11}, {22, c22}, {33, c33}});
    auto edited = [&](int line, const std::string& text) {
        Lines lines = good;
        lines[static_cast<std::size_t>(line - 1)] = text;
        return Join(lines);
    };
    struct Case {
        const char* name;
        std::string file;
        Lines kept;         // channels still there: 11, 22, 33 unless lost
        const char* told;   // part of the line on stderr
    };
    // Damage does not have to cost a channel: a trailing blank or a byte-order mark still leads to
    // a copy and a message, while the channels are kept. The NUL replaces one byte, so that record
    // keeps its length and fails on content alone. The truncated file stops 12 bytes into channel
    // 33, which is therefore reported both as a bad record and as the first one lost.
    const Case cases[] = {
        {"a line over 64 KiB for channel 5", edited(21, std::string(70000, '0')), {c11, c22, c33},
         "line 21 (channel 05) is not a channel record; channel 05 was lost"},
        {"a trailing blank", edited(27, c11 + " "), {c11, c22, c33}, "line 27 (channel 11) ends in blanks; the channel is kept"},
        {"a missing byte", edited(38, c22.substr(0, 27)), {c11, "9", c33}, "channel 22 was lost"},
        {"a NUL", edited(49, c33.substr(0, 10) + std::string(1, '\0') + c33.substr(11)), {c11, c22, "9"},
         "line 49 (channel 33) is not a channel record; channel 33 was lost"},
        {"a truncated file", Join(good).substr(0, Join(good).find(c33) + 12), {c11, c22, "9"},
         "it ends after line 49; line 49 (channel 33) is not a channel record; channels 33 to 99 were lost"},
        {"a byte-order mark", "\xEF\xBB\xBF" + Join(good), {c11, c22, c33},
         "a byte-order mark stood before its first line; no channel was lost"},
    };
    for (const Case& c : cases) {
        Restart();
        Fresh();
        // A copy left from the previous case would push the next one to a name ending in "-2", and
        // old messages would upset the count of one.
        files.files.clear();
        messages.lines.clear();
        files.files["savmem.dat"] = c.file;
        LoadMemories(p);
        ASSERT_TRUE(files.files.count(kBackup)) << c.name;
        EXPECT_EQ(files.files[kBackup], c.file) << c.name;
        EXPECT_EQ((Lines{ChannelText(p.bands.memoryChannels[11]), ChannelText(p.bands.memoryChannels[22]), ChannelText(p.bands.memoryChannels[33])}), c.kept) << c.name;
        ASSERT_EQ(messages.lines.size(), 1u) << c.name << Told();
        EXPECT_NE(messages.lines[0].find(c.told), std::string::npos) << c.name << ": " << messages.lines[0];
        EXPECT_NE(messages.lines[0].find("kept as " + kBackup), std::string::npos) << c.name;
        EXPECT_EQ(files.Lines("savmem.dat").size(), 115u) << c.name;
    }
}

TEST_F(DamagedMemoryFileTest, TheChannelsCutOffATruncatedFileAreNamed) {
    Lines lines = CurrentFile("KELDAR v3.2a 3.5d 60", {{3, kChannel}});
    // Keeps channels 0 to 96 and ends on a whole line, so the message names only missing channels
    // and no bad record.
    lines.resize(1 + 14 + 97);
    files.files["savmem.dat"] = Join(lines);
    LoadMemories(p);
    ASSERT_EQ(messages.lines.size(), 1u) << Told();
    EXPECT_NE(messages.lines[0].find("it ends after line 112; channels 97 to 99 were lost"), std::string::npos)
        << messages.lines[0];
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[3]), kChannel);
}

TEST_F(DamagedMemoryFileTest, AnEarlierCopyIsNeverOverwritten) {
    files.files[kBackup] = "earlier";
    files.files[kBackup + "-2"] = "earlier too";
    files.files["savmem.dat"] = Damaged();
    LoadMemories(p);
    EXPECT_EQ(files.files[kBackup], "earlier");
    EXPECT_EQ(files.files[kBackup + "-2"], "earlier too");
    // The plain name and "-2" are taken, so the copy goes to the next number.
    EXPECT_EQ(files.files[kBackup + "-3"], Damaged());
}

TEST_F(DamagedMemoryFileTest, WithoutACopyTheFileIsLeftAloneAllRun) {
    files.files[kBackup] = "taken";
    // Together with the plain name this occupies ten names, after which loading gives up on a
    // copy. The file is then the only one holding its content, so neither the load nor a later
    // save may replace it.
    for (int n = 2; n <= 10; ++n) files.files[kBackup + "-" + std::to_string(n)] = "taken";
    files.files["savmem.dat"] = Damaged();
    LoadMemories(p);
    EXPECT_EQ(files.files["savmem.dat"], Damaged());
    p.bands.memoryChannels[5] = ChannelOf(kChannel);
    EXPECT_FALSE(SaveMemories(p));
    EXPECT_EQ(files.files["savmem.dat"], Damaged());
    // The listing is held back too, since it would describe channels that savmem.dat does not
    // hold.
    EXPECT_FALSE(files.files.count("memory.txt"));
}

// An empty file (a crash or a full disk emptied it) is damaged as a cut one is,
// and so is one that holds more than its lines, which a save would drop.
TEST_F(DamagedMemoryFileTest, AnEmptyOrOversizedFileIsKeptAsACopyAndTold) {
    struct Case {
        const char* what;
        std::string content;
        const char* told;
    };
    // The last case adds 2 MiB of line ends, more than the load reads. Even though they are blank,
    // a tail of that length is reported, unlike the few blank lines tried at the end of this test.
    const Case cases[] = {
        {"empty", "", "savmem.dat is damaged: it is empty; channels 00 to 99 were lost"},
        {"a tail after line 115", Current() + "the operator's notes\r\n" + std::string(2000, 'x'),
         "savmem.dat is damaged: it holds more than its 115 lines, which a save would drop; no channel was lost"},
        {"longer than the read", Current() + std::string(2 << 20, '\n'), "it holds more than its 115 lines"},
    };
    for (const Case& c : cases) {
        Restart();
        Fresh();
        files.files.clear();
        messages.lines.clear();
        files.files["savmem.dat"] = c.content;
        LoadMemories(p);
        // The copy must hold the whole content, including what lies beyond the part read for
        // parsing.
        EXPECT_EQ(files.files[kBackup], c.content) << c.what;
        EXPECT_NE(Told().find(c.told), std::string::npos) << Told();
        EXPECT_NE(Told().find(std::string("kept as ") + kBackup), std::string::npos) << Told();
        EXPECT_EQ(files.Lines("savmem.dat").size(), 115u) << c.what;
    }
    Restart();
    Fresh();
    files.files.clear();
    messages.lines.clear();
    files.files["savmem.dat"] = Current() + "\r\n  \r\n";  // blank lines after the last are no loss
    LoadMemories(p);
    EXPECT_EQ(Told(), "");
    EXPECT_FALSE(files.files.count(kBackup));
}

// The listing beside the channels is the operator's own file: a FIFO or a device
// under its name is refused, told, and left as it is.
TEST_F(DamagedMemoryFileTest, AListingThatIsNoPlainFileIsRefusedAndTold) {
    files.files.clear();
    files.files["memory.txt"] = "";
    files.notFiles = {"memory.txt"};
    // The result is false although only the listing failed; success needs both files written.
    EXPECT_FALSE(SaveMemories(p));
    EXPECT_NE(Told().find("could not save memory.txt: memory.txt is not a regular file"), std::string::npos) << Told();
    EXPECT_EQ(files.files["memory.txt"], "");
}

TEST_F(DamagedMemoryFileTest, UnreadableOrNonFileIsLeftAloneAndNeverSavedOver) {
    for (bool notAFile : {false, true}) {
        Restart();
        Fresh();
        files.files.clear();
        messages.lines.clear();
        files.files["savmem.dat"] = Damaged();
        files.files["memory.txt"] = "the operator's listing";
        (notAFile ? files.notFiles : files.unreadable) = {"savmem.dat"};
        LoadMemories(p);
        EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), BandRecordText(InitialBandRecord(4)));
        // The planted file is laid out with a record in channel 3, so an empty slot shows that
        // nothing was taken from it.
        EXPECT_EQ(ChannelText(p.bands.memoryChannels[3]), "9");
        ASSERT_EQ(messages.lines.size(), 1u);
        EXPECT_EQ(messages.lines[0], std::string("savmem.dat ") + (notAFile ? "is not a regular file" : "cannot be read") +
                                       "; it is left as it is, never saved over in this run, and the channels "
                                       "start empty");
        p.bands.memoryChannels[5] = ChannelOf(kChannel);
        EXPECT_FALSE(SaveMemories(p));
        EXPECT_EQ(files.files["savmem.dat"], Damaged());
        EXPECT_EQ(files.files["memory.txt"], "the operator's listing");
        // The refused save adds its own message after the one from loading, hence the last line is
        // compared.
        EXPECT_EQ(messages.lines.back(),
                  "channels not saved: savmem.dat is left as it was found at start");
        EXPECT_FALSE(files.files.count(kBackup));
        // Emptying the file map does not lift these marks, so they are removed here before the
        // next round sets the other one.
        files.notFiles.clear();
        files.unreadable.clear();
    }
}

// Each refused record differs from a good one inside a frequency: letters, a blank, a sign or a
// point. The length stays at 26, so a length check alone would let them through.
TEST_F(MemoryFilesTest, BandRecordsNeedNineDigitsInBothFrequencies) {
    struct Case {
        const char* record;
        bool taken;
    };
    const Case cases[] = {
        {"02A014074000B0142000009991", true},
        {"02A00x1y0000B0142000009991", false},
        {"02A014074000B01420000x9991", false},
        {"02A 14074000B0142000009991", false},
        {"02A014074000B-142000009991", false},
        {"02A01407400.B0142000009991", false},
    };
    for (const Case& c : cases) {
        Fresh();
        files.files["savmem.dat"] = Join(CurrentFile("KELDAR v3.2a 3.5d 60", {}));
        Lines lines = files.Lines("savmem.dat");
        // Index 6 is the record of band 6, as the header comes first.
        lines[6] = c.record;
        files.files["savmem.dat"] = Join(lines);
        LoadMemories(p);
        EXPECT_EQ(BandRecordText(p.bands.bandStack[6]), c.taken ? std::string(c.record) : BandRecordText(InitialBandRecord(6))) << c.record;
    }
}

// A band left on its repeater shift is saved with the shift where VFO B would be;
// it comes back so, and the file is not taken for damaged.
TEST_F(MemoryFilesTest, ARepeaterBandRecordComesBack) {
    // The nine places after B hold a sign and eight digits, -00000600, where an ordinary record
    // has nine digits; here the sign has to be accepted.
    p.bands.bandStack[12] = BandRecordOf("55A145500000B-000006000121").value();
    SaveMemories(p);
    const std::string saved = files.files["savmem.dat"];
    Fresh();
    LoadMemories(p);
    EXPECT_EQ(BandRecordText(p.bands.bandStack[12]), "55A145500000B-000006000121");
    EXPECT_EQ(Told(), "");
    // Equal bytes show that loading did not repair or rewrite the record.
    EXPECT_EQ(files.files["savmem.dat"], saved);
}

TEST_F(MemoryFilesTest, OnlyTheHeadOfTheFileIsReadAndOnly115LinesCount) {
    Lines lines = CurrentFile("KELDAR v3.2a 3.5d 60", {{99, "0212A014074000B0140740009991"}});
    lines.push_back("0212A007100000B0071000009990");  // a 116th line is not a channel
    // Adds 10 MiB of line ends, so a load without a bound on its reading would show up in the
    // recorded limits.
    files.files["savmem.dat"] = Join(lines) + std::string(10 << 20, '\n');
    LoadMemories(p);
    // Without a recorded read the loop below would pass while checking nothing.
    ASSERT_FALSE(files.headReads.empty());
    for (const auto& [name, limit] : files.headReads) EXPECT_LE(limit, 1024u * 1024) << name;
    EXPECT_EQ(ChannelText(p.bands.memoryChannels[99]), "0212A014074000B0140740009991");
    EXPECT_EQ(p.tuning.bandIndex, 6);
}

TEST_F(MemoryFilesTest, FailedSavesSaySoAndWhy) {
    const std::string kListingNotWritten = "memory.txt is not written either, so that it lists only what savmem.dat holds";
    struct Case {
        std::set<std::string> failing, readOnly;
        Lines said;
    };
    const Case cases[] = {
        {{"savmem.dat"}, {}, {"could not save savmem.dat: the disk is full", kListingNotWritten}},
        {{}, {"savmem.dat"}, {"could not save savmem.dat: the file is read-only", kListingNotWritten}},
        {{}, {"memory.txt"}, {"could not save memory.txt: the file is read-only"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        // Both files start with the same known text, so any write to either one shows.
        files.files = {{"savmem.dat", "before"}, {"memory.txt", "before"}};
        files.failingWrites = c.failing;
        files.readOnly = c.readOnly;
        messages.lines.clear();
        // A save reports success exactly when it has nothing to say.
        EXPECT_EQ(SaveMemories(p), c.said.empty());
        EXPECT_EQ(messages.lines, c.said);
        // The listing is written only with the file it lists.
        const bool memoriesKept = c.failing.count("savmem.dat") + c.readOnly.count("savmem.dat") > 0;
        EXPECT_EQ(files.files["savmem.dat"] == "before", memoriesKept);
        // The listing keeps its old text when savmem.dat was not written or when it is read-only
        // itself. In the latter case savmem.dat is still replaced, since it does not depend on the
        // listing.
        EXPECT_EQ(files.files["memory.txt"] == "before", memoriesKept || c.readOnly.count("memory.txt") > 0);
    }
}

}  // namespace
