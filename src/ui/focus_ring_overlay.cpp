#include "ui/focus_ring_overlay.h"

#include <QPainter>

#include "ui/palette.h"

namespace vo::ui {

FocusRingOverlay::FocusRingOverlay(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRingOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Muted grey: quiet, yet at least 3:1 against every panel colour.
    p.setPen(QPen(QColor(TXT_MUTED), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0), 8.0, 8.0);
}

}  // namespace vo::ui
