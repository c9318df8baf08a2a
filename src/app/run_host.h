#pragma once

#include <QString>
#include <functional>

#include "app/command_host.h"

namespace vo {

namespace ui {
class Sidebar;
}  // namespace ui

// What recording and playback use of the main window besides what the commands use: posting to
// the UI thread, the status line, minimising and restoring, the sidebar's record button.
class RunHost : public CommandHost {
public:
    // Runs fn on the UI thread as soon as the event loop gets to it; any thread.
    virtual void post(std::function<void()> fn) = 0;
    // The status line's change itself, on the UI thread.
    virtual void show_status(const QString& text, const QString& color) = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    // Minimised by minimize() and not restored since.
    virtual bool minimized() const = 0;
    // Null until the window is built.
    virtual ui::Sidebar* sidebar() = 0;

protected:
    ~RunHost() = default;
};

}  // namespace vo
