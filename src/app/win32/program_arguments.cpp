#include "app/program_arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace vo {

QStringList program_arguments(int, char**) {
    QStringList out;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return out;
    for (int i = 1; i < count; ++i) out.push_back(QString::fromWCharArray(words[i]));
    LocalFree(words);
    return out;
}

}  // namespace vo
