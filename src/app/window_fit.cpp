#include "app/window_fit.h"

#include <QRegion>
#include <algorithm>
#include <limits>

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

QRect WindowFit::on_screens(const QRect& wanted, const QList<QRect>& areas) {
    QRegion shown;
    for (const QRect& area : areas) shown += area;
    if (areas.isEmpty() || (QRegion(wanted) - shown).isEmpty()) return wanted;

    const QRect* best = &areas.front();
    long long best_overlap = -1, best_distance = std::numeric_limits<long long>::max();
    for (const QRect& area : areas) {
        const QRect common = area.intersected(wanted);
        const long long overlap = common.isEmpty() ? 0LL : 1LL * common.width() * common.height();
        const long long dx =
            std::max({0, area.left() - wanted.right(), wanted.left() - area.right()});
        const long long dy =
            std::max({0, area.top() - wanted.bottom(), wanted.top() - area.bottom()});
        const long long distance = dx * dx + dy * dy;
        if (overlap > best_overlap || (overlap == best_overlap && distance < best_distance)) {
            best = &area;
            best_overlap = overlap;
            best_distance = distance;
        }
    }
    return inside(wanted, *best);
}

}  // namespace vo
