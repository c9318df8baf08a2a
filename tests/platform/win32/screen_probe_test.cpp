#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen_probe.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace vo {

void PrintTo(const WindowPlace& w, std::ostream* out) {
    *out << '"' << w.title << "\" " << w.window_class << ' ' << w.x << ',' << w.y << ' ' << w.width
         << 'x' << w.height;
}

namespace platform {
namespace {

using namespace std::chrono_literals;

const std::string kTitle = "Relatório — ação ✓ 日本";
constexpr COLORREF kLeft = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kRight = RGB(0xfe, 0x80, 0x01);

void pump(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < end);
}

// A borderless window painted in two halves, left and right, with a Unicode title.
class TwoColourWindow {
public:
    TwoColourWindow(const std::string& title, int x, int y, int width, int height, DWORD ex_style) {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) -> LRESULT {
            if (message == WM_ERASEBKGND) return 1;
            if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT all{};
            GetClientRect(window, &all);
            RECT left = all, right = all;
            left.right = right.left = all.right / 2;
            HBRUSH left_brush = CreateSolidBrush(kLeft), right_brush = CreateSolidBrush(kRight);
            FillRect(dc, &left, left_brush);
            FillRect(dc, &right, right_brush);
            DeleteObject(left_brush);
            DeleteObject(right_brush);
            EndPaint(window, &paint);
            return 0;
        };
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VoScreenProbeTest";
        RegisterClassW(&window_class);
        window_ = CreateWindowExW(ex_style, L"VoScreenProbeTest", win32::to_wide(title).c_str(),
                                  WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                                  window_class.hInstance, nullptr);
        UpdateWindow(window_);
    }
    TwoColourWindow(const TwoColourWindow&) = delete;
    TwoColourWindow& operator=(const TwoColourWindow&) = delete;
    ~TwoColourWindow() {
        if (window_) DestroyWindow(window_);
        pump(50ms);
    }
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

std::vector<std::uint8_t> halves(int left_columns, int right_columns, int rows) {
    std::vector<std::uint8_t> out;
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < left_columns + right_columns; ++i) {
            const COLORREF c = i < left_columns ? kLeft : kRight;
            out.insert(out.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    }
    return out;
}

std::string this_executable() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return win32::to_utf8(path.substr(path.find_last_of(L"\\/") + 1));
}

class Win32ScreenProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.get());
        probe_ = create_screen_probe();
        // The window reaches the screen some moments after it is painted.
        const std::vector<std::uint8_t> want = halves(10, 10, 4);
        for (int i = 0; i < 100 && grab_border() != want; ++i) pump(50ms);
    }

    std::vector<std::uint8_t> grab_border() {
        auto patch = probe_->grab(190, 110, 20, 4);
        return patch ? patch->rgb : std::vector<std::uint8_t>{};
    }

    TwoColourWindow window_{kTitle, 100, 80, 200, 100, WS_EX_TOPMOST};
    std::unique_ptr<ScreenProbe> probe_;
};

TEST_F(Win32ScreenProbeTest, GrabsTheExactColoursAcrossABorder) {
    const auto patch = probe_->grab(190, 110, 20, 4);
    ASSERT_TRUE(patch.has_value());
    EXPECT_EQ(patch->width, 20);
    EXPECT_EQ(patch->height, 4);
    EXPECT_EQ(patch->rgb, halves(10, 10, 4));
}

TEST_F(Win32ScreenProbeTest, ARectangleOffEveryMonitorGivesNothing) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    struct Row {
        int x, y, width, height;
        bool inside;
    };
    const std::vector<Row> rows{{left, top, 48, 48, true},
                                {right - 48, bottom - 48, 48, 48, true},
                                {left - 1, top + 10, 48, 48, false},
                                {left + 10, top - 24, 48, 48, false},
                                {right - 47, top + 10, 48, 48, false},
                                {left + 10, bottom - 10, 48, 48, false},
                                {right + 100, bottom + 100, 48, 48, false},
                                {left + 10, top + 10, 0, 48, false}};
    for (const Row& r : rows)
        EXPECT_EQ(probe_->grab(r.x, r.y, r.width, r.height).has_value(), r.inside)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

TEST_F(Win32ScreenProbeTest, NamesTheWindowAtAPointByTitleAndProgram) {
    const WindowPlace expected{kTitle, this_executable(), 100, 80, 200, 100};
    EXPECT_EQ(probe_->window_at(150, 100), expected);
    EXPECT_EQ(probe_->window_at(299, 179), expected);
    // Past its edge, no window of anyone's: the desktop.
    const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_EQ(probe_->window_at(right - 2, bottom - 2), std::nullopt);
}

TEST_F(Win32ScreenProbeTest, ListsTheShownWindowsTopmostFirst) {
    TwoColourWindow below("Segunda janela", 150, 120, 200, 100, 0);
    TwoColourWindow hidden("Oculta", 20, 20, 50, 50, 0);
    ShowWindow(hidden.get(), SW_HIDE);
    pump(100ms);
    std::vector<std::string> titles;
    for (const WindowPlace& w : probe_->windows())
        if (w.window_class == this_executable()) titles.push_back(w.title);
    EXPECT_EQ(titles, (std::vector<std::string>{kTitle, "Segunda janela"}));
    ASSERT_FALSE(probe_->windows().empty());
    EXPECT_EQ(probe_->windows().front(),
              (WindowPlace{kTitle, this_executable(), 100, 80, 200, 100}));
}

TEST_F(Win32ScreenProbeTest, TellsWhereThePointerIs) {
    POINT before{};
    ASSERT_TRUE(GetCursorPos(&before));
    ASSERT_TRUE(SetCursorPos(123, 145));
    EXPECT_EQ(probe_->pointer(), std::make_pair(123, 145));
    // Put back: a window the next tests open there would get a pointer move.
    SetCursorPos(before.x, before.y);
}

}  // namespace
}  // namespace platform
}  // namespace vo
