#pragma once

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace vo {

// Brings a minimised top-level window back where it was, kept inside the screen.
class WindowPlacement {
public:
    // The screen area a window and its frame may take.
    static QRect usable_area(const QWidget& window);
    // Shows the window normally at `geometry` ("WxH+X+Y", `fallback` when absent or unreadable),
    // fitted into the usable area, and in front of other programs' windows.
    static void restore(QWidget& window, const std::optional<QString>& geometry,
                        const QString& fallback);
    // Brings the window in front of other programs' windows with the keyboard focus, out of
    // the task bar if minimised, where and as large as it was.
    static void bring_forward(QWidget& window);
};

}  // namespace vo
