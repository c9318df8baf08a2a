#include <gtest/gtest.h>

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
