#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace vo {

// Fits the main window to a screen smaller than it: the window keeps its own size and place where
// the screen's usable area holds it, and otherwise shrinks to that area and stays inside it.
class WindowFit {
public:
    static constexpr QSize PREFERRED{1200, 620};

    // The smallest the window may get on a screen whose usable area is `available`.
    static QSize minimum(const QRect& available);
    // Where the window opens: centred on the whole screen (`screen`) as the program always has,
    // unless that leaves part of it outside the usable area.
    static QRect initial(const QRect& screen, const QRect& available);
    // `wanted` moved, and shrunk if it must be, so that it lies inside the usable area.
    static QRect inside(const QRect& wanted, const QRect& available);
    // `wanted` where the usable areas of the screens (`areas`) show all of it; otherwise moved
    // inside the screen that shows most of it, or the nearest one when none shows any.
    static QRect on_screens(const QRect& wanted, const QList<QRect>& areas);
};

}  // namespace vo
