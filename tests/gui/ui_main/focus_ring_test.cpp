// The keyboard focus indicator: one quiet ring, shown only when the focus came from the
// keyboard, never a control's own outline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "ui/focus_ring.h"
#include "ui/sidebar.h"

namespace vo::ui {
namespace {

class FocusRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(Sidebar::WIDTH, 720);
        bar.show();
        QApplication::setActiveWindow(&bar);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    }
    // The control as drawn in its window, its surroundings included.
    QImage look(QWidget* w) {
        const QRect around(w->mapTo(&bar, QPoint(0, 0)), w->size());
        return bar.grab(around.adjusted(-4, -4, 4, 4)).toImage();
    }

    FocusRing ring;
    Sidebar bar;
};

TEST_F(FocusRingTest, FocusGivenBackByTheProgramDrawsNothing) {
    QPushButton* record = bar.btn_record;
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    ASSERT_FALSE(record->hasFocus());
    const QImage plain = look(record);
    // As when a box closes and its window hands the focus back.
    record->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(record->hasFocus());
    EXPECT_EQ(look(record), plain) << "the button draws its own focus outline";
    EXPECT_FALSE(ring.is_shown());
}

TEST_F(FocusRingTest, TabShowsTheRingAroundTheFocusAndAClickHidesIt) {
    bar.btn_record->setFocus(Qt::ActiveWindowFocusReason);
    const QImage unfocused_play = bar.btn_play->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, bar.btn_play);
    ASSERT_TRUE(ring.is_shown());
    const QRect around(focused->mapTo(focused->window(), QPoint(0, 0)), focused->size());
    // Inside the ring the control looks as it does without the focus: no second indicator.
    EXPECT_EQ(focused->grab().toImage(), unfocused_play);
    EXPECT_TRUE(ring.geometry().contains(around));
    EXPECT_LE(ring.geometry().width(), around.width() + 8) << "close around the control";

    QTest::keyClick(focused, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), bar.btn_record);
    EXPECT_TRUE(ring.is_shown());

    // A click (the button takes no focus from the mouse) hides it, and later focus changes by
    // the program do not bring it back.
    QTest::mouseClick(bar.btn_stop, Qt::LeftButton);
    EXPECT_FALSE(ring.is_shown());
    bar.btn_open->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(ring.is_shown());
}

}  // namespace
}  // namespace vo::ui
