#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"

namespace vo {

class MacroApp;

// Carries out a command line in the main window once it is ready: opens the file, and for a
// replay plays it with the command line's options and reports how it ended. The command line
// may be this start's own or one handed over by another start.
class CommandRunner final : public QObject {
    Q_OBJECT

public:
    // Called once, on the UI thread; message (without the program's name) is for the standard
    // error and empty when there is nothing to say.
    using Done = std::function<void(ExitStatus status, const QString& message)>;

    explicit CommandRunner(QObject* parent = nullptr);

    // The main window is up: what waited for it runs now.
    void ready(MacroApp* app);
    // Runs the command now, or once ready() has been called. An open is done (status 0) once
    // it has been asked for; a replay once it has ended, or was refused.
    void run(const CommandLine& command, Done done);

private:
    void carry_out(const CommandLine& command, const Done& done);
    void play(const CommandLine& command, const Done& done);

    QPointer<MacroApp> app_;
    std::vector<std::pair<CommandLine, Done>> waiting_;
};

}  // namespace vo
