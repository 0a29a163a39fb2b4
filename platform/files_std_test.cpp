#include "platform/files_std.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/case_insensitive.h"
#include "platform/test_temp_dir.h"

namespace {

void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> SortedEntries(const std::string& dir = ".") {
    auto names = DirectoryEntries(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the file-size limit for the scope, so every write beyond it fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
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
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
    TempWorkingDir dir_;
    RealFiles files_;
};

TEST_F(RealFilesTest, ReadsAFileWhateverTheCaseOfItsName) {
    Put("KELDAR.cfg", "com=3\r\nspeed=38400\r\n");
    for (const char* name : {"keldar.cfg", "KELDAR.cfg", "Keldar.CFG"}) {
        EXPECT_EQ(files_.ReadAll(name), "com=3\r\nspeed=38400\r\n") << name;
    }
    EXPECT_EQ(files_.ReadAll("keldar.cf"), std::nullopt);
    EXPECT_EQ(files_.ReadAll("morvin.cfg"), std::nullopt);
}

TEST_F(RealFilesTest, ReadsBinaryContentWhole) {
    std::string junk;
    for (int i = 0; i < 200000; ++i) junk += static_cast<char>(i * 7);
    Put("savmem.dat", junk);
    EXPECT_EQ(files_.ReadAll("SAVMEM.DAT"), junk);
}

TEST_F(RealFilesTest, WritesBackUnderTheNameFoundAndLeavesNoTemporary) {
    Put("KELDAR.cfg", "old");
    ASSERT_TRUE(files_.WriteWhole("keldar.cfg", "com=5\r\n"));
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"KELDAR.cfg"});
    EXPECT_EQ(Get("KELDAR.cfg"), "com=5\r\n");

    ASSERT_TRUE(files_.WriteWhole("memory.txt", "listing"));
    EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"KELDAR.cfg", "memory.txt"}));
    EXPECT_EQ(Get("memory.txt"), "listing");
}

TEST_F(RealFilesTest, ReplacementKeepsTheOldFilesPermissions) {
    Put("savmem.dat", "old");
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
        FileSizeLimit limit(8);
        EXPECT_FALSE(files_.WriteWhole("keldar.cfg", std::string(4096, 'n')));
    }
    EXPECT_EQ(Get("KELDAR.cfg"), old);
    EXPECT_EQ(SortedEntries(), std::vector<std::string>{"KELDAR.cfg"});
    EXPECT_FALSE(files_.WriteWhole("nofolder/keldar.cfg", "x"));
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
    EXPECT_EQ(Get("DEBUG.DAT"), "KELDAR 3.5d  18-12-2026   20:15:00\r\n");
    trace->WriteLine("TX=FA;");
    EXPECT_EQ(Get("DEBUG.DAT"), "KELDAR 3.5d  18-12-2026   20:15:00\r\nTX=FA;\r\n");
}

TEST_F(RealFilesTest, LineFileThatCannotBeCreatedIsNothing) {
    EXPECT_EQ(files_.CreateLineFile("nofolder/debug.dat"), nullptr);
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
    EXPECT_EQ(ResolvePathIgnoringCase("./wave//sub/POINT.WAV"), "WAVE/Sub/Point.wav");
    EXPECT_EQ(ResolvePathIgnoringCase("wave/6.wav"), std::nullopt);
    EXPECT_EQ(ResolvePathIgnoringCase("xx/5.wav"), std::nullopt);
    EXPECT_EQ(ResolvePathIgnoringCase(""), std::nullopt);
    EXPECT_EQ(ResolvePathIgnoringCase(dir_.Path() + "/wave/5.wav"), dir_.Path() + "/WAVE/5.WAV");
}

TEST_F(CaseInsensitivePathTest, ExactSpellingWinsAndNewFilesGoIntoTheFolderFound) {
    Put("keldar.cfg", "lower");
    Put("KELDAR.CFG", "upper");
    EXPECT_EQ(FindEntryIgnoringCase(".", "KELDAR.CFG"), "KELDAR.CFG");
    EXPECT_EQ(FindEntryIgnoringCase(".", "keldar.cfg"), "keldar.cfg");
    ASSERT_TRUE(std::filesystem::create_directory("WAVE"));
    EXPECT_EQ(PathForWriting("wave/new.txt"), "WAVE/new.txt");
    EXPECT_EQ(PathForWriting("Keldar.cfg").size(), std::string("keldar.cfg").size());
}

}  // namespace
