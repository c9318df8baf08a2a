#include <QMessageBox>
#include <QPointer>
#include <iostream>

#include "app/app_entry.h"
#include "app/guarded_application.h"
#include "app/parent_console.h"
#include "app/qt_translations.h"
#include "app/startup_window.h"

int main(int argc, char** argv) {
    vo::attach_parent_console();
    vo::GuardedApplication app(argc, argv);
    vo::GuardedApplication::apply_dark_appearance(app);
    vo::QtTranslations::install(app);
    // The program ends when the start-up window is destroyed, not when a window is closed.
    app.setQuitOnLastWindowClosed(false);

    QPointer<vo::StartupWindow> root;
    vo::EntrySteps steps;
    steps.build_root = [&root] {
        root = new vo::StartupWindow();
        // exit(), not quit(): Qt 6's quit() first asks every window to close, and the main window
        // keeps that decision for its own close sequence.
        QObject::connect(root, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
    };
    steps.run_loop = [] { return QApplication::exec(); };
    steps.show_fatal = [](const QString& text) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro fatal"), text);
    };
    const int status = vo::run_entry(std::cout, steps);
    delete root.data();
    return status;
}
