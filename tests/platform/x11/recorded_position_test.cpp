#include "platform/x11/recorded_position.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vo::platform::x11 {
namespace {

using Point = RecordedPosition::Point;
using Head = RecordedPosition::Head;

const std::vector<Head> kTwoHeads{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
const std::vector<Head> kThreeHeads{
    {0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {3840, 0, 1920, 1080}};
const std::vector<Head> kStacked{{0, 0, 1920, 1080}, {0, 1080, 1920, 1080}};
// Head 0 on the right: the server counts from its origin.
const std::vector<Head> kFirstOnTheRight{{1920, 0, 1920, 1080}, {0, 0, 1920, 1080}};

struct Case {
    const char* name;
    std::vector<Head> heads;
    Point reported;
    std::optional<Point> pointer;  // what asking the server gives
    Point root;
    bool asked;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class RecordedPositionTest : public ::testing::TestWithParam<Case> {};

TEST_P(RecordedPositionTest, GivesTheRootPosition) {
    const Case& c = GetParam();
    bool asked = false;
    RecordedPosition positions(c.heads, [&] {
        asked = true;
        return c.pointer;
    });
    EXPECT_EQ(positions.root(c.reported), c.root);
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedPositionTest,
    ::testing::Values(
        Case{"LeftHead", kTwoHeads, {100, 100}, {}, {100, 100}, false},
        Case{"RightHeadShifted", kTwoHeads, {4420, 300}, {}, {2500, 300}, false},
        Case{"RightHeadEdges", kTwoHeads, {5759, 1079}, {}, {3839, 1079}, false},
        Case{"RightHeadExact", kTwoHeads, {2500, 300}, {}, {2500, 300}, false},
        Case{"BelowShifted", kStacked, {700, 2500}, {}, {700, 1420}, false},
        Case{"BelowExact", kStacked, {700, 1420}, {}, {700, 1420}, false},
        Case{"FirstOnTheRight", kFirstOnTheRight, {-3000, 200}, {}, {840, 200}, false},
        Case{"AmbiguousPointerAtShifted",
             kThreeHeads,
             {4420, 300},
             Point{2500, 300},
             {2500, 300},
             true},
        Case{"AmbiguousPointerAtReported",
             kThreeHeads,
             {4420, 300},
             Point{4420, 300},
             {4420, 300},
             true},
        Case{"AmbiguousPointerMovedNear",
             kThreeHeads,
             {4420, 300},
             Point{4400, 310},
             {4420, 300},
             true},
        Case{"AmbiguousNoPointer", kThreeHeads, {4420, 300}, std::nullopt, {2500, 300}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordedPosition, NotNeededWhereNoHeadIsShifted) {
    EXPECT_FALSE(RecordedPosition({}, {}).needed());
    EXPECT_FALSE(RecordedPosition({{0, 0, 3840, 1080}}, {}).needed());
    EXPECT_FALSE(RecordedPosition({{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {}).needed());
    EXPECT_TRUE(RecordedPosition(kTwoHeads, {}).needed());
}

// The server's way is learned once: later positions are not asked about again.
TEST(RecordedPosition, LearnsTheServersWay) {
    int asked = 0;
    RecordedPosition exact(kThreeHeads, [&] {
        ++asked;
        return std::optional<Point>(Point{2500, 300});
    });
    EXPECT_EQ(exact.root({2500, 300}), (Point{2500, 300}));  // on head 1 unshifted
    EXPECT_EQ(exact.root({4420, 300}), (Point{4420, 300}));
    EXPECT_EQ(asked, 0);

    RecordedPosition shifts(kThreeHeads, [&] {
        ++asked;
        return std::optional<Point>(Point{0, 0});
    });
    EXPECT_EQ(shifts.root({8000, 300}), (Point{4160, 300}));  // only the shifted reading fits
    EXPECT_EQ(shifts.root({4420, 300}), (Point{2500, 300}));
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace vo::platform::x11
