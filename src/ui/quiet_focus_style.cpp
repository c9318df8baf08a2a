#include "ui/quiet_focus_style.h"

#include <QStyleFactory>

namespace vo::ui {

QuietFocusStyle::QuietFocusStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void QuietFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace vo::ui
