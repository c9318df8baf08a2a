#include "platform/win32/dpi_awareness.h"

#include <mutex>

#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {
namespace {

// Looked up at run time: the functions are missing on older systems.
template <typename Fn>
Fn user32_function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    FARPROC proc = GetProcAddress(user32, name);
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

void use_physical_pixels() {
    static std::once_flag once;
    std::call_once(once, [] {
        using SetContext = BOOL(WINAPI*)(HANDLE);
        using SetAware = BOOL(WINAPI*)();
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then V1.
        if (auto set_context = user32_function<SetContext>("SetProcessDpiAwarenessContext")) {
            if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
            if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)))) return;
            return;  // refused: the process has already chosen
        }
        if (auto set_aware = user32_function<SetAware>("SetProcessDPIAware")) set_aware();
    });
}

}  // namespace vo::platform::win32
