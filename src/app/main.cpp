#include <QMessageBox>
#include <QPointer>
#include <iostream>
#include <memory>

#include "app/app_entry.h"
#include "app/guarded_application.h"
#include "app/parent_console.h"
#include "app/qt_translations.h"
#include "app/startup_window.h"

int main(int argc, char** argv) {
    vo::attach_parent_console();
    std::unique_ptr<vo::GuardedApplication> app;
    QPointer<vo::StartupWindow> root;
    vo::EntrySteps steps;
    steps.build_root = [&] {
        // After the first trace lines, so that they show even when no GUI can start.
        app = vo::GuardedApplication::start(argc, argv);
        vo::GuardedApplication::apply_dark_appearance(*app);
        vo::QtTranslations::install(*app);
        // The program ends when the start-up window is destroyed, not when a window is closed.
        app->setQuitOnLastWindowClosed(false);
        root = new vo::StartupWindow();
        // exit(), not quit(): Qt 6's quit() first asks every window to close, and the main window
        // keeps that decision for its own close sequence.
        QObject::connect(root, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
    };
    steps.run_loop = [] { return QApplication::exec(); };
    steps.show_fatal = [&app](const QString& text) {
        if (app) QMessageBox::critical(nullptr, QStringLiteral("Erro fatal"), text);
    };
    const int status = vo::run_entry(std::cout, steps);
    delete root.data();
    return status;
}
