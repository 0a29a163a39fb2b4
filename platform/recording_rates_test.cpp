// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings folders made at other rates, stepped through.
#include "platform/recording_rates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/test_temp_dir.h"

namespace {

using Result = RateStep::Result;

// Checks the choice of the next rate, first on lists in memory and then on real folders. The first
// test runs StepAmong through a table of cases and gives RateInSettings a text with a rate and one
// without. The second writes settings files and steps one RecordingRates through them, each step
// starting from the folder the last one reached.
TEST(RecordingRates, StepsToTheNextRateAndStopsAtEitherEnd) {
    // Not in order of rate, so the cases hold only if the list is sorted to 175, 300, 450.
    const std::vector<RateFolder> folders = {{"x/wave-300/", 300}, {"x/wave/", 175}, {"x/wave-450/", 450}};
    struct Case {
        const char* current;
        int direction;
        Result result;
        int rate;
        const char* folder;
    };
    // x/wave-300 has no trailing slash and must still match its folder. y/wave/ is not in the
    // list, so it gets OnlyOne although three rates are there.
    const Case cases[] = {
        {"x/wave/", 1, Result::Changed, 300, "x/wave-300/"},   {"x/wave-300/", 1, Result::Changed, 450, "x/wave-450/"},
        {"x/wave-300", -1, Result::Changed, 175, "x/wave/"},    {"x/wave-450/", 1, Result::AtLimit, 450, ""},
        {"x/wave/", -1, Result::AtLimit, 175, ""},              {"y/wave/", 1, Result::OnlyOne, 0, ""},
    };
    for (const Case& c : cases) {
        const RateStep step = StepAmong(folders, c.current, c.direction);
        EXPECT_EQ(step.result, c.result) << c.current << " " << c.direction;
        EXPECT_EQ(step.rate, c.rate) << c.current;
        EXPECT_EQ(step.folder, c.folder) << c.current;
    }
    EXPECT_EQ(StepAmong({{"x/wave/", 175}}, "x/wave/", 1).result, Result::OnlyOne);
    EXPECT_EQ(RateInSettings("rate=300 voice=en-us"), 300);
    EXPECT_EQ(RateInSettings("voice=en-us"), 0);
}

TEST(RecordingRates, FindsTheFoldersBesideTheOneThatSpeaks) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::filesystem::path root = dir.Path();
    // The capital in Wave-300 checks that the name is matched without regard to case.
    for (auto [name, rate] : {std::pair{"wave", 175}, std::pair{"Wave-300", 300}, std::pair{"other", 450}}) {
        std::filesystem::create_directory(root / name);
        std::ofstream(root / name / "make-recordings.settings") << "rate=" << rate << " voice=en-us\n";
    }
    RecordingRates rates((root / "wave").string() + "/");
    RateStep step = rates.Step(1);
    EXPECT_EQ(step.result, Result::Changed);
    EXPECT_EQ(step.rate, 300);
    EXPECT_EQ(step.folder, (root / "Wave-300").string() + "/");
    EXPECT_EQ(rates.Step(1).result, Result::AtLimit);  // "other" is no recordings folder
    // The step refused at the limit left Wave-300 current, so one step down gives 175.
    EXPECT_EQ(rates.Step(-1).rate, 175);
}

}  // namespace
