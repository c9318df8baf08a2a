#include "app/app_entry.h"

#include <exception>
#include <string>

namespace vo {

namespace {

void trace(std::ostream& out, const char* line) {
    out << line << '\n';
    out.flush();  // the trace is read live through a pipe
}

}  // namespace

int run_entry(std::ostream& out, const EntrySteps& steps) {
    trace(out, "Passo 1: Iniciando o programa...");
    trace(out, "Passo 2: Multiprocessing liberado.");
    std::string failure;
    try {
        trace(out, "Passo 3: Construindo a janela inicial...");
        steps.build_root();
        trace(out, "Passo 4: Chamando a interface gráfica (mainloop)...");
        return steps.run_loop();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "erro desconhecido";
    }
    trace(out, ("ERRO FATAL CAPTURADO: " + failure).c_str());
    try {
        steps.show_fatal(QString::fromStdString(failure));
    } catch (...) {
        // Nothing more can be reported.
    }
    return 1;
}

}  // namespace vo
