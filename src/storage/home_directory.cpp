#include "storage/home_directory.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>
#endif

namespace vo {

#ifdef _WIN32

std::filesystem::path user_home_directory() {
    PWSTR profile = nullptr;
    std::filesystem::path home;
    if (SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &profile) == S_OK) home = profile;
    CoTaskMemFree(profile);
    return home;
}

#else  // POSIX

std::filesystem::path user_home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A session started without one (a service, "env -i"): the account's own entry.
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int err = 0;
    while ((err = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (std::size_t{1} << 20))
        buffer.resize(buffer.size() * 2);
    if (err != 0 || !found || !found->pw_dir || !*found->pw_dir) return {};
    return found->pw_dir;
}

#endif

}  // namespace vo
