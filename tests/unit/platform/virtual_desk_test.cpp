#include "platform/virtual_desk.h"

#include <gtest/gtest.h>

namespace vo::platform {
namespace {

// Where the system puts the pointer for an absolute position over the virtual desk.
int pixel(long absolute, int origin, int size) {
    return origin + static_cast<int>(static_cast<long long>(absolute) * size / 65536);
}

struct DeskCase {
    const char* name;
    int left, top, width, height;  // the virtual desk
    int x, y;                      // a recorded position
};

void PrintTo(const DeskCase& c, std::ostream* out) {
    *out << c.name;
}

class DeskPositions : public ::testing::TestWithParam<DeskCase> {};

TEST_P(DeskPositions, ReplayOnThePixelRecorded) {
    const DeskCase& c = GetParam();
    const VirtualDesk desk(c.left, c.top, c.width, c.height);
    const VirtualDesk::Absolute at = desk.absolute(c.x, c.y);
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x, 65535);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.y, 65535);
    EXPECT_EQ(pixel(at.x, c.left, c.width), c.x);
    EXPECT_EQ(pixel(at.y, c.top, c.height), c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, DeskPositions,
    ::testing::Values(DeskCase{"one_monitor_origin", 0, 0, 1920, 1080, 0, 0},
                      DeskCase{"one_monitor_far_corner", 0, 0, 1920, 1080, 1919, 1079},
                      // A monitor left of the primary: the desk starts at -1920.
                      DeskCase{"left_monitor_edge", -1920, 0, 3840, 1080, -1920, 500},
                      DeskCase{"left_monitor_inside", -1920, 0, 3840, 1080, -1, 0},
                      DeskCase{"left_monitor_primary", -1920, 0, 3840, 1080, 0, 1079},
                      // Above the primary, and of another size.
                      DeskCase{"above_monitor", 0, -1440, 2560, 2520, 2559, -1440},
                      DeskCase{"above_monitor_just", 0, -1440, 2560, 2520, 100, -1},
                      DeskCase{"left_and_above", -2560, -360, 4480, 1440, -2560, -360},
                      DeskCase{"left_and_above_last", -2560, -360, 4480, 1440, 1919, 1079},
                      DeskCase{"odd_sizes", -1366, -7, 3286, 1087, -683, 540}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualDesk, PixelsOffTheDeskGoToItsEdge) {
    const VirtualDesk desk(-1920, 0, 3840, 1080);
    EXPECT_EQ(desk.absolute(-5000, -10).x, 0);
    EXPECT_EQ(desk.absolute(-5000, -10).y, 0);
    EXPECT_EQ(desk.absolute(4000, 2000).x, 65535);
    EXPECT_EQ(desk.absolute(4000, 2000).y, 65535);
}

}  // namespace
}  // namespace vo::platform
