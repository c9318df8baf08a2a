#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/input_listener.h"
#include "platform/win32/key_translator.h"
#include "platform/win32/qpc_clock.h"
#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

// Low-level keyboard and mouse hooks on a thread of their own with its own message loop. The
// hooks only stamp, copy and queue each event and return at once, so the system never drops
// them for being slow; a second thread turns the queue into callbacks. Each listener has its
// own pair of threads and hooks, so listeners start and stop independently of each other.
// stop() may be called from a callback; destroying the listener from one is not allowed.
class Win32InputListener final : public InputListener {
public:
    explicit Win32InputListener(ListenerCallbacks callbacks);
    ~Win32InputListener() override;

    void start() override;
    void stop() override;

    // Off by default. When on before start(), the hooks measure the time they take; the
    // figures, in microseconds, can be read after stop().
    void set_hook_timing(bool on) { hook_timing_ = on; }
    const std::vector<double>& hook_times_us() const { return hook_times_us_; }

private:
    enum class Kind : unsigned char { Key, Move, Button, Wheel, HorizontalWheel };
    struct Record {
        Kind kind = Kind::Move;
        bool up = false;
        std::uint8_t button = 0;  // as kButtonTable numbers it
        std::int16_t delta = 0;
        std::int32_t x = 0, y = 0;
        std::uint32_t vk = 0, scan = 0, flags = 0;
        std::int64_t ticks = 0;
    };

    static LRESULT CALLBACK keyboard_hook(int code, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK mouse_hook(int code, WPARAM wparam, LPARAM lparam);
    void on_keyboard(WPARAM wparam, const KBDLLHOOKSTRUCT& info, std::int64_t ticks);
    void on_mouse(WPARAM wparam, const MSLLHOOKSTRUCT& info, std::int64_t ticks);
    void queue(const Record& record, std::int64_t entered);

    struct HookResult {
        bool ok = true;
        const char* what = "";
        DWORD error = 0;
    };
    void hook_thread(bool keyboard, bool mouse, std::promise<HookResult>& ready);
    void delivery_thread();
    void deliver_all();
    void deliver(const Record& record);
    void join_delivery();

    ListenerCallbacks callbacks_;
    QpcClock clock_;
    KeyTranslator translator_;  // delivery thread only
    int wheel_rest_ = 0, hwheel_rest_ = 0;

    std::mutex control_;  // start/stop
    bool running_ = false;
    std::thread hooks_;
    std::thread delivery_;
    std::atomic<std::thread::id> delivery_id_;
    DWORD hook_thread_id_ = 0;

    std::mutex queue_mutex_;
    std::condition_variable queue_ready_;
    std::vector<Record> queue_;
    bool finishing_ = false;             // deliver what is queued, then end
    std::atomic<bool> discard_ = false;  // end now (stop() called from a callback)

    // Written by the hook thread while it runs, read after it has been joined.
    bool hook_timing_ = false;
    std::vector<double> hook_times_us_;
};

}  // namespace vo::platform::win32
