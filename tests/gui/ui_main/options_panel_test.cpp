#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

#include "model/option_table.h"
#include "ui/accent_check_box.h"
#include "ui/options_panel.h"
#include "ui/spin_row.h"

namespace vo::ui {
namespace {

class OptionsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<OptionsPanel>(options);
        panel->resize(300, 560);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    Options options;
    std::unique_ptr<OptionsPanel> panel;
};

enum class Arrow { Up, Down };

struct ArrowCase {
    const char* name;
    bool loops;  // "Repetições", else "Pausa entre loops (s)"
    const char* before;
    Arrow arrow;
    const char* after;
};

class SpinArrowTest : public OptionsPanelTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(SpinArrowTest, ArrowClampsAndRounds) {
    const ArrowCase& c = GetParam();
    NumberOption& option = c.loops ? options.loops : options.loop_delay;
    SpinRow* row = c.loops ? panel->spin_loops : panel->spin_loop_delay;
    option.set_text(c.before);
    EXPECT_EQ(row->entry->text().toStdString(), c.before);
    QTest::mouseClick(c.arrow == Arrow::Up ? row->btn_up : row->btn_down, Qt::LeftButton);
    EXPECT_EQ(option.text(), c.after);
    EXPECT_EQ(row->entry->text().toStdString(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpinArrowTest,
    ::testing::Values(ArrowCase{"LoopsUpAtMaximum", true, "9999", Arrow::Up, "9999"},
                      ArrowCase{"LoopsDownAtMinimum", true, "1", Arrow::Down, "1"},
                      ArrowCase{"LoopsUp", true, "41", Arrow::Up, "42"},
                      ArrowCase{"LoopsEmptyUp", true, "", Arrow::Up, "2"},
                      ArrowCase{"LoopsGarbageDown", true, "abc", Arrow::Down, "1"},
                      ArrowCase{"LoopsRealTruncatedUp", true, "5.7", Arrow::Up, "6"},
                      ArrowCase{"LoopsTypedAboveMaxDown", true, "20000", Arrow::Down, "9999"},
                      ArrowCase{"LoopsBelowMinUp", true, "-5", Arrow::Up, "1"},
                      ArrowCase{"DelayDownPastZero", false, "0.05", Arrow::Down, "0.0"},
                      ArrowCase{"DelayUp", false, "0.5", Arrow::Up, "0.6"},
                      ArrowCase{"DelayRoundsToTwoDecimals", false, "0.123", Arrow::Up, "0.22"},
                      ArrowCase{"DelayUpAtMaximum", false, "60", Arrow::Up, "60.0"},
                      ArrowCase{"DelayDownFromAboveMax", false, "75", Arrow::Down, "60.0"},
                      ArrowCase{"DelayEmptyUp", false, "", Arrow::Up, "0.1"},
                      ArrowCase{"DelayDownAtZero", false, "0", Arrow::Down, "0.0"}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsPanelTest, TypingStoresTheTextAsTyped) {
    QLineEdit* entry = panel->spin_loops->entry;
    entry->selectAll();
    QTest::keyClicks(entry, "12000");
    EXPECT_EQ(options.loops.text(), "12000") << "typing never clamps";
    EXPECT_EQ(options.loops.read_int(), 12000);

    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    EXPECT_EQ(options.loops.text(), "");
    QTest::keyClicks(entry, "x1");
    EXPECT_EQ(options.loops.text(), "x1");

    QLineEdit* delay = panel->spin_loop_delay->entry;
    delay->selectAll();
    QTest::keyClicks(delay, "2.345");
    EXPECT_EQ(options.loop_delay.text(), "2.345") << "no rounding while typing";
}

TEST_F(OptionsPanelTest, SpinRowLayout) {
    for (SpinRow* row : {panel->spin_loops, panel->spin_loop_delay}) {
        EXPECT_EQ(row->entry->width(), 60);
        EXPECT_EQ(row->entry->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        EXPECT_EQ(row->btn_up->size(), QSize(20, 14));
        EXPECT_EQ(row->btn_down->size(), QSize(20, 14));
        EXPECT_EQ(row->btn_up->text(), "▲");
        EXPECT_EQ(row->btn_down->text(), "▼");
        EXPECT_LT(row->btn_up->geometry().bottom(), row->btn_down->geometry().top());
        EXPECT_GT(row->btn_up->geometry().left(), row->entry->geometry().right());
    }
    EXPECT_EQ(panel->spin_loops->label->text(), "Repetições");
    EXPECT_EQ(panel->spin_loop_delay->label->text(), "Pausa entre loops (s)");
}

TEST_F(OptionsPanelTest, SpeedReadOutFollowsTheSlider) {
    QSlider* slider = panel->slider_speed;
    EXPECT_EQ(panel->lbl_speed->text(), "1.0×");
    EXPECT_EQ(slider->value(), 100);

    slider->setValue(slider->maximum());
    EXPECT_EQ(panel->lbl_speed->text(), "10.0×");
    EXPECT_DOUBLE_EQ(options.speed.read_real(), 10.0);
    slider->setValue(slider->minimum());
    EXPECT_EQ(panel->lbl_speed->text(), "0.1×");
    EXPECT_DOUBLE_EQ(options.speed.read_real(), 0.1);
    slider->setValue(257);
    EXPECT_EQ(panel->lbl_speed->text(), "2.6×");
    EXPECT_EQ(options.speed.text(), "2.57");

    // From the keyboard, as a user would reach the ends.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(panel->lbl_speed->text(), "10.0×");
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(panel->lbl_speed->text(), "0.1×");
}

TEST_F(OptionsPanelTest, SpeedSetElsewhereMovesTheSliderAndKeepsTheValue) {
    options.speed.set_text("3.14159");
    EXPECT_EQ(panel->slider_speed->value(), 314);
    EXPECT_EQ(panel->lbl_speed->text(), "3.1×");
    EXPECT_EQ(options.speed.text(), "3.14159") << "moving the handle must not round the option";
    options.speed.set_text("25");  // beyond the slider: the handle stops at the end
    EXPECT_EQ(panel->slider_speed->value(), panel->slider_speed->maximum());
    EXPECT_EQ(panel->lbl_speed->text(), "25.0×");
    options.speed.set_text("fast");  // unreadable: the read-out keeps its last value
    EXPECT_EQ(panel->lbl_speed->text(), "25.0×");
}

TEST_F(OptionsPanelTest, CheckBoxesAreBoundBothWays) {
    const std::pair<AccentCheckBox*, BoolOption*> pairs[] = {
        {panel->chk_infinite_loop, &options.infinite_loop},
        {panel->chk_record_move, &options.record_move},
        {panel->chk_record_scroll, &options.record_scroll},
        {panel->chk_ignore_hotkeys, &options.ignore_hotkeys},
    };
    const char* texts[] = {"Loop infinito", "Capturar movimentos do mouse",
                           "Capturar rolagem (scroll)", "Ignorar teclas de atalho"};
    int i = 0;
    for (auto [box, option] : pairs) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(box->text(), texts[i++]);
        EXPECT_EQ(box->isChecked(), option->get());
        const bool before = option->get();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        EXPECT_EQ(option->get(), !before);
        option->set(before);
        EXPECT_EQ(box->isChecked(), before);
    }
}

TEST_F(OptionsPanelTest, NumberOptionsSetElsewhereShowInTheEntries) {
    options.loops.set_int(7);
    options.loop_delay.set_real(1.25);
    EXPECT_EQ(panel->spin_loops->entry->text(), "7");
    EXPECT_EQ(panel->spin_loop_delay->entry->text(), "1.25");
}

// The value a numeric option holds, read as its kind.
double read(const OptionRow& setting, const NumberOption& option) {
    return setting.kind == OptionKind::Integer ? static_cast<double>(option.read_int())
                                               : option.read_real();
}

void set(const OptionRow& setting, NumberOption& option, double value) {
    if (setting.kind == OptionKind::Integer)
        option.set_int(static_cast<std::int64_t>(value));
    else
        option.set_real(value);
}

// Each numeric option's control reaches its row's ends and steps by its row's step.
TEST_F(OptionsPanelTest, EachNumericControlKeepsToItsTableRow) {
    const std::pair<NumberOption Options::*, SpinRow*> spin_rows[] = {
        {&Options::loops, panel->spin_loops},
        {&Options::loop_delay, panel->spin_loop_delay},
        {&Options::screen_wait_limit, panel->spin_screen_wait}};
    for (const OptionRow& setting : OPTION_TABLE) {
        if (setting.kind == OptionKind::Boolean) continue;
        SCOPED_TRACE(setting.key);
        NumberOption& option = options.*setting.number;
        if (setting.number == &Options::speed) {
            QSlider* slider = panel->slider_speed;
            slider->setValue(slider->maximum());
            EXPECT_DOUBLE_EQ(option.read_real(), setting.maximum);
            slider->setValue(slider->minimum());
            EXPECT_DOUBLE_EQ(option.read_real(), setting.minimum);
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_Right);
            EXPECT_DOUBLE_EQ(option.read_real(), setting.minimum + setting.step);
            QTest::keyClick(slider, Qt::Key_PageUp);
            EXPECT_DOUBLE_EQ(option.read_real(),
                             setting.minimum + setting.step + setting.page_step);
            continue;
        }
        const auto found =
            std::find_if(std::begin(spin_rows), std::end(spin_rows),
                         [&](const auto& row) { return row.first == setting.number; });
        ASSERT_NE(found, std::end(spin_rows)) << "a numeric option without a control";
        SpinRow* row = found->second;
        set(setting, option, setting.maximum);
        QTest::mouseClick(row->btn_up, Qt::LeftButton);
        EXPECT_EQ(read(setting, option), setting.maximum);
        set(setting, option, setting.minimum);
        QTest::mouseClick(row->btn_down, Qt::LeftButton);
        EXPECT_EQ(read(setting, option), setting.minimum);
        QTest::mouseClick(row->btn_up, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(read(setting, option), setting.minimum + setting.step);
    }
}

TEST_F(OptionsPanelTest, ProgressShowsFractionAndText) {
    EXPECT_EQ(panel->lbl_progress->text(), "—");
    EXPECT_EQ(panel->progress->value(), 0);
    panel->set_progress(3.0 / 4.0, "Evento 3/4 — Loop 1/∞");
    EXPECT_DOUBLE_EQ(panel->progress_fraction(), 0.75);
    EXPECT_EQ(panel->lbl_progress->text(), "Evento 3/4 — Loop 1/∞");
    panel->set_progress(1.5, "x");
    EXPECT_DOUBLE_EQ(panel->progress_fraction(), 1.0);
    panel->set_progress(0.0, "—");
    EXPECT_EQ(panel->progress->value(), 0);
}

TEST_F(OptionsPanelTest, TheProgressOfHugePassCountsStaysInsideTheCard) {
    QCoreApplication::processEvents();
    const int normal = panel->minimumSizeHint().width();
    // "loops" may hold any 64-bit count, and the player names it in every progress text.
    const QString text = QString::fromUtf8("Evento 99999/100000 — Loop 1/9223372036854775807");
    panel->set_progress(0.5, text);
    QCoreApplication::processEvents();
    EXPECT_LE(panel->minimumSizeHint().width(), normal);
    panel->resize(normal, panel->height());
    QCoreApplication::processEvents();
    const QLabel* label = panel->lbl_progress;
    EXPECT_TRUE(panel->rect().contains(QRect(label->mapTo(panel.get(), QPoint()), label->size())));
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                           Qt::AlignLeft | Qt::TextWordWrap, text);
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->height()) << "shown whole, on two lines";
}

TEST(OptionsPanelLifetimeTest, OptionsChangedAfterThePanelIsGoneAreHarmless) {
    Options options;
    auto panel = std::make_unique<OptionsPanel>(options);
    panel.reset();
    options.loops.set_int(3);
    options.speed.set_real(2.0);
    options.record_move.set(true);
    EXPECT_EQ(options.loops.text(), "3");
}

}  // namespace
}  // namespace vo::ui
