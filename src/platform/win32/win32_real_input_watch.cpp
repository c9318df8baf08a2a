#include "platform/win32/win32_real_input_watch.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/platform_error.h"
#include "platform/win32/dpi_awareness.h"

namespace vo::platform::win32 {
namespace {

// The hooks run on the thread that installed them, inside its message loop; this is how a hook
// finds its watch.
thread_local Win32RealInputWatch* t_watch = nullptr;

// Set on whatever SendInput made, at any integrity level.
constexpr DWORD kInjectedKey = LLKHF_INJECTED | LLKHF_LOWER_IL_INJECTED;
constexpr DWORD kInjectedMouse = LLMHF_INJECTED | LLMHF_LOWER_IL_INJECTED;

}  // namespace

Win32RealInputWatch::Win32RealInputWatch(std::function<void(const RealInput&)> on_input)
    : on_input_(std::move(on_input)) {}

Win32RealInputWatch::~Win32RealInputWatch() {
    stop();
    if (delivery_.joinable()) delivery_.join();  // left by a stop() from a callback
}

LRESULT CALLBACK Win32RealInputWatch::keyboard_hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && t_watch)
        t_watch->on_keyboard(wparam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam));
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK Win32RealInputWatch::mouse_hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && t_watch)
        t_watch->on_mouse(wparam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam));
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void Win32RealInputWatch::on_keyboard(WPARAM wparam, const KBDLLHOOKSTRUCT& info) {
    Record record;
    record.kind = RealInput::Kind::Key;
    record.injected = (info.flags & kInjectedKey) != 0;
    // The message tells a release reliably; LLKHF_UP is not set by every input source.
    record.up = wparam == WM_KEYUP || wparam == WM_SYSKEYUP;
    record.vk = info.vkCode;
    record.scan = info.scanCode;
    record.flags = info.flags;
    queue(record);
}

void Win32RealInputWatch::on_mouse(WPARAM wparam, const MSLLHOOKSTRUCT& info) {
    if ((info.flags & kInjectedMouse) != 0) return;
    Record record;
    record.x = info.pt.x;
    record.y = info.pt.y;
    switch (wparam) {
        case WM_MOUSEMOVE:
            record.kind = RealInput::Kind::Motion;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            record.kind = RealInput::Kind::Button;
            break;
        default:
            return;
    }
    queue(record);
}

void Win32RealInputWatch::queue(const Record& record) {
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back(record);
    }
    queue_ready_.notify_one();
}

void Win32RealInputWatch::hook_thread(std::promise<HookResult>& ready) {
    t_watch = this;
    MSG msg;
    // Creates this thread's message queue, so that stop() can post to it from now on.
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    hook_thread_id_ = GetCurrentThreadId();

    HINSTANCE module = GetModuleHandleW(nullptr);
    HookResult result;
    HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_hook, module, 0);
    if (!keyboard) result = {false, "teclado", GetLastError()};
    HHOOK mouse = nullptr;
    if (result.ok) {
        mouse = SetWindowsHookExW(WH_MOUSE_LL, mouse_hook, module, 0);
        if (!mouse) result = {false, "mouse", GetLastError()};
    }
    const bool ok = result.ok;
    if (ok) {
        ready.set_value(result);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    if (mouse) UnhookWindowsHookEx(mouse);
    if (keyboard) UnhookWindowsHookEx(keyboard);
    t_watch = nullptr;
    if (!ok) ready.set_value(result);
}

void Win32RealInputWatch::start() {
    std::lock_guard control(control_);
    if (running_) return;
    if (delivery_.joinable()) delivery_.join();  // left by a stop() from a callback

    use_physical_pixels();
    translator_ = KeyTranslator();
    translator_.seed_from_system();
    queue_.clear();
    ending_ = false;

    std::promise<HookResult> ready;
    std::future<HookResult> installed = ready.get_future();
    hooks_ = std::thread([this, &ready] { hook_thread(ready); });
    const HookResult result = installed.get();
    if (!result.ok) {
        hooks_.join();
        throw PlatformError(std::string("Não foi possível observar o ") + result.what +
                            " do sistema (erro " + std::to_string(result.error) + ").");
    }
    delivery_ = std::thread([this] { delivery_thread(); });
    running_ = true;
}

void Win32RealInputWatch::end_hooks() {
    // The queue can refuse a message when it is full; it drains quickly.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (PostThreadMessageW(hook_thread_id_, WM_QUIT, 0, 0)) break;
        Sleep(5);
    }
    hooks_.join();
}

void Win32RealInputWatch::stop() {
    const bool from_callback = std::this_thread::get_id() == delivery_.get_id();
    std::unique_lock control(control_, std::defer_lock);
    if (!from_callback) {
        control.lock();
    } else if (!control.try_lock()) {
        // Another thread is stopping and waits for this callback: just end the delivery.
        std::lock_guard lock(queue_mutex_);
        ending_ = true;
        return;
    }
    if (!running_) return;
    running_ = false;
    end_hooks();
    {
        std::lock_guard lock(queue_mutex_);
        ending_ = true;
    }
    queue_ready_.notify_one();
    if (!from_callback) delivery_.join();
}

void Win32RealInputWatch::delivery_thread() {
    std::vector<Record> batch;
    for (;;) {
        {
            std::unique_lock lock(queue_mutex_);
            queue_ready_.wait(lock, [this] { return !queue_.empty() || ending_; });
            if (ending_) return;
            batch.swap(queue_);
        }
        for (const Record& record : batch) {
            {
                std::lock_guard lock(queue_mutex_);
                if (ending_) return;
            }
            try {
                deliver(record);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "real input watch callback: %s\n", error.what());
            }
        }
        batch.clear();
    }
}

void Win32RealInputWatch::deliver(const Record& record) {
    RealInput input;
    input.kind = record.kind;
    input.x = record.x;
    input.y = record.y;
    if (record.kind == RealInput::Kind::Key) {
        HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
        input.key =
            translator_.translate({record.vk, record.scan, record.flags, record.up}, layout);
        if (record.injected || record.up) return;
    }
    on_input_(input);
}

}  // namespace vo::platform::win32
