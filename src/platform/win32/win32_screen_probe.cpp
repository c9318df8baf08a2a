#include "platform/win32/win32_screen_probe.h"

#include <dwmapi.h>

#include <cstdint>
#include <string>

#include "platform/win32/dpi_awareness.h"
#include "platform/win32/wide_text.h"

namespace vo::platform::win32 {
namespace {

bool on_a_monitor(int x, int y) {
    return MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL) != nullptr;
}

// The file name of the program that made the window, or nothing when its process cannot be
// opened (one of a higher integrity level, or gone).
std::optional<std::string> executable_of(HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    if (process_id == 0) return std::nullopt;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (!process) return std::nullopt;
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const BOOL named = QueryFullProcessImageNameW(process, 0, path.data(), &size);
    CloseHandle(process);
    if (!named) return std::nullopt;
    path.resize(size);
    const std::size_t slash = path.find_last_of(L"\\/");
    return to_utf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

std::string class_name_of(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return length > 0 ? to_utf8(std::wstring_view(name, static_cast<std::size_t>(length)))
                      : std::string();
}

std::string title_of(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, title.data(), length + 1);
    title.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return to_utf8(title);
}

// Windows hides the windows of other virtual desktops and of suspended store apps by cloaking
// them: visible to user32, yet not on the screen.
bool cloaked(HWND window) {
    DWORD value = 0;
    return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &value, sizeof value)) &&
           value != 0;
}

// Owns the GDI objects of one grab.
struct Capture {
    HDC screen = nullptr;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    ~Capture() {
        if (previous) SelectObject(memory, previous);
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        if (screen) ReleaseDC(nullptr, screen);
    }
};

}  // namespace

Win32ScreenProbe::Win32ScreenProbe() {
    use_physical_pixels();
}

std::optional<ScreenPatch> Win32ScreenProbe::grab(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const int right = x + width - 1, bottom = y + height - 1;
    if (!on_a_monitor(x, y) || !on_a_monitor(right, y) || !on_a_monitor(x, bottom) ||
        !on_a_monitor(right, bottom))
        return std::nullopt;

    Capture c;
    c.screen = GetDC(nullptr);
    if (!c.screen) return std::nullopt;
    c.memory = CreateCompatibleDC(c.screen);
    if (!c.memory) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    c.bitmap = CreateDIBSection(c.screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!c.bitmap || !bits) return std::nullopt;
    c.previous = SelectObject(c.memory, c.bitmap);
    // The screen DC's origin is the primary monitor's top-left, as virtual-desktop positions
    // are; CAPTUREBLT includes layered windows, as the user sees them.
    if (!BitBlt(c.memory, 0, 0, width, height, c.screen, x, y, SRCCOPY | CAPTUREBLT))
        return std::nullopt;
    GdiFlush();

    ScreenPatch patch;
    patch.width = width;
    patch.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    patch.rgb.resize(pixels * 3);
    const auto* bgra = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < pixels; ++i) {
        patch.rgb[i * 3] = bgra[i * 4 + 2];
        patch.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        patch.rgb[i * 3 + 2] = bgra[i * 4];
    }
    return patch;
}

std::optional<std::pair<int, int>> Win32ScreenProbe::pointer() {
    POINT at{};
    if (!GetCursorPos(&at)) return std::nullopt;
    return std::make_pair(static_cast<int>(at.x), static_cast<int>(at.y));
}

bool Win32ScreenProbe::is_desktop(HWND window) {
    return window == GetDesktopWindow() || window == GetShellWindow();
}

WindowPlace Win32ScreenProbe::place_of(HWND window) {
    WindowPlace place;
    place.title = title_of(window);
    place.window_class = executable_of(window).value_or(class_name_of(window));
    RECT r{};
    if (GetWindowRect(window, &r)) {
        place.x = r.left;
        place.y = r.top;
        place.width = r.right - r.left;
        place.height = r.bottom - r.top;
    }
    return place;
}

std::optional<WindowPlace> Win32ScreenProbe::window_at(int x, int y) {
    HWND under = WindowFromPoint(POINT{x, y});
    HWND top = under ? GetAncestor(under, GA_ROOT) : nullptr;
    if (!top || is_desktop(top)) return std::nullopt;
    return place_of(top);
}

std::vector<WindowPlace> Win32ScreenProbe::windows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::vector<WindowPlace> out;
    for (HWND window : found) {
        if (!IsWindowVisible(window) || IsIconic(window) || is_desktop(window) || cloaked(window))
            continue;
        RECT r{};
        if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) continue;
        out.push_back(place_of(window));
    }
    return out;
}

}  // namespace vo::platform::win32
