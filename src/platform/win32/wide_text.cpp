#include "platform/win32/wide_text.h"

#include <limits>

#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

std::string to_utf8(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring to_wide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int length = static_cast<int>(utf8.size());
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, out.data(), size);
    return out;
}

std::optional<std::wstring> single_character(std::string_view utf8) {
    std::wstring wide = to_wide(utf8);
    if (wide.size() == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF)) return wide;
    if (wide.size() == 2 && IS_SURROGATE_PAIR(wide[0], wide[1])) return wide;
    return std::nullopt;
}

}  // namespace vo::platform::win32
