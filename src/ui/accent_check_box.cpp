#include "ui/accent_check_box.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/palette.h"

namespace vo::ui {

AccentCheckBox::AccentCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Clicks leave the focus where it was; the focus ring shows only when tabbing through.
    setFocusPolicy(Qt::TabFocus);
}

QSize AccentCheckBox::sizeHint() const {
    const QFontMetrics fm(font());
    return {kBox + kGap + fm.horizontalAdvance(text()) + 2, qMax(kBox, fm.height()) + 4};
}

bool AccentCheckBox::hitButton(const QPoint& pos) const {
    return QRect(0, 0, qMin(width(), sizeHint().width()), height()).contains(pos);
}

void AccentCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    QColor color = underMouse() ? QColor(ACCENT_HOV) : QColor(ACCENT);
    if (!isEnabled()) color = QColor(TXT_MUTED);

    const QRectF box(1.0, (height() - kBox) / 2.0 + 0.5, kBox - 2.0, kBox - 2.0);
    p.setPen(QPen(color, 2.0));
    p.setBrush(on ? QBrush(color) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, 5.0, 5.0);
    if (on) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
        p.setPen(QPen(QColor(BG_DARK), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.setPen(isEnabled() ? QColor(TXT_LIGHT) : QColor(TXT_MUTED));
    p.setFont(font());
    const QRect text_rect(kBox + kGap, 0, width() - kBox - kGap, height());
    p.drawText(text_rect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace vo::ui
