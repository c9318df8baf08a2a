#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <iostream>
#include <memory>

#include "app/app_entry.h"
#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/command_runner.h"
#include "app/exit_status.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/parent_console.h"
#include "app/program_arguments.h"
#include "app/qt_translations.h"
#include "app/single_instance.h"
#include "app/startup_window.h"

namespace {

void print_error(const QString& message) {
    if (message.isEmpty()) return;
    std::cerr << "vantorix-ostrelo: " << message.toStdString() << '\n';
    std::cerr.flush();
}

}  // namespace

int main(int argc, char** argv) {
    vo::attach_parent_console();
    // Before the application: --help and --version need no display.
    const QStringList arguments = vo::program_arguments(argc, argv);
    const vo::CommandLine command = vo::CommandLine::parse(arguments, QDir::current());
    using Action = vo::CommandLine::Action;
    switch (command.action) {
        case Action::Help:
            std::cout << vo::CommandLine::help_text().toStdString();
            return vo::code(vo::ExitStatus::Finished);
        case Action::Version:
            std::cout << vo::CommandLine::version_text().toStdString();
            return vo::code(vo::ExitStatus::Finished);
        case Action::Invalid:
            print_error(command.error);
            std::cerr << vo::CommandLine::usage_hint().toStdString();
            return vo::code(vo::ExitStatus::Usage);
        default:
            break;
    }

    std::unique_ptr<vo::GuardedApplication> app;
    // After the application, so that it goes before it.
    std::unique_ptr<vo::SingleInstance> instance;
    bool handed_over = false;
    // Closed by the user before its replay ended, a --play start reports a stop.
    int exit_status = vo::code(command.action == Action::Play ? vo::ExitStatus::Stopped
                                                              : vo::ExitStatus::Finished);
    QPointer<vo::StartupWindow> root;
    vo::EntrySteps steps;
    steps.build_root = [&] {
        // After the first trace lines, so that they show even when no GUI can start.
        app = vo::GuardedApplication::start(argc, argv);
        // One copy per user: a second start hands its command line to the running one.
        instance = std::make_unique<vo::SingleInstance>(
            vo::SingleInstance::for_profile(vo::AppSettings::home_folder({})));
        const vo::SingleInstance::Start start =
            command.action == Action::Start ? instance->claim()
                                            : instance->claim(arguments, QDir::currentPath());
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
        auto* runner = new vo::CommandRunner(root);
        QObject::connect(root, &vo::StartupWindow::revealed, runner,
                         [runner, window = root.data()] { runner->ready(window->app); });
        QObject::connect(instance.get(), &vo::SingleInstance::forward_requested, root,
                         [window = root.data()] { window->come_forward(); });
        instance->set_command_handler([runner](const QStringList& given, const QString& folder,
                                               const vo::SingleInstance::Reply& reply) {
            const vo::CommandLine line = vo::CommandLine::parse(given, QDir(folder));
            if (line.action == Action::Invalid) {
                reply({vo::code(vo::ExitStatus::Usage), line.error});
                return;
            }
            runner->run(line, [reply](vo::ExitStatus status, const QString& message) {
                reply({vo::code(status), message});
            });
        });
        if (command.action != Action::Start) {
            runner->run(command, [&exit_status, &command, window = root.data()](
                                     vo::ExitStatus status, const QString& message) {
                print_error(message);
                if (command.action != Action::Play || !window || !window->app) return;
                // The replay is over: so is the program, through its close sequence.
                exit_status = vo::code(status);
                QTimer::singleShot(0, window->app, [main = window->app] {
                    if (main) main->_on_close();
                });
            });
        }
        // exit(), not quit(): Qt 6's quit() first asks every window to close, and the main window
        // keeps that decision for its own close sequence.
        QObject::connect(root, &QObject::destroyed, qApp,
                         [&exit_status] { QCoreApplication::exit(exit_status); });
    };
    steps.run_loop = [&] {
        if (!handed_over) return QApplication::exec();
        if (command.action == Action::Start) return 0;
        // The running copy carries the command out; its result is this start's.
        const auto result = instance->wait_for_result();
        if (!result) {
            print_error(QStringLiteral("o programa aberto terminou antes de responder"));
            return vo::code(vo::ExitStatus::Stopped);
        }
        print_error(result->message);
        return result->status;
    };
    steps.show_fatal = [&app](const QString& text) {
        if (app) QMessageBox::critical(nullptr, QStringLiteral("Erro fatal"), text);
    };
    const int status = vo::run_entry(std::cout, steps);
    delete root.data();
    return status;
}
