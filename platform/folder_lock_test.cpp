// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/test_temp_dir.h"

namespace {

// Checks FolderLock on real lock files, between objects in one process and between a parent and a
// child that gets killed. The lock names are relative, so the tests depend on the directory that
// dir_ sets up.
class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
    TempWorkingDir dir_;
};

TEST_F(FolderLockTest, SecondLockInTheSameFolderIsRefusedUntilTheFirstEnds) {
    {
        FolderLock first(".keldar.lock");
        ASSERT_EQ(first.state(), FolderLock::State::Held);
        FolderLock second(".keldar.lock");
        // flock belongs to the open file, not the process, so two objects in one program conflict
        // as well.
        EXPECT_EQ(second.state(), FolderLock::State::HeldElsewhere);
    }
    FolderLock again(".keldar.lock");
    EXPECT_EQ(again.state(), FolderLock::State::Held);
    EXPECT_TRUE(std::filesystem::exists(".keldar.lock"));
}

TEST_F(FolderLockTest, AProcessThatDiesReleasesItsLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Locked after the fork, so the parent holds no descriptor that could keep the lock alive.
        FolderLock held(".keldar.lock");
        char c = held.state() == FolderLock::State::Held ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(FolderLock(".keldar.lock").state(), FolderLock::State::HeldElsewhere);
    kill(child, SIGKILL);
    // Waits until the child is gone and its descriptor closed; trying earlier could still find the
    // lock held.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(FolderLock(".keldar.lock").state(), FolderLock::State::Held);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(FolderLockTest, ALockFileThatCannotBeMadeIsReportedAsSuch) {
    EXPECT_EQ(FolderLock("no/such/folder/.keldar.lock").state(), FolderLock::State::NotPossible);
}

}  // namespace
