#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace vo {

// A window geometry text: "WxH+X+Y". Each offset is "+" (from the left or top screen edge) or
// "-" (from the right or bottom edge to the window's far edge), followed by a number that may
// itself be negative ("+-8" is 8 px left of the screen).
struct WindowGeometry {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool x_from_right = false;
    bool y_from_bottom = false;

    static std::optional<WindowGeometry> parse(const QString& text);
    // Always "+" offsets, measured from the top-left screen corner.
    static QString format(const QRect& rect);

    // The window rectangle on a screen of this size.
    QRect resolve(const QSize& screen) const;
};

}  // namespace vo
