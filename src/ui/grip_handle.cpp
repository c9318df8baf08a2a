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

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    // Dots scale with the font: about a fifth of its height, as far apart as they are wide.
    const qreal em = QFontMetricsF(font()).height();
    const qreal d = std::max<qreal>(2.0, em / 5.5);
    const qreal gap = d * 1.1;
    const QPointF c = QRectF(rect()).center();
    for (int col = 0; col < 2; ++col)
        for (int row = -1; row <= 1; ++row) {
            const QPointF at(c.x() + (col == 0 ? -1 : 1) * (d + gap) / 2, c.y() + row * (d + gap));
            p.drawEllipse(at, d / 2, d / 2);
        }
}

}  // namespace vo::ui
