#include "platform/win32/win32_input_synthesizer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/virtual_desk.h"
#include "platform/win32/dpi_awareness.h"
#include "platform/win32/key_translator.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_keys.h"

namespace vo::platform::win32 {
namespace {

HKL current_layout() {
    return GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
}

bool is_down_now(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

bool needs_extended_flag(WORD vk) {
    switch (vk) {
        case VK_DIVIDE:
        case VK_RCONTROL:
        case VK_RMENU:
            return true;
        default:
            break;
    }
    for (SpecialKey key : all_special_keys()) {
        const VirtualKey virtual_key = virtual_key_for(key);
        if (virtual_key.vk == vk) return virtual_key.extended;
    }
    return false;
}

INPUT key_input(WORD vk, bool extended, bool press, HKL layout) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (press ? 0 : KEYEVENTF_KEYUP);
    return input;
}

INPUT unicode_input(wchar_t unit, bool press) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (press ? 0 : KEYEVENTF_KEYUP);
    return input;
}

INPUT mouse_input(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    return input;
}

// Modifiers VkKeyScanEx asks for.
constexpr int kShift = 1, kControl = 2, kAlt = 4;

}  // namespace

Win32InputSynthesizer::Win32InputSynthesizer() {
    use_physical_pixels();
}

bool Win32InputSynthesizer::send(std::vector<INPUT>& inputs) {
    if (inputs.empty()) return true;
    {
        std::lock_guard lock(sent_mutex_);
        sent_ = std::chrono::steady_clock::now();
    }
    // One call: the whole group reaches the system without user input in between.
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return sent == inputs.size();
}

std::optional<std::chrono::steady_clock::time_point> Win32InputSynthesizer::last_sent() const {
    std::lock_guard lock(sent_mutex_);
    return sent_;
}

void Win32InputSynthesizer::move_pointer(int x, int y) {
    const VirtualDesk desk(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                           GetSystemMetrics(SM_CXVIRTUALSCREEN),
                           GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const VirtualDesk::Absolute at = desk.absolute(x, y);
    std::vector<INPUT> inputs{
        mouse_input(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK)};
    inputs[0].mi.dx = at.x;
    inputs[0].mi.dy = at.y;
    send(inputs);
}

void Win32InputSynthesizer::button(std::string_view name, bool press) {
    DWORD flags = press ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    DWORD data = 0;
    if (name == "right") {
        flags = press ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    } else if (name == "middle") {
        flags = press ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    } else if (name == "x1" || name == "x2") {
        flags = press ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
        data = name == "x1" ? XBUTTON1 : XBUTTON2;
    }
    std::vector<INPUT> inputs{mouse_input(flags, data)};
    send(inputs);
}

void Win32InputSynthesizer::scroll(int dx, int dy) {
    // One input per step, as a notched wheel sends them.
    std::vector<INPUT> inputs;
    for (int i = 0; i < std::abs(dy); ++i)
        inputs.push_back(mouse_input(MOUSEEVENTF_WHEEL,
                                     static_cast<DWORD>(dy > 0 ? WHEEL_DELTA : -WHEEL_DELTA)));
    for (int i = 0; i < std::abs(dx); ++i)
        inputs.push_back(mouse_input(MOUSEEVENTF_HWHEEL,
                                     static_cast<DWORD>(dx > 0 ? WHEEL_DELTA : -WHEEL_DELTA)));
    send(inputs);
}

bool Win32InputSynthesizer::key(const Key& key, bool press) {
    switch (key.kind()) {
        case Key::Kind::Special: {
            if (is_dead_key(key.special_key())) return dead_key(key.special_key(), press);
            const VirtualKey virtual_key = virtual_key_for(key.special_key());
            return this->virtual_key(virtual_key.vk, virtual_key.extended, press);
        }
        case Key::Kind::Code: {
            if (!key.code_of(CodePlatform::Windows)) return false;
            // A virtual-key code recorded on Windows; 0 and 255 are not keys.
            const std::uint32_t vk = key.code_value();
            if (vk == 0 || vk >= 255 || vk == VK_PACKET) return false;
            return virtual_key(static_cast<WORD>(vk), needs_extended_flag(static_cast<WORD>(vk)),
                               press);
        }
        case Key::Kind::Character:
            return character(key.text(), press);
    }
    return false;
}

bool Win32InputSynthesizer::dead_key(SpecialKey key, bool press) {
    const HKL layout = current_layout();
    if (!press) {
        auto found = dead_down_.find(key);
        if (found == dead_down_.end()) return true;  // never went down
        const WORD vk = found->second;
        dead_down_.erase(found);
        std::vector<INPUT> inputs{key_input(vk, false, false, layout)};
        return send(inputs);
    }
    for (bool alt_gr : {false, true}) {
        for (bool shift : {false, true}) {
            for (WORD vk = 0x20; vk < 0xFF; ++vk) {
                if (KeyTranslator::dead_key_of(vk, 0, layout, shift, false, alt_gr) != key)
                    continue;
                if (!press_with(vk, shift, alt_gr, layout)) return false;
                dead_down_[key] = vk;
                return true;
            }
        }
    }
    return false;
}

bool Win32InputSynthesizer::press_with(WORD vk, bool shift, bool alt_gr, HKL layout) {
    // Add only the modifiers that are not already held, and let go of them right after.
    std::vector<INPUT> inputs;
    std::vector<WORD> added;
    if (shift && !is_down_now(VK_SHIFT)) added.push_back(VK_LSHIFT);
    if (alt_gr && !is_down_now(VK_CONTROL)) added.push_back(VK_LCONTROL);
    if (alt_gr && !is_down_now(VK_MENU)) added.push_back(VK_RMENU);
    for (WORD m : added) inputs.push_back(key_input(m, m == VK_RMENU, true, layout));
    inputs.push_back(key_input(vk, needs_extended_flag(vk), true, layout));
    for (auto it = added.rbegin(); it != added.rend(); ++it)
        inputs.push_back(key_input(*it, *it == VK_RMENU, false, layout));
    return send(inputs);
}

bool Win32InputSynthesizer::virtual_key(WORD vk, bool extended, bool press) {
    std::vector<INPUT> inputs{key_input(vk, extended, press, current_layout())};
    return send(inputs);
}

bool Win32InputSynthesizer::character(const std::string& text, bool press) {
    const std::optional<std::wstring> units = single_character(text);
    if (!units) return false;
    const HKL layout = current_layout();

    if (!press) {
        Typed typed;
        if (auto found = typed_.find(text); found != typed_.end()) {
            typed = found->second;
            typed_.erase(found);
        } else {
            // A release without its press: release the key that types it.
            const SHORT scan = units->size() == 1 ? VkKeyScanExW((*units)[0], layout) : -1;
            typed.vk = scan == -1 ? 0 : LOBYTE(scan);
            typed.units = *units;
        }
        std::vector<INPUT> inputs;
        if (typed.vk != 0) {
            inputs.push_back(key_input(typed.vk, false, false, layout));
        } else {
            for (wchar_t unit : typed.units) inputs.push_back(unicode_input(unit, false));
        }
        return send(inputs);
    }

    Typed typed{0, *units};
    bool shift = false, alt_gr = false;
    if (units->size() == 1) {
        const SHORT scan = VkKeyScanExW((*units)[0], layout);
        const int modifiers = scan == -1 ? -1 : HIBYTE(scan);
        // Only Shift and AltGr (Control+Alt) levels are typed through the layout.
        if (modifiers >= 0 && (modifiers & ~(kShift | kControl | kAlt)) == 0 &&
            ((modifiers & (kControl | kAlt)) == 0 ||
             (modifiers & (kControl | kAlt)) == (kControl | kAlt))) {
            const WORD vk = LOBYTE(scan);
            shift = (modifiers & kShift) != 0;
            alt_gr = (modifiers & kControl) != 0;
            // Caps Lock flips letters: check what the key really gives, with the other Shift
            // state as the fallback.
            const bool caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
            const auto gives = [&](bool with_shift) {
                return KeyTranslator::character_of(vk, 0, layout, with_shift, caps_lock, alt_gr) ==
                       *units;
            };
            if (gives(shift)) {
                typed.vk = vk;
            } else if (gives(!shift)) {
                typed.vk = vk;
                shift = !shift;
            }
        }
    }

    if (typed.vk == 0) {
        std::vector<INPUT> inputs;
        for (wchar_t unit : typed.units) inputs.push_back(unicode_input(unit, true));
        if (!send(inputs)) return false;
    } else if (!press_with(typed.vk, shift, alt_gr, layout)) {
        return false;
    }
    typed_[text] = typed;
    return true;
}

}  // namespace vo::platform::win32
