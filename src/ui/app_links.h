#pragma once

#include <QString>

namespace vo::ui {

// Build settings (VO_SITE_URL / VO_SUPPORT_URL in CMake); their defaults live in the top-level
// CMakeLists.txt.
inline const QString SITE_URL = QStringLiteral(VO_SITE_URL);
inline const QString SUPPORT_URL = QStringLiteral(VO_SUPPORT_URL);

// The web address as shown beside the brand: without its scheme.
inline QString site_url_without_scheme() {
    QString text = SITE_URL;
    const int pos = text.indexOf(QStringLiteral("://"));
    return pos >= 0 ? text.mid(pos + 3) : text;
}

}  // namespace vo::ui
