#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <vector>

#include "ui/float_sizes.h"
#include "ui/floating_bar.h"
#include "ui/palette.h"

namespace vo::ui {
namespace {

using Mode = FloatingBar::Mode;

QWidget* part(FloatingBar& bar, const char* name) {
    return bar.findChild<QWidget*>(QString::fromLatin1(name));
}

void send_mouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                Qt::MouseButtons held) {
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent ev(type, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &ev);
}

// Presses on `target`, moves the pointer by `delta` with the button held, then releases.
void drag(QWidget* target, QPoint delta) {
    const QPoint start = target->mapToGlobal(target->rect().center());
    send_mouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send_mouse(target, QEvent::MouseMove, start + delta / 2, Qt::NoButton, Qt::LeftButton);
    send_mouse(target, QEvent::MouseMove, start + delta, Qt::NoButton, Qt::LeftButton);
    send_mouse(target, QEvent::MouseButtonRelease, start + delta, Qt::LeftButton, Qt::NoButton);
}

TEST(FloatSizes, UnknownKeysFallBackToMedium) {
    EXPECT_EQ(float_size_key("small"), "small");
    EXPECT_EQ(float_size_key("large"), "large");
    for (std::string_view key : {"", "huge", "Medium", "pequeno"}) {
        EXPECT_EQ(float_size_key(key), "medium") << key;
        EXPECT_EQ(float_size(key).dot_font, 13) << key;
    }
}

// The bar's fonts and paddings are there for every size the settings can name, and only those.
TEST(FloatSizes, OneEntryForEachBarSize) {
    ASSERT_EQ(FLOAT_SIZES.size(), FLOAT_BAR_SIZES.size());
    for (std::size_t i = 0; i < FLOAT_SIZES.size(); ++i) {
        SCOPED_TRACE(FLOAT_BAR_SIZES[i].key);
        EXPECT_EQ(FLOAT_SIZES[i].key, FLOAT_BAR_SIZES[i].key);
        EXPECT_EQ(float_size_key(FLOAT_BAR_SIZES[i].key), FLOAT_BAR_SIZES[i].key);
        EXPECT_EQ(&float_size(FLOAT_BAR_SIZES[i].key), &FLOAT_SIZES[i].size);
    }
}

TEST(FloatingBar, FirstBarOpensAtSixteenSixteenWithMediumSizes) {
    FloatingBar bar(Mode::Record, "medium", std::nullopt);
    bar.show();
    EXPECT_EQ(bar.pos(), QPoint(16, 16));
    EXPECT_EQ(bar.size_key(), "medium");
    EXPECT_EQ(part(bar, "floatHandle")->font().pointSize(), 11);
    EXPECT_EQ(part(bar, "floatDot")->font().pointSize(), 13);
    EXPECT_EQ(bar.stop_button()->font().pointSize(), 11);

    FloatingBar placed(Mode::Play, "small", QPoint(300, 240));
    placed.show();
    EXPECT_EQ(placed.pos(), QPoint(300, 240));
}

TEST(FloatingBar, IsAnUnparentedTopmostBorderlessWindowDeletedWithItsOwner) {
    auto* owner = new QWidget;
    QPointer<FloatingBar> bar = new FloatingBar(Mode::Play, "medium", std::nullopt, owner);
    EXPECT_EQ(bar->parentWidget(), nullptr);
    EXPECT_TRUE(bar->isWindow());
    EXPECT_TRUE(bar->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(bar->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NEAR(static_cast<double>(bar->windowOpacity()), 0.95, 0.005)
        << "opacity is kept even where unsupported";
    delete owner;
    EXPECT_TRUE(bar.isNull());
}

struct SizeCase {
    const char* key;
    FloatSize expect;
};

class FloatingBarSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FloatingBarSizes, FontsAndPaddingsFollowTheTable) {
    const SizeCase& c = GetParam();
    const FloatSize& s = c.expect;
    FloatingBar bar(Mode::Play, c.key, std::nullopt);
    bar.show();

    auto check_font = [](QWidget* w, int points) {
        EXPECT_EQ(w->font().pointSize(), points) << w->objectName().toStdString();
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
    };
    QWidget* handle = part(bar, "floatHandle");
    check_font(handle, s.handle_font);
    check_font(part(bar, "floatDot"), s.dot_font);
    check_font(bar.pause_button(), s.button_font);
    check_font(bar.stop_button(), s.button_font);
    check_font(bar.count_label(), s.button_font);
    EXPECT_TRUE(QFontInfo(bar.count_label()->font()).fixedPitch());

    // Paddings show in the sizes, against the same text laid out without them (the buttons also
    // keep 1 px apart horizontally and 2 px vertically).
    QLabel bare_handle(QStringLiteral("⋮⋮"));
    bare_handle.setFont(handle->font());
    bare_handle.setStyleSheet(QStringLiteral("padding: 0px;"));
    bare_handle.ensurePolished();
    EXPECT_EQ(handle->sizeHint().width() - bare_handle.sizeHint().width(), 2 * s.handle_padx);
    EXPECT_EQ(handle->sizeHint().height() - bare_handle.sizeHint().height(), 4);
    FloatingBar record(Mode::Record, c.key, std::nullopt);
    record.show();
    QPushButton* stop = record.stop_button();
    QPushButton bare_stop(QStringLiteral("■"));
    bare_stop.setFont(stop->font());
    bare_stop.setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px; margin: 0px; }"));
    bare_stop.ensurePolished();
    // The padded box never gets smaller than a comfortable click target.
    const int target = FloatingBar::MIN_TARGET;
    EXPECT_EQ(stop->width(),
              std::max(bare_stop.sizeHint().width() + 2 * s.button_padx, target) + 2);
    EXPECT_EQ(stop->height(),
              std::max(bare_stop.sizeHint().height() + 2 * s.button_pady, target) + 4);

    // The handle's six dots are drawn solid enough to see: pixels in the handle's own colour.
    const QImage grip = handle->grab().toImage();
    const QColor muted(vo::ui::TXT_MUTED);
    int solid = 0;
    for (int y = 0; y < grip.height(); ++y)
        for (int x = 0; x < grip.width(); ++x) {
            const QColor px = grip.pixelColor(x, y);
            if (std::abs(px.red() - muted.red()) + std::abs(px.green() - muted.green()) +
                    std::abs(px.blue() - muted.blue()) <
                30)
                ++solid;
        }
    EXPECT_GE(solid, 6 * 4) << "the drag handle is faint";

    // In play mode the two buttons share one height, and pausing does not resize the bar.
    EXPECT_EQ(bar.pause_button()->height(), bar.stop_button()->height());
    EXPECT_GE(bar.stop_button()->height(), stop->height());
    const QSize before = bar.size();
    bar.set_paused(true);
    QApplication::processEvents();
    EXPECT_EQ(bar.size(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, FloatingBarSizes,
                         ::testing::Values(SizeCase{"small", {9, 10, 9, 6, 1, 4}},
                                           SizeCase{"medium", {11, 13, 11, 10, 3, 6}},
                                           SizeCase{"large", {14, 17, 14, 14, 6, 9}},
                                           SizeCase{"enormous", {11, 13, 11, 10, 3, 6}}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST(FloatingBar, PlayAndRecordContents) {
    FloatingBar play(Mode::Play, "medium", std::nullopt);
    play.show();
    EXPECT_EQ(play.mode_name(), "play");
    ASSERT_TRUE(play.has_pause_button());
    ASSERT_NE(play.count_label(), nullptr);
    EXPECT_EQ(play.pause_button()->text(), "⏸");
    EXPECT_EQ(play.count_label()->text(), "0/0");
    EXPECT_EQ(play.stop_button()->text(), "■");
    EXPECT_EQ(play.dot_color(), QColor(ACCENT));
    // Left to right: handle, dot, pause, counter, stop.
    std::vector<QWidget*> order{part(play, "floatHandle"), part(play, "floatDot"),
                                play.pause_button(), play.count_label(), play.stop_button()};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->geometry().right(), order[i]->geometry().left()) << i;
    EXPECT_EQ(part(play, "floatHandle")->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(play.stop_button()->cursor().shape(), Qt::PointingHandCursor);

    // The 1 px ACCENT outline and the panel colour inside it.
    const QImage img = play.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(ACCENT));
    EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() / 2), QColor(ACCENT));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(BG_PANEL));

    FloatingBar record(Mode::Record, "medium", std::nullopt);
    record.show();
    EXPECT_EQ(record.mode_name(), "record");
    EXPECT_FALSE(record.has_pause_button());
    EXPECT_EQ(record.count_label(), nullptr);
    EXPECT_EQ(record.findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(record.stop_button()->text(), "■");
    EXPECT_EQ(record.dot_color(), QColor(DANGER));
}

TEST(FloatingBar, ButtonsEmitTheirSignals) {
    FloatingBar bar(Mode::Play, "medium", std::nullopt);
    bar.show();
    QSignalSpy pause(&bar, &FloatingBar::pauseClicked);
    QSignalSpy stop(&bar, &FloatingBar::stopClicked);
    QTest::mouseClick(bar.pause_button(), Qt::LeftButton);
    QTest::mouseClick(bar.stop_button(), Qt::LeftButton);
    EXPECT_EQ(pause.count(), 1);
    EXPECT_EQ(stop.count(), 1);
}

TEST(FloatingBar, SetPausedAndCountChangeTheCaptions) {
    FloatingBar bar(Mode::Play, "medium", std::nullopt);
    bar.show();
    bar.set_paused(true);
    EXPECT_EQ(bar.pause_button()->text(), "▶");
    bar.set_paused(false);
    EXPECT_EQ(bar.pause_button()->text(), "⏸");

    const int narrow = bar.width();
    bar.set_count(QStringLiteral("1000/1000"));
    EXPECT_EQ(bar.count_label()->text(), "1000/1000");
    QApplication::processEvents();
    EXPECT_GT(bar.width(), narrow) << "the window follows its content";

    FloatingBar record(Mode::Record, "medium", std::nullopt);
    record.set_paused(true);  // no pause button: nothing happens
    record.set_count(QStringLiteral("1/2"));
    EXPECT_EQ(record.findChildren<QPushButton*>().size(), 1);
}

class FloatingBarDrag : public ::testing::TestWithParam<const char*> {};

TEST_P(FloatingBarDrag, MovesByThePointerDelta) {
    FloatingBar bar(Mode::Play, "medium", QPoint(100, 100));
    bar.show();
    QSignalSpy moved(&bar, &FloatingBar::moved);
    QWidget* from = part(bar, GetParam());
    ASSERT_NE(from, nullptr);
    QPoint start = from->mapToGlobal(from->rect().center());
    if (from->objectName() == "floatFrame") start = from->mapToGlobal(QPoint(0, 0));  // its outline
    send_mouse(from, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send_mouse(from, QEvent::MouseMove, start + QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.pos(), QPoint(150, 130));
    send_mouse(from, QEvent::MouseMove, start + QPoint(-20, 400), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.pos(), QPoint(80, 500));
    send_mouse(from, QEvent::MouseButtonRelease, start + QPoint(-20, 400), Qt::LeftButton,
               Qt::NoButton);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.last().at(0).toPoint(), QPoint(80, 500));

    // Once released, moving the pointer leaves the bar alone.
    send_mouse(from, QEvent::MouseMove, start + QPoint(300, 300), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(bar.pos(), QPoint(80, 500));
}

INSTANTIATE_TEST_SUITE_P(Handles, FloatingBarDrag,
                         ::testing::Values("floatHandle", "floatDot", "floatFrame"));

TEST(FloatingBar, ButtonsAndCounterDoNotStartADrag) {
    FloatingBar bar(Mode::Play, "medium", QPoint(100, 100));
    bar.show();
    QSignalSpy moved(&bar, &FloatingBar::moved);
    for (QWidget* w :
         std::vector<QWidget*>{bar.pause_button(), bar.stop_button(), bar.count_label()}) {
        drag(w, QPoint(60, 40));
        EXPECT_EQ(bar.pos(), QPoint(100, 100)) << w->objectName().toStdString();
    }
    EXPECT_EQ(moved.count(), 0);
}

TEST(FloatingBar, RecordDotBlinksEveryHalfSecond) {
    FloatingBar bar(Mode::Record, "medium", std::nullopt);
    auto* timer = bar.findChild<QTimer*>(QStringLiteral("floatBlink"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_FALSE(timer->isActive()) << "the chain starts when the bar is shown";
    bar.show();
    EXPECT_TRUE(timer->isActive());

    QWidget* dot = part(bar, "floatDot");
    auto dot_has = [dot](const QColor& c) {
        const QImage img = dot->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c) return true;
        return false;
    };
    EXPECT_TRUE(dot_has(QColor(DANGER)));

    // Watch four changes; each comes after roughly half a second (bounds kept loose).
    QElapsedTimer clock;
    clock.start();
    std::vector<QColor> seen{bar.dot_color()};
    std::vector<qint64> at{0};
    while (seen.size() < 5 && clock.elapsed() < 15000) {
        QTest::qWait(20);
        if (bar.dot_color() != seen.back()) {
            seen.push_back(bar.dot_color());
            at.push_back(clock.elapsed());
            if (seen.size() == 2) {
                EXPECT_FALSE(dot_has(QColor(DANGER))) << "the dot is hidden";
            }
        }
    }
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], QColor(i % 2 == 0 ? DANGER : BG_PANEL)) << i;
    for (std::size_t i = 2; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 250) << i;
        EXPECT_LE(at[i] - at[i - 1], 5000) << i;
    }
}

TEST(FloatingBar, PlayDotDoesNotBlink) {
    FloatingBar bar(Mode::Play, "medium", std::nullopt);
    bar.show();
    EXPECT_EQ(bar.findChild<QTimer*>(QStringLiteral("floatBlink")), nullptr);
    QTest::qWait(700);
    EXPECT_EQ(bar.dot_color(), QColor(ACCENT));
}

}  // namespace
}  // namespace vo::ui
