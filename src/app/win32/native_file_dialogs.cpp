#include "app/native_file_dialogs.h"

namespace vo {

// The system's Open and Save As dialogs: what Windows users know, with their places and
// previews; they honour the type filters and the default extension as Qt's dialog does.
bool platform_has_native_file_dialogs() {
    return true;
}

}  // namespace vo
