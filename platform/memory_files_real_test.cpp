// SPDX-License-Identifier: GPL-3.0-or-later
// The memory files against the real files service: what the disk does to them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "memory/memory_files.h"
#include "panel/panel.h"
#include "panel/tables.h"
#include "platform/files_std.h"
#include "platform/test_temp_dir.h"
#include "tests/support/fakes.h"

namespace {

// Runs the loading and saving of the memories against real files, where permissions, or a folder
// in a file's place, make the disk refuse. The fixture joins the real files service to a fake
// clock and fake messages, so a test can check both the bytes left on disk and the lines reported.
// Each test brings savmem.dat into some state, calls LoadMemories or SaveMemories, and looks at
// the disk again.
std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class MemoryFilesOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        p.programVersion = "3.5d";
        InitBandAndModeTables(p);
        p.bands.memoryChannels.fill(std::nullopt);
    }
    TempWorkingDir dir_;
    RealFiles files;
    FakeClock clock;
    FakeMessages messages;
    // Declared last because it is given the addresses of the members above.
    Panel p{Services{nullptr, nullptr, nullptr, &files, &clock, &messages}};
};

// Mode 000 stops any user but root; root is stopped by a folder in the file's place.
TEST_F(MemoryFilesOnDiskTest, SavmemThatCannotBeReadIsLeftAloneAllRun) {
    const std::string stored = "KELDAR v3.2a 3.5d 60\r\nchannels the operator stored\r\n";
    if (geteuid() == 0) {
        ASSERT_TRUE(std::filesystem::create_directory("savmem.dat"));
    } else {
        std::ofstream("savmem.dat", std::ios::binary) << stored;
        ASSERT_EQ(chmod("savmem.dat", 0), 0);
    }
    LoadMemories(p);
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_NE(messages.lines[0].find("it is left as it is"), std::string::npos) << messages.lines[0];
    EXPECT_EQ(BandRecordText(p.bands.bandStack[4]), BandRecordText(InitialBandRecord(4)));
    p.bands.memoryChannels[1] = ChannelOf("0212A014074000B0140740009991");
    EXPECT_FALSE(SaveMemories(p));
    if (geteuid() == 0) {
        EXPECT_TRUE(std::filesystem::is_directory("savmem.dat"));
    } else {
        // Get needs the file readable again; at mode 000 it would return "" and the comparison
        // would fail.
        chmod("savmem.dat", 0600);
        EXPECT_EQ(Get("savmem.dat"), stored);
    }
    EXPECT_FALSE(std::filesystem::exists("memory.txt"));
}

TEST_F(MemoryFilesOnDiskTest, DamagedHeaderIsKeptBesideTheReplacement) {
    // The damage is the lower-case "keldar"; an intact header begins with "KELDAR".
    std::string damaged = "keldar v3.2a 3.5d 60\r\n";
    for (int i = 0; i < 114; ++i) damaged += "0212A014074000B0140740009991\r\n";
    std::ofstream("savmem.dat", std::ios::binary) << damaged;
    LoadMemories(p);
    EXPECT_EQ(Get("savmem.dat.bad-20261218-201500"), damaged);
    EXPECT_EQ(Get("savmem.dat").substr(0, 20), "KELDAR v3.2a 3.5d 40");
}

TEST_F(MemoryFilesOnDiskTest, ReadOnlySavmemIsNotReplaced) {
    SaveMemories(p);
    const std::string before = Get("savmem.dat");
    // The mode alone would not stop a rename over the file, which needs write permission only on
    // the folder.
    ASSERT_EQ(chmod("savmem.dat", 0444), 0);
    // Without a changed channel, a save that went through could leave the same bytes unnoticed.
    p.bands.memoryChannels[1] = ChannelOf("0212A014074000B0140740009991");
    EXPECT_FALSE(SaveMemories(p));
    EXPECT_EQ(Get("savmem.dat"), before);
    ASSERT_FALSE(messages.lines.empty());
    EXPECT_NE(messages.lines[0].find("read-only"), std::string::npos) << messages.lines[0];
}

}  // namespace
