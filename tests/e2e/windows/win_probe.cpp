// The end-to-end tests' independent witness on Windows (and under Wine): a plain Win32 window that
// logs every key, character, button, pointer move and wheel message it receives, one JSON object
// per line, with the moment it arrived (milliseconds, QueryPerformanceCounter).
//
//   win_probe window NAME X Y WIDTH HEIGHT LOG   show the window and log into LOG until closed
//   win_probe held                               print the keys and buttons held down now
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* g_log = nullptr;
LARGE_INTEGER g_freq;
WCHAR g_high_surrogate = 0;

double now_ms() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(g_freq.QuadPart);
}

void log_line(const std::string& json) {
    std::fprintf(g_log, "%s\n", json.c_str());
    std::fflush(g_log);
}

std::string utf8(const wchar_t* text, int n) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, n, out.data(), size, nullptr, nullptr);
    return out;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string stamp() {
    char buf[48];
    std::snprintf(buf, sizeof buf, "\"t\":%.3f", now_ms());
    return buf;
}

void log_button(HWND hwnd, const char* name, bool down, LPARAM lp) {
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ClientToScreen(hwnd, &p);
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "{\"ev\":\"button\",\"button\":\"%s\",\"down\":%s,\"x\":%ld,\"y\":%ld,", name,
                  down ? "true" : "false", p.x, p.y);
    log_line(buf + stamp() + "}");
    if (down) {
        SetCapture(hwnd);
    } else {
        ReleaseCapture();
    }
}

void log_key(bool down, WPARAM vk) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "{\"ev\":\"key\",\"down\":%s,\"vk\":%u,",
                  down ? "true" : "false", static_cast<unsigned>(vk));
    log_line(buf + stamp() + "}");
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            log_key(true, wp);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            log_key(false, wp);
            break;
        case WM_CHAR: {
            const auto c = static_cast<WCHAR>(wp);
            if (IS_HIGH_SURROGATE(c)) {
                g_high_surrogate = c;
                return 0;
            }
            WCHAR text[2] = {c, 0};
            int n = 1;
            if (IS_LOW_SURROGATE(c) && g_high_surrogate) {
                text[0] = g_high_surrogate;
                text[1] = c;
                n = 2;
            }
            g_high_surrogate = 0;
            log_line("{\"ev\":\"char\",\"ch\":" + json_string(utf8(text, n)) + "," + stamp() + "}");
            return 0;
        }
        case WM_LBUTTONDOWN:
            log_button(hwnd, "left", true, lp);
            return 0;
        case WM_LBUTTONUP:
            log_button(hwnd, "left", false, lp);
            return 0;
        case WM_RBUTTONDOWN:
            log_button(hwnd, "right", true, lp);
            return 0;
        case WM_RBUTTONUP:
            log_button(hwnd, "right", false, lp);
            return 0;
        case WM_MBUTTONDOWN:
            log_button(hwnd, "middle", true, lp);
            return 0;
        case WM_MBUTTONUP:
            log_button(hwnd, "middle", false, lp);
            return 0;
        case WM_MOUSEMOVE: {
            POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            ClientToScreen(hwnd, &p);
            char buf[96];
            std::snprintf(buf, sizeof buf, "{\"ev\":\"move\",\"x\":%ld,\"y\":%ld,", p.x, p.y);
            log_line(buf + stamp() + "}");
            return 0;
        }
        case WM_MOUSEWHEEL: {
            char buf[96];
            std::snprintf(buf, sizeof buf, "{\"ev\":\"wheel\",\"dy\":%d,",
                          GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA);
            log_line(buf + stamp() + "}");
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            log_line(std::string("{\"ev\":\"focus\",\"on\":") +
                     (msg == WM_SETFOCUS ? "true" : "false") + "," + stamp() + "}");
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

int show_window(const wchar_t* name, int x, int y, int w, int h, const wchar_t* log_path) {
    g_log = _wfopen(log_path, L"w");
    if (!g_log) {
        std::fprintf(stderr, "cannot write the log\n");
        return 1;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"VoWinProbe";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                w, h, nullptr, nullptr, wc.hInstance, nullptr);
    if (!hwnd) {
        std::fprintf(stderr, "CreateWindow failed: %lu\n", GetLastError());
        return 1;
    }
    UpdateWindow(hwnd);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT client;
    GetClientRect(hwnd, &client);
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "{\"ev\":\"ready\",\"x\":%ld,\"y\":%ld,\"width\":%ld,\"height\":%ld,", origin.x,
                  origin.y, client.right, client.bottom);
    log_line(buf + stamp() + "}");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::fclose(g_log);
    return 0;
}

int print_held() {
    std::string keys, buttons;
    const struct {
        int vk;
        const char* name;
    } mouse[] = {{VK_LBUTTON, "left"},
                 {VK_RBUTTON, "right"},
                 {VK_MBUTTON, "middle"},
                 {VK_XBUTTON1, "x1"},
                 {VK_XBUTTON2, "x2"}};
    for (const auto& b : mouse) {
        if (GetAsyncKeyState(b.vk) & 0x8000) {
            buttons += (buttons.empty() ? "\"" : ",\"") + std::string(b.name) + "\"";
        }
    }
    for (int vk = 0x08; vk <= 0xFE; ++vk) {
        if (GetAsyncKeyState(vk) & 0x8000) {
            keys += (keys.empty() ? "" : ",") + std::to_string(vk);
        }
    }
    std::printf("{\"keys\":[%s],\"buttons\":[%s]}\n", keys.c_str(), buttons.c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    QueryPerformanceFrequency(&g_freq);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"window" && argc == 8) {
        return show_window(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]),
                           argv[7]);
    }
    if (mode == L"held" && argc == 2) {
        return print_held();
    }
    std::fprintf(stderr, "usage: win_probe window NAME X Y WIDTH HEIGHT LOG | win_probe held\n");
    return 2;
}
