#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace vo {

// Qt's own texts (file dialogs, standard buttons, context menus) in Brazilian Portuguese,
// whatever the system's language.
class QtTranslations {
public:
    // The catalogue holding the Qt Widgets texts, and the older catalogue that pulls it in.
    static const QStringList CATALOGUES;

    // Where to look, in order: a "translations" folder beside the program (where a packaged
    // program keeps its own copy), then Qt's own translations folder.
    static QStringList search_dirs();

    // Loads the first catalogue found in the first folder that has one and installs it in the
    // application; returns the file loaded, or an empty text when none was found.
    static QString install(QCoreApplication& app, const QStringList& dirs = search_dirs());
};

}  // namespace vo
