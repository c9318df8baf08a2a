#include "app/window_geometry.h"

#include <QRegularExpression>

namespace vo {

std::optional<WindowGeometry> WindowGeometry::parse(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d+)x(\d+)([+-])(-?\d+)([+-])(-?\d+)\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    bool ok[4] = {};
    WindowGeometry g;
    g.width = m.captured(1).toInt(&ok[0]);
    g.height = m.captured(2).toInt(&ok[1]);
    g.x_from_right = m.captured(3) == QLatin1String("-");
    g.x = m.captured(4).toInt(&ok[2]);
    g.y_from_bottom = m.captured(5) == QLatin1String("-");
    g.y = m.captured(6).toInt(&ok[3]);
    for (bool b : ok) {
        if (!b) {
            return std::nullopt;  // a number too large for an int
        }
    }
    return g;
}

QString WindowGeometry::format(const QRect& rect) {
    return QStringLiteral("%1x%2+%3+%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

QRect WindowGeometry::resolve(const QSize& screen) const {
    const int left = x_from_right ? screen.width() - x - width : x;
    const int top = y_from_bottom ? screen.height() - y - height : y;
    return {left, top, width, height};
}

}  // namespace vo
