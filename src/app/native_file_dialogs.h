#pragma once

namespace vo {

// Whether the platform has file dialogs of its own that the program should use (Windows does);
// elsewhere Qt's own dialog is used. One definition per platform, chosen by CMake.
bool platform_has_native_file_dialogs();

}  // namespace vo
