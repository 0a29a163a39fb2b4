// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files_std.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/case_insensitive.h"
#include "platform/test_temp_dir.h"

namespace {

// Exercises RealFiles and the case-insensitive path functions on a real file system. A test sets
// up files, links or FIFOs by direct calls, runs one operation, then looks at the folder again by
// means other than RealFiles, so a wrong result cannot hide behind the class that made it. Many
// tests compare the whole folder listing, which catches a forgotten temporary as well as a second
// spelling of a name. That works only if the fixture's directory starts empty and is the current
// one, as the names are relative. The permission tests that root would pass through are skipped
// for root.
void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Directory order is not fixed, so the names are sorted to allow comparison with a literal list.
// Dot names are included, which is how a leftover ".keldar-write-" file would show up.
std::vector<std::string> SortedEntries(const std::string& dir = ".") {
    auto names = DirectoryEntries(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the file-size limit for the scope, so every write beyond it fails.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with EFBIG instead, and so reaches the error path under test. Only the soft limit is
    // lowered, because an ordinary process could not raise the hard one again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit goes back up before the handler is restored, so the default action is not in force
    // while the limit is still low.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

class RealFilesTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test writes into whatever
    // directory the program was started from.
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
    TempWorkingDir dir_;
    RealFiles files_;
};

TEST_F(RealFilesTest, ReadsAFileWhateverTheCaseOfItsName) {
    Put("KELDAR.cfg", "com=3\r\nspeed=38400\r\n");
    for (const char* name : {"keldar.cfg", "KELDAR.cfg", "Keldar.CFG"}) {
        EXPECT_EQ(files_.ReadAll(name), "com=3\r\nspeed=38400\r\n") << name;
    }
    // A mere prefix of an existing name must not match.
    EXPECT_EQ(files_.ReadAll("keldar.cf"), std::nullopt);
    EXPECT_EQ(files_.ReadAll("morvin.cfg"), std::nullopt);
}

TEST_F(RealFilesTest, ReadsBinaryContentWhole) {
    std::string junk;
    // As 7 and 256 share no factor, each run of 256 bytes holds every byte value, NUL, CR and LF
    // included. The 200000 bytes also exceed the 65536-byte read buffer, so ReadUpTo has to join
    // at least four reads.
    for (int i = 0; i < 200000; ++i) junk += static_cast<char>(i * 7);
    Put("savmem.dat", junk);
    EXPECT_EQ(files_.ReadAll("SAVMEM.DAT"), junk);
}

TEST_F(RealFilesTest, WritesBackUnderTheNameFoundAndLeavesNoTemporary) {
    Put("KELDAR.cfg", "old");
    ASSERT_TRUE(files_.WriteWhole("keldar.cfg", "com=5\r\n"));
    // One entry proves two things: the new content went to the spelling already there, and the
    // temporary was renamed away.
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"KELDAR.cfg"});
    EXPECT_EQ(Get("KELDAR.cfg"), "com=5\r\n");

    ASSERT_TRUE(files_.WriteWhole("memory.txt", "listing"));
    EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"KELDAR.cfg", "memory.txt"}));
    EXPECT_EQ(Get("memory.txt"), "listing");
}

TEST_F(RealFilesTest, ReplacementKeepsTheOldFilesPermissions) {
    Put("savmem.dat", "old");
    // mkostemp creates its file with mode 0600, so 0640 can only come from the old file by way of
    // ModeForReplacement and fchmod.
    chmod("savmem.dat", 0640);
    ASSERT_TRUE(files_.WriteWhole("savmem.dat", "new"));
    struct stat info {};
    ASSERT_EQ(stat("savmem.dat", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
}

TEST_F(RealFilesTest, FailingWriteLeavesTheOldFileIntact) {
    const std::string old = "com=3\r\nspeed=38400\r\n";
    Put("KELDAR.cfg", old);
    {
        // The temporary takes 8 of the 4096 bytes, then the next write fails. WriteWhole has not
        // reached the rename by then, so it unlinks the temporary and the old file is untouched.
        FileSizeLimit limit(8);
        EXPECT_FALSE(files_.WriteWhole("keldar.cfg", std::string(4096, 'n')));
    }
    EXPECT_EQ(Get("KELDAR.cfg"), old);
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"KELDAR.cfg"});
    // Outside the limit's scope, so this failure comes from the absent folder, where no temporary
    // can be created.
    EXPECT_FALSE(files_.WriteWhole("nofolder/keldar.cfg", "x"));
}

// A FIFO someone made under a file's name is theirs: never replaced by a file.
TEST_F(RealFilesTest, AFifoUnderTheNameIsNotReplaced) {
    ASSERT_EQ(mkfifo("memory.txt", 0644), 0);
    EXPECT_FALSE(files_.WriteWhole("memory.txt", "Memory Bank Information\r\n"));
    EXPECT_NE(files_.LastWriteError().find("memory.txt is not a regular file"), std::string::npos)
        << files_.LastWriteError();
    struct stat info {};
    // lstat and S_ISFIFO show that the same kind of entry still stands there; opening it to look
    // would wait for a writer.
    ASSERT_EQ(lstat("memory.txt", &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"memory.txt"});
}

TEST_F(RealFilesTest, RemoveFindsTheFileWhateverItsCase) {
    Put("DEBUG.DAT", "x");
    EXPECT_TRUE(files_.Remove("debug.dat"));
    EXPECT_TRUE(SortedEntries().empty());
    EXPECT_FALSE(files_.Remove("debug.dat"));
}

TEST_F(RealFilesTest, LineFileEmptiesTheFileAndEachLineIsOnDiskAtOnce) {
    Put("DEBUG.DAT", "a previous run\r\n");
    auto trace = files_.CreateLineFile("debug.dat");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"DEBUG.DAT"});
    EXPECT_EQ(Get("DEBUG.DAT"), "");
    trace->WriteLine("KELDAR 3.5d  18-12-2026   20:15:00");
    // Read through a second descriptor while the trace is still open, so a line held back in a
    // buffer would be missed here. WriteLine adds the CR LF itself.
    EXPECT_EQ(Get("DEBUG.DAT"), "KELDAR 3.5d  18-12-2026   20:15:00\r\n");
    trace->WriteLine("TX=FA;");
    EXPECT_EQ(Get("DEBUG.DAT"), "KELDAR 3.5d  18-12-2026   20:15:00\r\nTX=FA;\r\n");
}

TEST_F(RealFilesTest, LineFileThatCannotBeCreatedIsNothing) {
    EXPECT_EQ(files_.CreateLineFile("nofolder/debug.dat"), nullptr);
    // Neither a FIFO without a reader (it would wait) nor a device becomes a trace.
    ASSERT_EQ(mkfifo("debug.dat", 0644), 0);
    EXPECT_EQ(files_.CreateLineFile("debug.dat"), nullptr);
    // CreateLineFile uses lstat, so this is refused as a link, before the device behind it
    // matters.
    ASSERT_EQ(symlink("/dev/null", "trace.dat"), 0);
    EXPECT_EQ(files_.CreateLineFile("trace.dat"), nullptr);
}

bool IsRoot() { return geteuid() == 0; }

TEST_F(RealFilesTest, HeadIsReadUpToTheLimitAndNoFurther) {
    Put("savmem.dat", std::string(100000, '\n') + "end");
    // The file is 100003 bytes long, and ReadUpTo asks for no more than the 4096 still wanted.
    FileHead head = files_.ReadHead("SAVMEM.dat", 4096);
    EXPECT_EQ(head.status, FileHead::Status::Read);
    EXPECT_EQ(head.bytes, std::string(4096, '\n'));
    Put("short", "abc");
    // Reaching the end before the limit is no error: the head is simply shorter.
    EXPECT_EQ(files_.ReadHead("short", 4096).bytes, "abc");
    EXPECT_EQ(files_.ReadHead("absent", 4096).status, FileHead::Status::Missing);
}

// Each must be refused at once: a FIFO without a writer would wait for ever, a
// link to /dev/zero would never end.
TEST_F(RealFilesTest, FifosDevicesAndFoldersAreRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo("keldar.cfg", 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", "savmem.dat"), 0);
    ASSERT_EQ(mkdir("memory.txt", 0755), 0);
    ASSERT_EQ(symlink("/dev/null", "DEBUG.DAT"), 0);
    // OpenRegular uses stat, which follows the two links to their devices, so all four names fail
    // S_ISREG before any open. The last one also has to be found as DEBUG.DAT.
    for (const char* name : {"keldar.cfg", "savmem.dat", "memory.txt", "debug.dat"}) {
        EXPECT_EQ(files_.ReadHead(name, 4096).status, FileHead::Status::NotAFile) << name;
        EXPECT_EQ(files_.ReadAll(name), std::nullopt) << name;
    }
}

TEST_F(RealFilesTest, FileThatCannotBeOpenedIsUnreadableNotMissing) {
    if (IsRoot()) GTEST_SKIP() << "root reads a file of mode 000";
    Put("savmem.dat", "channels");
    // stat needs no permission on the file itself, so the file is found and only open fails. That
    // difference separates Unreadable from Missing.
    chmod("savmem.dat", 0);
    EXPECT_EQ(files_.ReadHead("savmem.dat", 4096).status, FileHead::Status::Unreadable);
}

TEST_F(RealFilesTest, ReadOnlyFileIsNotReplacedAndTheReasonIsGiven) {
    Put("memory.txt", "the operator's own");
    // rename needs write permission on the folder, not on the file, so without the explicit mode
    // check this file would be replaced. The check reads the mode bits, so it holds for root too.
    chmod("memory.txt", 0444);
    EXPECT_FALSE(files_.WriteWhole("MEMORY.TXT", "new"));
    EXPECT_NE(files_.LastWriteError().find("read-only"), std::string::npos) << files_.LastWriteError();
    EXPECT_EQ(Get("memory.txt"), "the operator's own");
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"memory.txt"});
}

TEST_F(RealFilesTest, ReadOnlyFolderFailsTheWriteWithAReason) {
    if (IsRoot()) GTEST_SKIP() << "root writes into a folder of mode 555";
    Put("savmem.dat", "old");
    chmod(".", 0555);
    EXPECT_FALSE(files_.WriteWhole("savmem.dat", "new"));
    // Made writable again so that the folder's contents can be removed afterwards.
    chmod(".", 0755);
    EXPECT_NE(files_.LastWriteError().find("folder"), std::string::npos) << files_.LastWriteError();
    EXPECT_EQ(Get("savmem.dat"), "old");
}

TEST_F(RealFilesTest, KeptCopyHoldsTheBytesAndSurvivesTheReplacement) {
    // The length 2 is given because the NUL would otherwise end the literal at once.
    std::string old = "keldar v3.2a\r\n" + std::string(5000, 'x') + std::string("\0\xff", 2);
    Put("SAVMEM.DAT", old);
    chmod("SAVMEM.DAT", 0600);
    ASSERT_TRUE(files_.KeepCopy("savmem.dat", "savmem.dat.bad-20261218-201500"));
    // The copy may be a second link to the same file. It keeps the old bytes because WriteWhole
    // renames a new file into place; writing into the old one would change both names.
    ASSERT_TRUE(files_.WriteWhole("savmem.dat", "new"));
    EXPECT_EQ(Get("savmem.dat.bad-20261218-201500"), old);
    EXPECT_EQ(Get("SAVMEM.DAT"), "new");
    EXPECT_FALSE(files_.KeepCopy("savmem.dat", "savmem.dat.bad-20261218-201500"));  // never over another
    EXPECT_EQ(Get("savmem.dat.bad-20261218-201500"), old);
    EXPECT_FALSE(files_.KeepCopy("absent", "absent.bad"));
}

// Nothing outside the folder is written through a link, and a link is never
// silently replaced by a file: the write is refused with the reason.
TEST_F(RealFilesTest, LinkedFilesAreNeverWrittenNorReplaced) {
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    Put("elsewhere/precious", "outside\r\n");
    for (const char* name : {"debug.dat", "savmem.dat", "memory.txt"}) {
        ASSERT_EQ(symlink("elsewhere/precious", name), 0) << name;
        if (std::string(name) == "debug.dat") {
            EXPECT_EQ(files_.CreateLineFile(name), nullptr);
        } else {
            EXPECT_FALSE(files_.WriteWhole(name, "new"));
        }
        EXPECT_NE(files_.LastWriteError().find("symbolic link"), std::string::npos) << files_.LastWriteError();
        struct stat info {};
        ASSERT_EQ(lstat(name, &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
        EXPECT_EQ(Get("elsewhere/precious"), "outside\r\n") << name;
    }
}

TEST_F(RealFilesTest, KeptCopyOfALinkHoldsItsTargetsBytes) {
    Put("target.dat", "foreign contents");
    ASSERT_EQ(symlink("target.dat", "savmem.dat"), 0);
    ASSERT_TRUE(files_.KeepCopy("savmem.dat", "savmem.dat.bad"));
    struct stat info {};
    // lstat, since stat would also accept a copy that was only another link.
    ASSERT_EQ(lstat("savmem.dat.bad", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(Get("savmem.dat.bad"), "foreign contents");
}

TEST_F(RealFilesTest, LineWriteThatDoesNotFitIsReported) {
    auto trace = files_.CreateLineFile("debug.dat");
    ASSERT_NE(trace, nullptr);
    // "short" takes 7 bytes with its CR LF and fits in 16. The next line needs 26 with only 9
    // left, so WriteFully gets a partial write and then an error.
    FileSizeLimit limit(16);
    EXPECT_TRUE(trace->WriteLine("short"));
    EXPECT_FALSE(trace->WriteLine("a line that does not fit"));
}

TEST_F(RealFilesTest, StaleTemporariesOfOurOwnPatternAreRemoved) {
    // Only the first two names have the prefix and exactly six characters after it. The others
    // have eight, lack the leading dot, have none, or are unrelated.
    for (const char* name : {".keldar-write-a1B2c3", ".keldar-write-zzzzzz", ".keldar-write-toolong7", "keldar-write-abcdef",
                             ".keldar-write-", "savmem.dat"})
        Put(name, "x");
    // Both folder names fit the pattern, with six characters after the prefix, so only the
    // regular-file check spares them.
    ASSERT_EQ(mkdir(".keldar-write-folder", 0755), 0);
    ASSERT_EQ(mkdir(".keldar-write-dir123", 0755), 0);
    EXPECT_EQ(RealFiles::RemoveStaleTemporaries(), 2);
    EXPECT_EQ(SortedEntries(), (std::vector<std::string>{".keldar-write-", ".keldar-write-dir123",
                                                         ".keldar-write-folder", ".keldar-write-toolong7",
                                                         "keldar-write-abcdef", "savmem.dat"}));
}

class CaseInsensitivePathTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
    TempWorkingDir dir_;
};

TEST_F(CaseInsensitivePathTest, ResolvesEveryComponentOfAPath) {
    ASSERT_TRUE(std::filesystem::create_directories("WAVE/Sub"));
    Put("WAVE/5.WAV", "");
    Put("WAVE/Sub/Point.wav", "");
    EXPECT_EQ(ResolvePathIgnoringCase("wave/5.wav"), "WAVE/5.WAV");
    // The leading "./" and the doubled slash are gone from the result.
    EXPECT_EQ(ResolvePathIgnoringCase("./wave//sub/POINT.WAV"), "WAVE/Sub/Point.wav");
    EXPECT_EQ(ResolvePathIgnoringCase("wave/6.wav"), std::nullopt);
    EXPECT_EQ(ResolvePathIgnoringCase("xx/5.wav"), std::nullopt);
    EXPECT_EQ(ResolvePathIgnoringCase(""), std::nullopt);
    EXPECT_EQ(ResolvePathIgnoringCase(dir_.Path() + "/wave/5.wav"), dir_.Path() + "/WAVE/5.WAV");
}

TEST_F(CaseInsensitivePathTest, ExactSpellingWinsAndNewFilesGoIntoTheFolderFound) {
    Put("keldar.cfg", "lower");
    // Needs a file system that tells case apart; elsewhere this would overwrite the first file.
    Put("KELDAR.CFG", "upper");
    EXPECT_EQ(FindEntryIgnoringCase(".", "KELDAR.CFG"), "KELDAR.CFG");
    EXPECT_EQ(FindEntryIgnoringCase(".", "keldar.cfg"), "keldar.cfg");
    ASSERT_TRUE(std::filesystem::create_directory("WAVE"));
    EXPECT_EQ(PathForWriting("wave/new.txt"), "WAVE/new.txt");
    // This spelling matches both files and equals neither, so the test leaves open which is chosen
    // and checks only the length.
    EXPECT_EQ(PathForWriting("Keldar.cfg").size(), std::string("keldar.cfg").size());
}

}  // namespace

namespace {

TEST_F(RealFilesTest, KindOfTellsWhatStandsUnderANameWithoutFollowingALink) {
    Put("Debug.dat", "x");
    Put("kept.dat", "y");
    chmod("kept.dat", 0444);
    // The target is read-only, so following the link would give ReadOnlyFile instead of Link.
    ASSERT_EQ(symlink("kept.dat", "linked.dat"), 0);
    ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);
    EXPECT_EQ(files_.KindOf("debug.dat"), EntryKind::File);
    EXPECT_EQ(files_.KindOf("kept.dat"), EntryKind::ReadOnlyFile);
    EXPECT_EQ(files_.KindOf("linked.dat"), EntryKind::Link);
    EXPECT_EQ(files_.KindOf("fifo.dat"), EntryKind::Other);
    EXPECT_EQ(files_.KindOf("none.dat"), EntryKind::Missing);
}

}  // namespace
