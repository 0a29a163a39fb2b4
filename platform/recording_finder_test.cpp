// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recording_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/test_temp_dir.h"

namespace {

using namespace std::chrono_literals;

// A folder in memory whose listings are counted, and a clock the test moves.
class RecordingFinderTest : public ::testing::Test {
protected:
    // Two of the three names are not in lower case, so a lower-case lookup of them has to go
    // through the folded names.
    std::vector<std::string> entries{"5.WAV", "point.wav", "Mhz.Wav"};
    int listings = 0;
    // Time stands still until a test adds to it.
    RecordingFinder::Time now{};
    // The lister gives the folder back unchanged, so expected paths keep the folder as asked for.
    // It reads the entries at each call, so a test can change the folder's content between
    // listings.
    RecordingFinder finder{[this](const std::string& folder) {
                               ++listings;
                               return RecordingFinder::Listing{folder, entries};
                           },
                           [this] { return now; }};
};

// One's own wave/ holding only the words one has remade: each of the others
// comes from the installed folder, word by word.
TEST(RecordingFinderFallbackTest, AWordMissingHereComesFromTheInstalledFolder) {
    const std::map<std::string, std::vector<std::string>> folders = {
        {"wave/", {"point.wav", "MHZ.wav"}},
        {"/usr/share/keldar/wave/", {"point.wav", "mhz.wav", "5.wav"}},
    };
    // A folder not in the table gives an empty listing, as ListFolder does for one that does not
    // exist.
    RecordingFinder finder{[&](const std::string& folder) {
        auto found = folders.find(folder);
        return found == folders.end() ? RecordingFinder::Listing{} : RecordingFinder::Listing{folder, found->second};
    }};
    finder.FallBackTo("wave/", "/usr/share/keldar/wave/");
    EXPECT_EQ(finder.Find("wave/point.wav"), "wave/point.wav");  // one's own wins
    // The installed folder has the exact spelling mhz.wav, yet the match that differs in case wins
    // because one's own folder is searched to the end first.
    EXPECT_EQ(finder.Find("wave/mhz.wav"), "wave/MHZ.wav");
    EXPECT_EQ(finder.Find("wave/5.wav"), "/usr/share/keldar/wave/5.wav");
    EXPECT_EQ(finder.Find("wave/9.wav"), std::nullopt);  // in neither
    EXPECT_EQ(finder.Find("other/5.wav"), std::nullopt);  // only the folder named falls back
}

TEST(RecordingFinderFallbackTest, RealFoldersFallBackWordByWord) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    std::filesystem::create_directories("wave");
    std::filesystem::create_directories("installed/wave");
    { std::ofstream("wave/Point.wav") << "mine"; }
    { std::ofstream("installed/wave/point.wav") << "installed"; }
    { std::ofstream("installed/wave/7.wav") << "installed"; }
    RecordingFinder finder;
    finder.FallBackTo("wave/", "installed/wave/");
    // Point.wav differs in case from the request, while the installed copy matches it exactly; the
    // one in wave/ is still taken.
    EXPECT_EQ(finder.Find("wave/point.wav"), "wave/Point.wav");
    EXPECT_EQ(finder.Find("wave/7.wav"), "installed/wave/7.wav");
    EXPECT_EQ(finder.Find("wave/8.wav"), std::nullopt);
}

TEST_F(RecordingFinderTest, OneListingServesEveryNameInTheFolder) {
    EXPECT_EQ(finder.Find("wave/5.wav"), "wave/5.WAV");
    EXPECT_EQ(finder.Find("wave/point.wav"), "wave/point.wav");
    // Neither side is in lower case: MHZ.wav and Mhz.Wav meet as mhz.wav.
    EXPECT_EQ(finder.Find("wave/MHZ.wav"), "wave/Mhz.Wav");
    EXPECT_EQ(finder.Find("wave/5.wav"), "wave/5.WAV");
    // The first Find lists the folder, and the other three are answered from that listing.
    EXPECT_EQ(listings, 1);
}

TEST_F(RecordingFinderTest, AMissingNameListsTheFolderAtMostOnceASecond) {
    ASSERT_EQ(finder.Find("wave/5.wav"), "wave/5.WAV");
    EXPECT_EQ(finder.Find("wave/9.wav"), std::nullopt);  // the listing is fresh
    EXPECT_EQ(listings, 1);
    // The listing is now older than a second, so the first miss in the loop lists again.
    now += 2s;
    // The misses come 0, 50 and so on up to 950 ms after that new listing, all under the one
    // second that would allow another.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(finder.Find("wave/9.wav"), std::nullopt);
        now += 50ms;  // twenty polls in one second
    }
    EXPECT_EQ(listings, 1 + 1);
    entries.push_back("9.wav");  // the operator adds the recording
    // The loop left the clock 1000 ms after the last listing; this makes it 2000 ms, so the next
    // miss lists the folder and sees the new entry.
    now += 1s;
    EXPECT_EQ(finder.Find("wave/9.wav"), "wave/9.wav");
    EXPECT_EQ(listings, 3);
    EXPECT_EQ(finder.Find("wave/9.wav"), "wave/9.wav");
    // The name is now a hit, and a hit does not list.
    EXPECT_EQ(listings, 3);
}

TEST_F(RecordingFinderTest, EachFolderHasItsOwnListing) {
    EXPECT_EQ(finder.Find("wave/point.wav"), "wave/point.wav");
    EXPECT_EQ(finder.Find("other/point.wav"), "other/point.wav");
    // A path without a slash belongs to the empty folder, which makes the third listing.
    EXPECT_EQ(finder.Find("point.wav"), "point.wav");
    EXPECT_EQ(listings, 3);
    // Nothing follows the slash, so Find returns before it looks at any folder.
    EXPECT_EQ(finder.Find("wave/"), std::nullopt);
}

TEST_F(RecordingFinderTest, TheExactSpellingWinsOverAnotherCase) {
    // Replaced before the first Find, so the first listing already has both. They fold to the same
    // on.wav, for which ON.wav is kept as the first; without the exact check, asking for on.wav
    // would give ON.wav.
    entries = {"ON.wav", "on.wav"};
    EXPECT_EQ(finder.Find("wave/on.wav"), "wave/on.wav");
    EXPECT_EQ(finder.Find("wave/ON.wav"), "wave/ON.wav");
}

TEST(RecordingFinderOnDisk, FindsFolderAndFileWhateverTheirCase) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    std::filesystem::create_directory("Wave");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // lookup.
    std::ofstream("Wave/Point.WAV") << "x";
    RecordingFinder finder;
    // The folder comes back in its spelling on disk as well, not as it was asked for.
    EXPECT_EQ(finder.Find("wave/point.wav"), "Wave/Point.WAV");
    EXPECT_EQ(finder.Find("wave/none.wav"), std::nullopt);
    // A folder that does not exist is a plain miss, not an error.
    EXPECT_EQ(finder.Find("nowhere/point.wav"), std::nullopt);
    EXPECT_EQ(RecordingFinder::ListFolder("nowhere/").names.size(), 0u);
}

}  // namespace
