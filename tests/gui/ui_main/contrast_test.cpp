// Text against its background, measured on the rendered panels: every pair must reach WCAG AA
// (4.5:1 for normal text).
#include <gtest/gtest.h>

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>

#include "model/options.h"
#include "model/timeline.h"
#include "ui/content_area.h"
#include "ui/options_panel.h"
#include "ui/segmented_selector.h"
#include "ui/sidebar.h"

namespace vo::ui {
namespace {

double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double ratio(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a widget's text as drawn inside `top`: the background is the commonest colour
// of its area, the text the pixel that stands out most from it. A button's rounded corners,
// where its surroundings show through, are left out.
double text_contrast(QWidget* top, QWidget* w) {
    const QImage shot = top->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const int inset = qobject_cast<QPushButton*>(w) ? 6 : 0;
    const QRect area = QRect(w->mapTo(top, QPoint(0, 0)) * dpr, w->size() * dpr)
                           .adjusted(inset * dpr, inset * dpr, -inset * dpr, -inset * dpr);
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ratio(it.key(), background));
    return best;
}

struct Panels {
    Panels() : area(timeline, options) {
        sidebar.resize(Sidebar::WIDTH, 720);
        area.resize(980, 620);
        sidebar.show();
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    Timeline timeline;
    Options options;
    Sidebar sidebar;
    ContentArea area;
};

struct Pair {
    const char* name;
    std::function<QWidget*(Panels&)> widget;
    bool sidebar;
};

class TextContrast : public ::testing::TestWithParam<Pair> {};

TEST_P(TextContrast, ReachesAA) {
    Panels p;
    QWidget* w = GetParam().widget(p);
    ASSERT_TRUE(w);
    QWidget* top = GetParam().sidebar ? static_cast<QWidget*>(&p.sidebar) : &p.area;
    EXPECT_GE(text_contrast(top, w), 4.5);
}

QWidget* segment(Panels& p, const char* label) {
    return p.sidebar._float_size_seg->button(QString::fromUtf8(label));
}

// The text and fill pairs whose colours were free to choose. Those fixed by the product's own
// colour rules (light text on the record, add and delete buttons; the grey web addresses) are
// not in this table.
const Pair kPairs[] = {
    {"chosen_size_segment", [](Panels& p) { return segment(p, "Médio"); }, true},
    {"other_size_segment", [](Panels& p) { return segment(p, "Grande"); }, true},
    {"play_button", [](Panels& p) { return p.sidebar.btn_play; }, true},
    {"stop_button", [](Panels& p) { return p.sidebar.btn_stop; }, true},
    {"document_button", [](Panels& p) { return p.sidebar.btn_open; }, true},
    {"version", [](Panels& p) { return p.sidebar.lbl_version; }, true},
    {"edit_tool", [](Panels& p) { return p.area.btn_edit; }, false},
    {"move_tool", [](Panels& p) { return p.area.btn_move_up; }, false},
    {"support_button", [](Panels& p) { return p.area.btn_support; }, false},
    {"document_name", [](Panels& p) { return p.area.lbl_file; }, false},
    {"document_summary", [](Panels& p) { return p.area.lbl_meta; }, false},
    {"speed_read_out", [](Panels& p) { return p.area.options_panel()->lbl_speed; }, false},
};

INSTANTIATE_TEST_SUITE_P(Pairs, TextContrast, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vo::ui
