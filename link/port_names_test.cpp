// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_names.h"

#include <gtest/gtest.h>

namespace {

// Checks DeviceForPort against listings written in the tests themselves, so no real directory or
// device is needed. The cases cover the fixed ranges, then entries that override them, then the
// choice between several spellings.
TEST(DeviceForPortTest, FixedDevicesByRange) {
    struct Case {
        int port;
        const char* device;
    };
    // Both edges of the ranges are tried: 97 is index 32 of the last one, just past its end.
    const Case cases[] = {
        {1, "/dev/ttyS0"},    {3, "/dev/ttyS2"},    {32, "/dev/ttyS31"},  {33, "/dev/ttyUSB0"},
        {64, "/dev/ttyUSB31"}, {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, ""},
        {256, ""},            {0, ""},              {257, ""},            {-3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceForPort(c.port, {"keldar.cfg", "wave"}), c.device) << c.port;
}

TEST(DeviceForPortTest, ComEntryOfTheCurrentDirectoryWinsInAnyLetterCase) {
    const std::vector<std::string> entries = {"wave", "COM3", "com100", "Com256", "com7.bak", "com07", "xcom8"};
    EXPECT_EQ(DeviceForPort(3, entries), "COM3");
    EXPECT_EQ(DeviceForPort(100, entries), "com100");
    EXPECT_EQ(DeviceForPort(256, entries), "Com256");
    EXPECT_EQ(DeviceForPort(7, entries), "/dev/ttyS6");   // "com07" and "com7.bak" name nothing
    EXPECT_EQ(DeviceForPort(8, entries), "/dev/ttyS7");
    EXPECT_EQ(DeviceForPort(10, entries), "/dev/ttyS9");  // "com1..." entries are not port 10
    // The listing does hold a matching name, so this shows the number is checked before the
    // lookup.
    EXPECT_EQ(DeviceForPort(257, {"com257"}), "");
}

TEST(DeviceForPortTest, LowerCaseSpellingPreferredWhenSeveralExist) {
    EXPECT_EQ(DeviceForPort(5, {"COM5", "Com5", "com5"}), "com5");
    // With no lower-case spelling, the entry listed first wins.
    EXPECT_EQ(DeviceForPort(5, {"COM5", "Com5"}), "COM5");
}

}  // namespace
