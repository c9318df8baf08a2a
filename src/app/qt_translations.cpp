#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/moved_context_translator.h"

namespace vo {

const QStringList QtTranslations::CATALOGUES = {QStringLiteral("qtbase_pt_BR.qm"),
                                                QStringLiteral("qt_pt_BR.qm")};

QStringList QtTranslations::search_dirs() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString QtTranslations::install(QCoreApplication& app, const QStringList& dirs) {
    // Dates, sizes and the like in Qt's dialogs follow the same language.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const QString& dir : dirs) {
        for (const QString& name : CATALOGUES) {
            const QString path = QDir(dir).filePath(name);
            auto* translator = new QTranslator(&app);
            if (translator->load(path)) {
                // Asked after the catalogue: the texts Qt 6 moved to a new context.
                auto* moved = new MovedContextTranslator(*translator, &app);
                QCoreApplication::installTranslator(moved);
                if (QCoreApplication::installTranslator(translator)) return path;
                delete moved;
            }
            delete translator;
        }
    }
    return {};
}

}  // namespace vo
