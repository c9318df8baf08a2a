#pragma once

#include <QString>
#include <functional>
#include <ostream>

namespace vo {

// The steps the entry point runs, so that its trace and its fatal path can be driven without a
// real event loop.
struct EntrySteps {
    std::function<void()> build_root;  // creates the start-up window
    std::function<int()> run_loop;     // runs the event loop until that window is gone
    std::function<void(const QString&)> show_fatal;  // the "Erro fatal" box
};

// Prints the numbered trace to `out`, builds the root window and runs the loop. An error that
// escapes either is printed as "ERRO FATAL CAPTURADO: ..." and shown in the fatal box; the
// result is then 1.
int run_entry(std::ostream& out, const EntrySteps& steps);

}  // namespace vo
