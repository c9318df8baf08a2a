#include <gtest/gtest.h>

#include "app/window_fit.h"
#include "app/window_geometry.h"

namespace {

using vo::WindowGeometry;

struct GeometryCase {
    const char* text;
    QRect on_1920x1080;
};

class GeometryText : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryText, ParsesAndResolvesOnTheScreen) {
    const auto g = WindowGeometry::parse(QString::fromLatin1(GetParam().text));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->resolve(QSize(1920, 1080)), GetParam().on_1920x1080);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryText,
    ::testing::Values(GeometryCase{"1200x620+50+50", QRect(50, 50, 1200, 620)},
                      GeometryCase{"1x1-3000-3000", QRect(1920 - 3001, 1080 - 3001, 1, 1)},
                      GeometryCase{"300x100-10+20", QRect(1610, 20, 300, 100)},
                      GeometryCase{"300x100+20-0", QRect(20, 980, 300, 100)},
                      GeometryCase{"800x600+-8+-30", QRect(-8, -30, 800, 600)}));

TEST(GeometryText, RefusesMalformedTexts) {
    for (const char* text : {"", "1200x620", "1200x620+50", "x620+1+1", "12ax6+1+1", "1200*620+1+1",
                             "99999999999x1+0+0"}) {
        EXPECT_FALSE(WindowGeometry::parse(QString::fromLatin1(text))) << text;
    }
}

TEST(GeometryText, FormatRoundTripsThroughParse) {
    for (const QRect r : {QRect(50, 50, 1200, 620), QRect(-8, -30, 800, 600), QRect(0, 0, 1, 1)}) {
        const QString text = WindowGeometry::format(r);
        const auto g = WindowGeometry::parse(text);
        ASSERT_TRUE(g) << text.toStdString();
        EXPECT_EQ(g->resolve(QSize(1920, 1080)), r) << text.toStdString();
    }
    EXPECT_EQ(WindowGeometry::format(QRect(-8, 4, 10, 20)), QStringLiteral("10x20+-8+4"));
}

}  // namespace

namespace {

struct FitCase {
    const char* name;
    QRect screen, available;
    QSize minimum;
    QRect initial;
    QRect restored;  // "1200x620+50+50", the default restore place
};

class WindowFits : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFits, TheScreensUsableArea) {
    const FitCase& c = GetParam();
    EXPECT_EQ(vo::WindowFit::minimum(c.available), c.minimum);
    const QRect initial = vo::WindowFit::initial(c.screen, c.available);
    EXPECT_EQ(initial, c.initial);
    EXPECT_TRUE(c.available.contains(initial));
    EXPECT_EQ(vo::WindowFit::inside(QRect(50, 50, 1200, 620), c.available), c.restored);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFits,
    ::testing::Values(
        // Nothing changes where the window fits: centred on the whole screen, 1200 x 620.
        FitCase{"desktop",
                {0, 0, 1920, 1080},
                {0, 0, 1920, 1040},
                {1200, 620},
                {360, 230, 1200, 620},
                {50, 50, 1200, 620}},
        FitCase{"laptop_100",
                {0, 0, 1366, 768},
                {0, 0, 1366, 728},
                {1200, 620},
                {83, 74, 1200, 620},
                {50, 50, 1200, 620}},
        // 1366 x 768 at 125 %: about 1093 x 614 points, less a task bar.
        FitCase{"laptop_125",
                {0, 0, 1093, 614},
                {0, 0, 1093, 584},
                {1093, 584},
                {0, 0, 1093, 584},
                {0, 0, 1093, 584}},
        FitCase{"bar_on_top",
                {0, 0, 1093, 614},
                {0, 40, 1093, 574},
                {1093, 574},
                {0, 40, 1093, 574},
                {0, 40, 1093, 574}},
        FitCase{"scale_200",
                {0, 0, 960, 540},
                {0, 0, 960, 540},
                {960, 540},
                {0, 0, 960, 540},
                {0, 0, 960, 540}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
