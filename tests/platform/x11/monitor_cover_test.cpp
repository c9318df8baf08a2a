#include "platform/x11/monitor_cover.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace vo::platform::x11 {
namespace {

using Rect = MonitorCover::Rect;

// A 1920x1080 head beside a 1280x720 one, top-aligned: below the small one is a gap.
const std::vector<Rect> kUneven{{0, 0, 1920, 1080}, {1920, 0, 1280, 720}};
// A laptop panel mirrored onto part of a larger monitor.
const std::vector<Rect> kMirrored{{0, 0, 1920, 1080}, {0, 0, 1366, 768}};
const std::vector<Rect> kStacked{{0, 0, 1920, 1080}, {0, 1080, 1920, 1080}};

struct Case {
    const char* name;
    std::vector<Rect> monitors;
    Rect rect;
    bool covered;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class MonitorCoverTest : public ::testing::TestWithParam<Case> {};

TEST_P(MonitorCoverTest, CoversOnlyWhatTheMonitorsShow) {
    const Case& c = GetParam();
    EXPECT_EQ(MonitorCover(c.monitors).covers(c.rect), c.covered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorCoverTest,
    ::testing::Values(Case{"InsideOne", kUneven, {100, 100, 48, 48}, true},
                      Case{"AcrossTheSeam", kUneven, {1900, 100, 48, 48}, true},
                      Case{"InTheGap", kUneven, {2000, 800, 48, 48}, false},
                      Case{"ReachingIntoTheGap", kUneven, {2000, 700, 48, 48}, false},
                      Case{"CornerOfTheGap", kUneven, {1900, 700, 48, 48}, false},
                      Case{"LastPixels", kUneven, {3152, 672, 48, 48}, true},
                      Case{"OnePastTheRight", kUneven, {3153, 0, 48, 48}, false},
                      Case{"AboveTheTop", kUneven, {100, -1, 48, 48}, false},
                      Case{"WholeFirstHead", kUneven, {0, 0, 1920, 1080}, true},
                      Case{"Mirrored", kMirrored, {1350, 750, 48, 48}, true},
                      Case{"AcrossStacked", kStacked, {10, 1060, 48, 48}, true},
                      Case{"Empty", kUneven, {10, 10, 0, 48}, false},
                      Case{"NoMonitors", {}, {10, 10, 48, 48}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vo::platform::x11
