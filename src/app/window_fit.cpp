#include "app/window_fit.h"

#include <algorithm>

namespace vo {

QSize WindowFit::minimum(const QRect& available) {
    if (available.isEmpty()) return PREFERRED;
    return PREFERRED.boundedTo(available.size());
}

QRect WindowFit::initial(const QRect& screen, const QRect& available) {
    QRect window(QPoint(), PREFERRED);
    window.moveTo(screen.width() / 2 - PREFERRED.width() / 2,
                  screen.height() / 2 - PREFERRED.height() / 2);
    if (available.isEmpty() || available.contains(window)) return window;
    window.moveCenter(available.center());
    return inside(window, available);
}

QRect WindowFit::inside(const QRect& wanted, const QRect& available) {
    if (available.isEmpty()) return wanted;
    const QSize size = wanted.size().boundedTo(available.size());
    const int x = std::clamp(wanted.x(), available.left(), available.right() + 1 - size.width());
    const int y = std::clamp(wanted.y(), available.top(), available.bottom() + 1 - size.height());
    return {x, y, size.width(), size.height()};
}

}  // namespace vo
