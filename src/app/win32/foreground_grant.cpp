#include "app/foreground_grant.h"

#include <windows.h>

namespace vo {

void grant_foreground(qint64 pid) {
    if (pid > 0) AllowSetForegroundWindow(static_cast<DWORD>(pid));
}

}  // namespace vo
