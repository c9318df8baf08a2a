#pragma once

#include <filesystem>

namespace vo {

// The user's home folder, where the settings file lives. On POSIX $HOME, or where that is unset
// or empty the home the account database gives the user; on Windows the user's profile folder.
// Empty when the system names none.
std::filesystem::path user_home_directory();

}  // namespace vo
