#include "app/app_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vo {

namespace {
const QString kIconName = QStringLiteral("robo.ico");
}

QStringList icon_search_paths(const QString& program_dir, const QString& working_dir) {
    const QDir bin(program_dir);
    return {bin.filePath(kIconName),
            QDir::cleanPath(bin.filePath(QStringLiteral("../share/vantorix-ostrelo/") + kIconName)),
            QDir(working_dir).filePath(kIconName)};
}

QIcon load_app_icon() {
    QStringList candidates =
        icon_search_paths(QCoreApplication::applicationDirPath(), QDir::currentPath());
    candidates << QStringLiteral(":/vantorix/robo.ico");
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QIcon icon(path);
        if (!icon.availableSizes().isEmpty()) {
            return icon;
        }
    }
    return {};
}

}  // namespace vo
