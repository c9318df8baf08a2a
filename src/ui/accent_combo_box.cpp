#include "ui/accent_combo_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>

#include "ui/palette.h"

namespace vo::ui {

AccentComboBox::AccentComboBox(QWidget* parent) : QComboBox(parent) {
    setAttribute(Qt::WA_Hover);
    setStyleSheet(QStringLiteral(
                      "QComboBox { background: %1; color: %2; border: none; border-radius: 6px;"
                      " padding: 0px 8px; }"
                      " QComboBox:disabled { color: %3; background: %4; }"
                      " QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: "
                      "center right; width: 28px; background: %5; border-top-right-radius: 6px;"
                      " border-bottom-right-radius: 6px; }"
                      " QComboBox::drop-down:hover { background: %6; }"
                      " QComboBox::drop-down:disabled { background: %3; }"
                      " QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
                      " QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid "
                      "%5; selection-background-color: %5; selection-color: #000000; outline: 0; }")
                      .arg(BG_CARD, TXT_LIGHT, TXT_MUTED, BG_PANEL, ACCENT, ACCENT_HOV));
}

void AccentComboBox::select_text(const QString& text) {
    int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        addItem(text);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

void AccentComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    if (arrow.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(arrow).center();
    const qreal w = 5.0, h = 3.5;
    QPainterPath tri;
    tri.moveTo(c.x() - w, c.y() - h / 2);
    tri.lineTo(c.x() + w, c.y() - h / 2);
    tri.lineTo(c.x(), c.y() + h);
    tri.closeSubpath();
    p.fillPath(tri, isEnabled() ? QColor(BG_DARK) : QColor(BG_PANEL));
}

}  // namespace vo::ui
