#include "platform/win32/win32_input_listener.h"

#include <cstdio>
#include <exception>
#include <future>
#include <string>

#include "platform/platform_error.h"
#include "platform/win32/button_table.h"
#include "platform/win32/dpi_awareness.h"

namespace vo::platform::win32 {
namespace {

// The hooks run on the thread that installed them, inside its message loop; this is how a hook
// finds its listener.
thread_local Win32InputListener* t_listener = nullptr;

// The hook's numbers, from the one table.
constexpr auto number_of = [](std::string_view name) { return *button_number(name, kButtonTable); };
constexpr auto kLeft = static_cast<std::uint8_t>(number_of("left"));
constexpr auto kRight = static_cast<std::uint8_t>(number_of("right"));
constexpr auto kMiddle = static_cast<std::uint8_t>(number_of("middle"));
constexpr auto kX1 = static_cast<std::uint8_t>(number_of("x1"));
constexpr auto kX2 = static_cast<std::uint8_t>(number_of("x2"));

}  // namespace

Win32InputListener::Win32InputListener(ListenerCallbacks callbacks)
    : callbacks_(std::move(callbacks)) {}

Win32InputListener::~Win32InputListener() {
    stop();
    join_delivery();
}

LRESULT CALLBACK Win32InputListener::keyboard_hook(int code, WPARAM wparam, LPARAM lparam) {
    const std::int64_t entered = QpcClock::now_ticks();
    if (code == HC_ACTION && t_listener)
        t_listener->on_keyboard(wparam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam), entered);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK Win32InputListener::mouse_hook(int code, WPARAM wparam, LPARAM lparam) {
    const std::int64_t entered = QpcClock::now_ticks();
    if (code == HC_ACTION && t_listener)
        t_listener->on_mouse(wparam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam), entered);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void Win32InputListener::on_keyboard(WPARAM wparam, const KBDLLHOOKSTRUCT& info,
                                     std::int64_t ticks) {
    Record record;
    record.kind = Kind::Key;
    // The message tells a release reliably; LLKHF_UP is not set by every input source.
    record.up = wparam == WM_KEYUP || wparam == WM_SYSKEYUP;
    record.vk = info.vkCode;
    record.scan = info.scanCode;
    record.flags = info.flags;
    record.ticks = ticks;
    queue(record, ticks);
}

void Win32InputListener::on_mouse(WPARAM wparam, const MSLLHOOKSTRUCT& info, std::int64_t ticks) {
    Record record;
    record.x = info.pt.x;
    record.y = info.pt.y;
    record.ticks = ticks;
    const auto high_word = static_cast<WORD>(HIWORD(info.mouseData));
    switch (wparam) {
        case WM_MOUSEMOVE:
            if (!callbacks_.on_move) return;
            record.kind = Kind::Move;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            if (!callbacks_.on_click) return;
            record.kind = Kind::Button;
            record.up = wparam == WM_LBUTTONUP || wparam == WM_RBUTTONUP ||
                        wparam == WM_MBUTTONUP || wparam == WM_XBUTTONUP;
            if (wparam == WM_LBUTTONDOWN || wparam == WM_LBUTTONUP) {
                record.button = kLeft;
            } else if (wparam == WM_RBUTTONDOWN || wparam == WM_RBUTTONUP) {
                record.button = kRight;
            } else if (wparam == WM_MBUTTONDOWN || wparam == WM_MBUTTONUP) {
                record.button = kMiddle;
            } else {
                record.button = high_word == XBUTTON1   ? kX1
                                : high_word == XBUTTON2 ? kX2
                                                        : static_cast<std::uint8_t>(high_word + 3);
            }
            break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            if (!callbacks_.on_scroll) return;
            record.kind = wparam == WM_MOUSEWHEEL ? Kind::Wheel : Kind::HorizontalWheel;
            record.delta = static_cast<std::int16_t>(high_word);
            break;
        default:
            return;
    }
    queue(record, ticks);
}

void Win32InputListener::queue(const Record& record, std::int64_t entered) {
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back(record);
    }
    queue_ready_.notify_one();
    if (hook_timing_)
        hook_times_us_.push_back(clock_.to_microseconds(QpcClock::now_ticks() - entered));
}

void Win32InputListener::hook_thread(bool keyboard, bool mouse, std::promise<HookResult>& ready) {
    t_listener = this;
    MSG msg;
    // Creates this thread's message queue, so that stop() can post to it from now on.
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    hook_thread_id_ = GetCurrentThreadId();

    HINSTANCE module = GetModuleHandleW(nullptr);
    HHOOK keyboard_handle = nullptr;
    HHOOK mouse_handle = nullptr;
    HookResult result;
    if (keyboard) {
        keyboard_handle = SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_hook, module, 0);
        if (!keyboard_handle) result = {false, "teclado", GetLastError()};
    }
    if (mouse && result.ok) {
        mouse_handle = SetWindowsHookExW(WH_MOUSE_LL, mouse_hook, module, 0);
        if (!mouse_handle) result = {false, "mouse", GetLastError()};
    }
    const bool ok = result.ok;
    if (ok) {
        ready.set_value(result);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    if (mouse_handle) UnhookWindowsHookEx(mouse_handle);
    if (keyboard_handle) UnhookWindowsHookEx(keyboard_handle);
    t_listener = nullptr;
    if (!ok) ready.set_value(result);
}

void Win32InputListener::start() {
    std::lock_guard control(control_);
    if (running_) return;
    join_delivery();  // left over from a stop() inside a callback
    if (hooks_.joinable()) hooks_.join();

    use_physical_pixels();
    translator_ = KeyTranslator();
    translator_.seed_from_system();
    wheel_rest_ = hwheel_rest_ = 0;
    queue_.clear();
    finishing_ = false;
    discard_ = false;
    hook_times_us_.clear();
    if (hook_timing_) hook_times_us_.reserve(1 << 16);

    const bool keyboard = callbacks_.on_key_press || callbacks_.on_key_release;
    const bool mouse = callbacks_.on_click || callbacks_.on_scroll || callbacks_.on_move;
    std::promise<HookResult> ready;
    std::future<HookResult> installed = ready.get_future();
    delivery_ = std::thread([this] { delivery_thread(); });
    delivery_id_ = delivery_.get_id();
    hooks_ = std::thread([this, keyboard, mouse, &ready] { hook_thread(keyboard, mouse, ready); });
    const HookResult result = installed.get();
    if (!result.ok) {
        hooks_.join();
        {
            std::lock_guard lock(queue_mutex_);
            discard_ = true;
        }
        queue_ready_.notify_one();
        delivery_.join();
        throw PlatformError(std::string("Não foi possível observar o ") + result.what +
                            " do sistema (erro " + std::to_string(result.error) + ").");
    }
    running_ = true;
}

void Win32InputListener::stop() {
    const bool from_callback = std::this_thread::get_id() == delivery_id_.load();
    std::unique_lock control(control_, std::defer_lock);
    if (!from_callback) {
        control.lock();
    } else if (!control.try_lock()) {
        // Another thread is stopping and waits for this callback: just end the delivery.
        discard_ = true;
        queue_ready_.notify_one();
        return;
    }
    if (!running_) return;
    running_ = false;
    // The queue can refuse a message when it is full; it drains quickly.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (PostThreadMessageW(hook_thread_id_, WM_QUIT, 0, 0)) break;
        Sleep(5);
    }
    hooks_.join();
    {
        std::lock_guard lock(queue_mutex_);
        // Events caught before the hooks went are still delivered, unless stop() comes from a
        // callback, which must then be the last.
        if (from_callback) {
            discard_ = true;
        } else {
            finishing_ = true;
        }
    }
    queue_ready_.notify_one();
    if (!from_callback) delivery_.join();
}

void Win32InputListener::join_delivery() {
    if (delivery_.joinable() && std::this_thread::get_id() != delivery_.get_id()) delivery_.join();
}

void Win32InputListener::delivery_thread() {
    deliver_all();
    delivery_id_ = std::thread::id();  // ids are reused: this one is no longer the callbacks'
}

void Win32InputListener::deliver_all() {
    std::vector<Record> batch;
    for (;;) {
        {
            std::unique_lock lock(queue_mutex_);
            queue_ready_.wait(lock, [this] { return !queue_.empty() || finishing_ || discard_; });
            if (discard_ || queue_.empty()) return;
            batch.swap(queue_);
        }
        for (const Record& record : batch) {
            if (discard_) return;
            try {
                deliver(record);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "input listener callback: %s\n", error.what());
            }
        }
        batch.clear();
    }
}

void Win32InputListener::deliver(const Record& record) {
    const Clock::time_point when = clock_.to_time_point(record.ticks);
    switch (record.kind) {
        case Kind::Key: {
            HKL layout =
                GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
            std::optional<Key> key =
                translator_.translate({record.vk, record.scan, record.flags, record.up}, layout);
            if (!key) return;
            const auto& callback = record.up ? callbacks_.on_key_release : callbacks_.on_key_press;
            if (callback) callback(KeyEvent{std::move(*key), when});
            return;
        }
        case Kind::Move:
            callbacks_.on_move(MoveEvent{record.x, record.y, when});
            return;
        case Kind::Button:
            callbacks_.on_click(ClickEvent{
                record.x, record.y, button_name(record.button, kButtonTable), !record.up, when});
            return;
        case Kind::Wheel:
        case Kind::HorizontalWheel: {
            // High-resolution wheels send fractions of a step: keep the rest for the next one.
            int& rest = record.kind == Kind::Wheel ? wheel_rest_ : hwheel_rest_;
            rest += record.delta;
            const int steps = rest / WHEEL_DELTA;
            rest -= steps * WHEEL_DELTA;
            if (steps == 0) return;
            ScrollEvent event{record.x, record.y, 0, 0, when};
            (record.kind == Kind::Wheel ? event.dy : event.dx) = steps;
            callbacks_.on_scroll(event);
            return;
        }
    }
}

}  // namespace vo::platform::win32
