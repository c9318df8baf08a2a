#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_synthesizer.h"
#include "platform/real_input_watch.h"
#include "platform/win32/windows_api.h"
#include "real_input_log.h"

namespace vo::platform {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

using InputLog = vo::testing::RealInputLog;

// A window of the test with a message loop of its own: under Wine, X input reaches the Windows
// side only through the windows it is meant for.
class HostWindow {
public:
    HostWindow() {
        std::promise<HWND> made;
        std::future<HWND> window = made.get_future();
        thread_ = std::thread([this, &made] { run(made); });
        window_ = window.get();
    }
    ~HostWindow() {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND get() const { return window_; }
    // A point of its client area, on the screen.
    POINT point(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(window_, &p);
        return p;
    }

private:
    void run(std::promise<HWND>& made) {
        thread_id_ = GetCurrentThreadId();
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VoRealInputHost";
        RegisterClassW(&window_class);
        HWND window = CreateWindowExW(WS_EX_TOPMOST, L"VoRealInputHost", L"host",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400, nullptr,
                                      nullptr, window_class.hInstance, nullptr);
        SetForegroundWindow(window);
        made.set_value(window);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DestroyWindow(window);
        UnregisterClassW(L"VoRealInputHost", window_class.hInstance);
    }

    std::thread thread_;
    DWORD thread_id_ = 0;
    HWND window_ = nullptr;
};

bool under_wine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Runs xdotool on the X display Wine runs on (Wine starts Unix programs too); its input comes
// to the Windows side as hardware input. Wine cannot wait for a Unix process: the test waits for
// what it did instead.
bool xdotool(const std::string& arguments) {
    const std::string path = "Z:\\usr\\bin\\xdotool";
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    std::string command = path + " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string at(POINT p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

class Win32RealInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!under_wine()) GTEST_SKIP() << "real input here comes from xdotool under Wine";
        synth_ = create_input_synthesizer();
        GetCursorPos(&pointer_was_);
        watch_ = create_real_input_watch(log_.callback());
        watch_->start();
    }
    void TearDown() override {
        if (watch_) watch_->stop();
        // Other tests open windows and count on the pointer not being over them.
        if (synth_) synth_->move_pointer(pointer_was_.x, pointer_was_.y);
    }

    InputLog log_;
    HostWindow host_;
    std::unique_ptr<InputSynthesizer> synth_;
    std::unique_ptr<RealInputWatch> watch_;
    POINT pointer_was_{};
};

TEST_F(Win32RealInputTest, ReportsHardwareInput) {
    const POINT p = host_.point(120, 90);
    ASSERT_TRUE(xdotool("mousemove " + at(p) + " click 1 click 4 key b key F9"));
    ASSERT_TRUE(log_.wait_for("key Key.f9")) << ::testing::PrintToString(log_.lines());
    EXPECT_TRUE(log_.wait_for("motion " + at(p)));
    EXPECT_EQ(log_.presses(), (Lines{"button " + at(p), "button " + at(p), "key b", "key Key.f9"}));
}

TEST_F(Win32RealInputTest, LeavesSendInputOut) {
    const POINT p = host_.point(200, 150);
    synth_->move_pointer(p.x - 50, p.y - 40);
    synth_->button("left", true);
    synth_->button("left", false);
    synth_->scroll(0, 1);
    synth_->key(Key::character("a"), true);
    synth_->key(Key::character("a"), false);
    // Input is delivered in order: once the hardware click is in, the synthesised input would be.
    ASSERT_TRUE(xdotool("mousemove " + at(p) + " click 1"));
    ASSERT_TRUE(log_.wait_for("button " + at(p))) << ::testing::PrintToString(log_.lines());
    EXPECT_EQ(log_.presses(), Lines{"button " + at(p)});
    for (const std::string& line : log_.lines())
        EXPECT_NE(line, "motion " + std::to_string(p.x - 50) + " " + std::to_string(p.y - 40));
}

TEST_F(Win32RealInputTest, ReportsNothingOnceStopped) {
    InputLog still;
    const auto other = create_real_input_watch(still.callback());
    other->start();
    watch_->stop();
    log_.clear();  // no callback runs after stop() returns
    const POINT p = host_.point(60, 70);
    ASSERT_TRUE(xdotool("mousemove " + at(p) + " click 1"));
    ASSERT_TRUE(still.wait_for("button " + at(p)));
    EXPECT_EQ(log_.lines(), Lines{});
    other->stop();
}

}  // namespace
}  // namespace vo::platform
