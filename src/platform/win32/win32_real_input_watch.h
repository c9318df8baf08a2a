#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/real_input_watch.h"
#include "platform/win32/key_translator.h"
#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

// Low-level keyboard and mouse hooks on a thread of their own with its own message loop; the
// system marks every synthesised event (SendInput, any program's) as injected, and those are not
// reported. As in the listener, the hooks only copy and queue; a second thread makes the
// callbacks. stop() may be called from a callback; destroying the watch from one is not allowed.
class Win32RealInputWatch final : public RealInputWatch {
public:
    explicit Win32RealInputWatch(std::function<void(const RealInput&)> on_input);
    ~Win32RealInputWatch() override;

    void start() override;
    void stop() override;

private:
    struct Record {
        RealInput::Kind kind = RealInput::Kind::Motion;
        // Injected key events are queued too, only so that the key translator follows the
        // modifiers the replay holds down.
        bool injected = false;
        bool up = false;
        std::int32_t x = 0, y = 0;
        std::uint32_t vk = 0, scan = 0, flags = 0;
    };
    struct HookResult {
        bool ok = true;
        const char* what = "";
        DWORD error = 0;
    };

    static LRESULT CALLBACK keyboard_hook(int code, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK mouse_hook(int code, WPARAM wparam, LPARAM lparam);
    void on_keyboard(WPARAM wparam, const KBDLLHOOKSTRUCT& info);
    void on_mouse(WPARAM wparam, const MSLLHOOKSTRUCT& info);
    void queue(const Record& record);
    void hook_thread(std::promise<HookResult>& ready);
    void end_hooks();
    void delivery_thread();
    void deliver(const Record& record);

    std::function<void(const RealInput&)> on_input_;
    KeyTranslator translator_;  // delivery thread only

    std::mutex control_;  // start() and stop()
    bool running_ = false;
    std::thread hooks_;
    std::thread delivery_;
    DWORD hook_thread_id_ = 0;

    std::mutex queue_mutex_;
    std::condition_variable queue_ready_;
    std::vector<Record> queue_;
    bool ending_ = false;  // the delivery ends; what is still queued is dropped
};

}  // namespace vo::platform::win32
