#include <QMessageBox>
#include <QPointer>
#include <iostream>
#include <memory>

#include "app/app_entry.h"
#include "app/app_settings.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/parent_console.h"
#include "app/qt_translations.h"
#include "app/single_instance.h"
#include "app/startup_window.h"

int main(int argc, char** argv) {
    vo::attach_parent_console();
    std::unique_ptr<vo::GuardedApplication> app;
    // After the application, so that it goes before it.
    std::unique_ptr<vo::SingleInstance> instance;
    bool handed_over = false;
    QPointer<vo::StartupWindow> root;
    vo::EntrySteps steps;
    steps.build_root = [&] {
        // After the first trace lines, so that they show even when no GUI can start.
        app = vo::GuardedApplication::start(argc, argv);
        // One copy per user: a second start sends the running one forward and ends here.
        instance = std::make_unique<vo::SingleInstance>(
            vo::SingleInstance::for_profile(vo::AppSettings::home_folder({})));
        const vo::SingleInstance::Start start = instance->claim();
        if (start == vo::SingleInstance::Start::HandedOver) {
            handed_over = true;
            return;
        }
        vo::GuardedApplication::apply_dark_appearance(*app);
        vo::QtTranslations::install(*app);
        // The program ends when the start-up window is destroyed, not when a window is closed.
        app->setQuitOnLastWindowClosed(false);
        vo::MacroAppEnv env;
        env.may_write_settings = [guard = instance.get()] { return guard->owns_profile(); };
        if (start == vo::SingleInstance::Start::Unanswered) {
            env.start_notice = QStringLiteral(
                "Outra cópia do programa não responde; esta foi aberta mesmo assim.");
        }
        vo::StartupEnv startup;
        startup.make_app = [env](vo::StartupWindow* master, std::function<void()> on_ready) {
            return new vo::MacroApp(master, std::move(on_ready), env);
        };
        root = new vo::StartupWindow(std::move(startup));
        QObject::connect(instance.get(), &vo::SingleInstance::forward_requested, root,
                         [window = root.data()] { window->come_forward(); });
        // exit(), not quit(): Qt 6's quit() first asks every window to close, and the main window
        // keeps that decision for its own close sequence.
        QObject::connect(root, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
    };
    steps.run_loop = [&handed_over] { return handed_over ? 0 : QApplication::exec(); };
    steps.show_fatal = [&app](const QString& text) {
        if (app) QMessageBox::critical(nullptr, QStringLiteral("Erro fatal"), text);
    };
    const int status = vo::run_entry(std::cout, steps);
    delete root.data();
    return status;
}
