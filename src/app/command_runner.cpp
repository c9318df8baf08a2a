#include "app/command_runner.h"

#include <QApplication>

#include "app/main_window.h"

namespace vo {

namespace {

QString shown(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

CommandRunner::CommandRunner(QObject* parent) : QObject(parent) {}

void CommandRunner::ready(MacroApp* app) {
    app_ = app;
    for (auto& [command, done] : std::exchange(waiting_, {})) carry_out(command, done);
}

void CommandRunner::run(const CommandLine& command, Done done) {
    if (!app_) {
        waiting_.emplace_back(command, std::move(done));
        return;
    }
    carry_out(command, done);
}

void CommandRunner::carry_out(const CommandLine& command, const Done& done) {
    switch (command.action) {
        case CommandLine::Action::Open:
            app_->_come_forward();
            app_->open_file(command.file);
            done(ExitStatus::Finished, {});
            return;
        case CommandLine::Action::Play:
            play(command, done);
            return;
        default:
            app_->_come_forward();
            done(ExitStatus::Finished, {});
            return;
    }
}

void CommandRunner::play(const CommandLine& command, const Done& done) {
    const QString refused = QStringLiteral(
                                "o programa está gravando, reproduzindo ou com uma caixa aberta; "
                                "%1 não foi reproduzido")
                                .arg(shown(command.file));
    // A box open holds the window's keys and its replay words: the request would wait behind it.
    if (app_->busy() || app_->file_busy() || app_->question_open() ||
        QApplication::activeModalWidget()) {
        done(ExitStatus::Refused, refused);
        return;
    }
    const QPointer<MacroApp> app = app_;
    app_->open_file(command.file, [app, command, done, refused](DocumentCommands::Opened opened,
                                                                const QString& error) {
        if (!app) return;
        switch (opened) {
            case DocumentCommands::Opened::Failed:
                done(ExitStatus::Unreadable,
                     QStringLiteral("não foi possível ler %1: %2").arg(shown(command.file), error));
                return;
            case DocumentCommands::Opened::Declined:
                done(ExitStatus::Stopped,
                     QStringLiteral("%1 não foi aberto: o macro já aberto foi mantido")
                         .arg(shown(command.file)));
                return;
            case DocumentCommands::Opened::Yes:
                break;
        }
        switch (app->run_control().play_with(command.request, [done](Player::End end) {
            done(exit_status_for(end),
                 end == Player::End::Failed ? QStringLiteral("a reprodução falhou") : QString());
        })) {
            case RunControl::PlayStart::Started:
                return;
            case RunControl::PlayStart::Empty:
                done(ExitStatus::Finished, {});
                return;
            case RunControl::PlayStart::Busy:
                done(ExitStatus::Refused, refused);
                return;
            case RunControl::PlayStart::NoInput:
                done(ExitStatus::CannotPlay, QStringLiteral("não foi possível enviar entrada: %1")
                                                 .arg(app->run_control().input_error()));
                return;
        }
    });
}

}  // namespace vo
