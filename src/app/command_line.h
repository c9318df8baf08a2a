#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "playback/playback_request.h"

namespace vo {

// What the program was asked for on its command line:
//   vantorix-ostrelo [FILE]
//   vantorix-ostrelo --play FILE [--loops N | --forever] [--speed X] [--pause S]
//   vantorix-ostrelo --help | --version
// The replay options default to the options' defaults, not to the user's settings, so that a
// scheduled replay does the same whatever the options card holds; and they are never stored.
struct CommandLine {
    enum class Action {
        Start,    // nothing given: the program starts as usual
        Open,     // FILE: open it
        Play,     // --play FILE: open it, replay it, end with the replay's status
        Help,     // print help_text() and end
        Version,  // print version_text() and end
        Invalid,  // error names the argument; usage status
    };

    Action action = Action::Start;
    // Absolute, resolved against the folder the program was started in.
    std::filesystem::path file;
    PlaybackRequest request;
    QString error;

    // `arguments` without the program's own name; relative paths are taken from `folder`. Qt's
    // own options (-platform, -style, ...) are left to Qt.
    static CommandLine parse(const QStringList& arguments, const QDir& folder);
    static QString help_text();
    static QString version_text();
    // What follows an error on the standard error.
    static QString usage_hint();
};

}  // namespace vo
