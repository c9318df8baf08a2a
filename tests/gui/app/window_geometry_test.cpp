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

// A floating bar (102 x 30) at a saved position, on a 1920 x 1080 desktop with a task bar and,
// in the last rows, a 1280 x 1024 monitor to its right.
struct ScreensCase {
    const char* name;
    QPoint saved;
    bool second_monitor;
    QPoint opens_at;
};

class BarOnScreens : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(BarOnScreens, OpensWhereItCanBeSeen) {
    const ScreensCase& c = GetParam();
    QList<QRect> areas{{0, 0, 1920, 1040}};
    if (c.second_monitor) areas.append({1920, 0, 1280, 1024});
    const QRect bar(c.saved, QSize(102, 30));
    EXPECT_EQ(vo::WindowFit::on_screens(bar, areas), QRect(c.opens_at, bar.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, BarOnScreens,
    ::testing::Values(ScreensCase{"on_screen", {100, 100}, false, {100, 100}},
                      ScreensCase{"right_of_it", {2500, 300}, false, {1818, 300}},
                      ScreensCase{"left_of_it", {-500, 300}, false, {0, 300}},
                      ScreensCase{"above", {300, -200}, false, {300, 0}},
                      ScreensCase{"below", {300, 1500}, false, {300, 1010}},
                      ScreensCase{"off_a_corner", {3000, 2000}, false, {1818, 1010}},
                      ScreensCase{"partly_off", {1880, 300}, false, {1818, 300}},
                      ScreensCase{"partly_above", {100, -20}, false, {100, 0}},
                      ScreensCase{"on_the_second", {2500, 300}, true, {2500, 300}},
                      ScreensCase{"across_both", {1880, 300}, true, {1880, 300}},
                      ScreensCase{"right_of_the_second", {3500, 300}, true, {3098, 300}},
                      ScreensCase{"below_the_second", {2500, 1500}, true, {2500, 994}},
                      ScreensCase{"mostly_on_the_first", {1880, 1020}, true, {1818, 1010}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
