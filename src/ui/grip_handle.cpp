#include "ui/grip_handle.h"

#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace vo::ui {

GripHandle::GripHandle(const QString& text, const QColor& color, QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setAccessibleName(QStringLiteral("Arrastar a barra"));
}

void GripHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);  // the style sheet's background

    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    // Dots scale with the font: about a fifth of its height, as far apart as they are wide. Whole
    // pixels, on the pixel grid, and only large dots smoothed: a smoothed 3 px dot is a smudge.
    const int d = std::max(3, qRound(QFontMetricsF(font()).height() / 5.0));
    p.setRenderHint(QPainter::Antialiasing, d >= 5);
    const int gap = d;
    const int left = (width() - (2 * d + gap)) / 2;
    const int top = (height() - (3 * d + 2 * gap)) / 2;
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 3; ++row)
            p.drawEllipse(QRect(left + col * (d + gap), top + row * (d + gap), d, d));
}

}  // namespace vo::ui
