#pragma once

#include <QApplication>
#include <memory>

namespace vo {

// A QApplication that reports an exception escaping an event handler on standard error and
// carries on with the event loop, instead of ending the program.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    // Creates the application. Where no GUI can start (no display, a platform plugin that does
    // not load) Qt would abort: instead the fatal line and the reason go to standard output and
    // the process exits with code 1.
    static std::unique_ptr<GuardedApplication> start(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The process-wide look: Fusion with a dark palette and a blue highlight; every colour that
    // matters is set from the palette on the widgets themselves; one keyboard focus ring for
    // every window.
    static void apply_dark_appearance(QApplication& app);
};

}  // namespace vo
