#pragma once

#include <QStringList>

namespace vo {

// The program's arguments, without its own name, read before the application object exists (so
// that --help works without a display). On Windows they come from the wide command line, as
// Qt's own arguments() do, so that any file name survives; elsewhere from argv in the locale's
// encoding.
QStringList program_arguments(int argc, char** argv);

}  // namespace vo
