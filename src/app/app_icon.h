#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace vo {

// Where "robo.ico" is looked for, in order: beside the program, in its installed data folder
// (<prefix>/share/vantorix-ostrelo next to <prefix>/bin), then the working directory.
QStringList icon_search_paths(const QString& program_dir, const QString& working_dir);

// The first of those that loads, else the copy built into the program; a null icon when there
// is none, and the window then keeps its default one.
QIcon load_app_icon();

}  // namespace vo
