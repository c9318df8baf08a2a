#pragma once

#include <QProxyStyle>

namespace vo::ui {

// The program's style: Fusion without its own focus rectangles, since the focus ring draws the
// one keyboard focus indicator every control shares.
class QuietFocusStyle : public QProxyStyle {
public:
    QuietFocusStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace vo::ui
