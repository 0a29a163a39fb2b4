// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recordings_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/test_temp_dir.h"

namespace {

// Checks which folder the recordings are taken from, given a program's path and what the current
// folder holds. Each test holds a TempWorkingDir before it uses relative names, so a wave/ made or
// missing there decides the answer. The program paths in the expectations need not exist.
TEST(RecordingsFolderTest, InstalledRecordingsLieBesideTheProgramsFolder) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    EXPECT_EQ(RecordingsFolderFor("/opt/radio/bin/keldar"), "/opt/radio/share/keldar/wave/");
    EXPECT_EQ(RecordingsFolderFor("/usr/bin/rigseek"), "/usr/share/keldar/wave/");
}

TEST(RecordingsFolderTest, TheInstalledFolderWhateverIsHere) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    std::filesystem::create_directory("wave");
    EXPECT_EQ(InstalledRecordingsFolderFor("/opt/radio/bin/keldar"), "/opt/radio/share/keldar/wave/");
    EXPECT_EQ(InstalledRecordingsFolderFor(""), "");
}

TEST(RecordingsFolderTest, AWaveFolderHereWinsInAnyLetterCase) {
    // A fresh folder for each spelling, so that one exists at a time; the answer keeps the
    // spelling found, WAVE/ for WAVE.
    for (const char* name : {"wave", "Wave", "WAVE"}) {
        TempWorkingDir dir;
        ASSERT_TRUE(dir.Ok());
        std::filesystem::create_directory(name);
        EXPECT_EQ(RecordingsFolderFor("/usr/bin/keldar"), std::string(name) + "/") << name;
    }
}

TEST(RecordingsFolderTest, AFileCalledWaveIsNoFolder) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    { std::ofstream("wave") << "not a folder"; }
    EXPECT_EQ(RecordingsFolderFor("/usr/bin/keldar"), "/usr/share/keldar/wave/");
}

TEST(RecordingsFolderTest, TheRunningProgramIsFoundThroughItsOwnFile) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    // The link leads to the test's own binary, so share/ is expected beside the folder that holds
    // it.
    const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(RecordingsFolder(),
              (std::filesystem::path(bin).parent_path() / "share/keldar/wave").string() + "/");
}

}  // namespace
