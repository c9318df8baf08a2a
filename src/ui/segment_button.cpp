#include "ui/segment_button.h"

#include <QPainter>

#include "ui/palette.h"

namespace vo::ui {
namespace {

constexpr int kPadding = 4;
constexpr qreal kRadius = 5.0;

}  // namespace

SegmentButton::SegmentButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(ui_font(10));
    setFixedHeight(HEIGHT);
    // Clicks leave the focus where it was; the selector says which segment Tab stops at.
    setFocusPolicy(Qt::TabFocus);
}

QSize SegmentButton::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * kPadding, HEIGHT};
}

QSize SegmentButton::minimumSizeHint() const {
    return {10, HEIGHT};
}

bool SegmentButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SegmentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hover = underMouse() && isEnabled();
    QColor fill = hover ? QColor(BG_DARK) : QColor(BG_CARD);
    QColor ink = isEnabled() ? QColor(TXT_LIGHT) : QColor(TXT_MUTED);
    if (isChecked()) {
        fill = hover ? QColor(ACCENT_HOV) : QColor(ACCENT);
        ink = QColor(Qt::black);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, text());
}

}  // namespace vo::ui
