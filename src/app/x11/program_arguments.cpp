#include "app/program_arguments.h"

namespace vo {

QStringList program_arguments(int argc, char** argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i) out.push_back(QString::fromLocal8Bit(argv[i]));
    return out;
}

}  // namespace vo
