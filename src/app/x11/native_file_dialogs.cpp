#include "app/native_file_dialogs.h"

namespace vo {

// Linux desktops have no one dialog of their own (portal and desktop dialogs differ and some
// ignore the default extension), so Qt's dialog serves, the same on every desktop.
bool platform_has_native_file_dialogs() {
    return false;
}

}  // namespace vo
