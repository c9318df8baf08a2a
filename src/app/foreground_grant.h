#pragma once

#include <QtGlobal>

namespace vo {

// Lets process `pid` bring its window to the front when this process asks it to. Windows keeps
// the foreground for the program the user just started unless that program passes it on;
// elsewhere there is nothing to pass.
void grant_foreground(qint64 pid);

}  // namespace vo
