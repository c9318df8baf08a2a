// The end-to-end tests' independent witness on Windows (and under Wine): a plain Win32 window that
// logs every key, character, button, pointer move and wheel message it receives, one JSON object
// per line, with the moment it arrived (milliseconds, QueryPerformanceCounter).
//
//   win_probe window NAME X Y WIDTH HEIGHT LOG   show the window and log into LOG until closed
//   win_probe held                               print the keys and buttons held down now
//   win_probe scene NAME X Y WIDTH HEIGHT LOG COMMANDS
//                                                a window with a coloured button that logs each
//                                                click and what it hit, taking commands appended
//                                                to the COMMANDS file (see show_scene)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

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

// The scene's two top-level windows: the main one with its button, and the dialog that a click
// on the button opens, with its OK button. Rectangles are client-relative.
constexpr RECT kSceneButton{60, 60, 200, 116};
constexpr RECT kDialogOk{100, 60, 200, 100};
// Where the dialog opens, from the main window's client origin: over its empty part, so that a
// click meant for OK lands on the background when the dialog is not there.
constexpr int kDialogDx = 20, kDialogDy = 170;

struct Scene {
    std::wstring title;
    std::wstring commands_path;
    long commands_read = 0;
    std::string pending;
    HWND main = nullptr;
    HWND dialog = nullptr;
    COLORREF button_colour = RGB(0xe0, 0x70, 0x20);
    double dialog_delay = -1;
    ULONGLONG dialog_due = 0;  // GetTickCount64 moment; 0: none
    POINT place{0, 0};
};
Scene g_scene;

bool inside(const RECT& r, LPARAM lp) {
    const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    return PtInRect(&r, p) != 0;
}

POINT client_origin(HWND hwnd) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return origin;
}

std::string rect_json(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + "]";
}

void paint_box(HDC dc, const RECT& r, COLORREF colour, const wchar_t* label) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // A label gives the picture some edges, as a real button's text does.
    SetBkMode(dc, TRANSPARENT);
    RECT text = r;
    DrawTextW(dc, label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void log_click(const char* ev, const char* on, LPARAM lp) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "{\"ev\":\"%s\",\"on\":\"%s\",\"x\":%d,\"y\":%d,", ev, on,
                  static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
    log_line(buf + stamp() + "}");
}

void open_dialog() {
    const POINT origin = client_origin(g_scene.main);
    RECT frame{0, 0, 300, 130};
    AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, 0);
    const std::wstring title = g_scene.title + L" \u2014 confirma\u00e7\u00e3o";
    g_scene.dialog = CreateWindowExW(
        0, L"VoWinSceneDialog", title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
        origin.x + kDialogDx, origin.y + kDialogDy, frame.right - frame.left,
        frame.bottom - frame.top, g_scene.main, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(g_scene.dialog);
    const POINT at = client_origin(g_scene.dialog);
    char buf[96];
    std::snprintf(buf, sizeof buf, "{\"ev\":\"dialog_shown\",\"x\":%ld,\"y\":%ld,\"ok\":", at.x,
                  at.y);
    log_line(buf + rect_json(kDialogOk) + "," + stamp() + "}");
}

void close_dialog() {
    if (!g_scene.dialog) return;
    DestroyWindow(g_scene.dialog);
    g_scene.dialog = nullptr;
    log_line("{\"ev\":\"dialog_closed\"," + stamp() + "}");
}

void scene_command(const std::string& text) {
    int a = 0, b = 0;
    unsigned colour = 0;
    double d = 0;
    char verb[16] = {};
    if (std::sscanf(text.c_str(), "move %d %d", &a, &b) == 2) {
        SetWindowPos(g_scene.main, nullptr, a, b, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else if (std::sscanf(text.c_str(), "colour %x", &colour) == 1) {
        g_scene.button_colour = RGB((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
        InvalidateRect(g_scene.main, nullptr, TRUE);
    } else if (std::sscanf(text.c_str(), "dialog %lf", &d) == 1) {
        g_scene.dialog_delay = d;
    } else if (std::sscanf(text.c_str(), "%15s", verb) == 1) {
        const std::string v = verb;
        if (v == "unmap") {
            ShowWindow(g_scene.main, SW_HIDE);
        } else if (v == "map") {
            ShowWindow(g_scene.main, SW_SHOW);
        } else if (v == "quit") {
            DestroyWindow(g_scene.main);
        }
    }
}

// New whole lines of the commands file since the last look; the file may not exist yet.
void read_commands() {
    FILE* f = _wfopen(g_scene.commands_path.c_str(), L"rb");
    if (!f) return;
    std::fseek(f, g_scene.commands_read, SEEK_SET);
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        ++g_scene.commands_read;
        if (c == '\n') {
            const std::string line = g_scene.pending;
            g_scene.pending.clear();
            scene_command(line);
            if (!IsWindow(g_scene.main)) break;
        } else {
            g_scene.pending += static_cast<char>(c);
        }
    }
    std::fclose(f);
}

LRESULT CALLBACK scene_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const bool is_dialog = hwnd == g_scene.dialog && hwnd != nullptr;
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (is_dialog) {
                paint_box(dc, kDialogOk, RGB(0x20, 0xa0, 0x40), L"OK");
            } else {
                paint_box(dc, kSceneButton, g_scene.button_colour, L"Bot\u00e3o");
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: {
            const bool down = msg == WM_LBUTTONDOWN;
            const char* on = is_dialog                  ? (inside(kDialogOk, lp) ? "ok" : "dialog")
                             : inside(kSceneButton, lp) ? "button"
                                                        : "background";
            log_click(down ? "press" : "release", on, lp);
            if (down) {
                SetCapture(hwnd);
                return 0;
            }
            ReleaseCapture();
            if (is_dialog && std::strcmp(on, "ok") == 0) {
                close_dialog();
            } else if (!is_dialog && std::strcmp(on, "button") == 0 && g_scene.dialog_delay >= 0) {
                g_scene.dialog_due =
                    GetTickCount64() + static_cast<ULONGLONG>(g_scene.dialog_delay * 1000.0) + 1;
            }
            return 0;
        }
        case WM_MOVE:
            if (!is_dialog && hwnd == g_scene.main) {
                const POINT at = client_origin(hwnd);
                if (at.x != g_scene.place.x || at.y != g_scene.place.y) {
                    g_scene.place = at;
                    char buf[80];
                    std::snprintf(buf, sizeof buf, "{\"ev\":\"place\",\"x\":%ld,\"y\":%ld,", at.x,
                                  at.y);
                    log_line(buf + stamp() + "}");
                }
            }
            break;
        case WM_TIMER:
            read_commands();
            if (g_scene.dialog_due && GetTickCount64() >= g_scene.dialog_due) {
                g_scene.dialog_due = 0;
                if (!g_scene.dialog) open_dialog();
            }
            return 0;
        case WM_CLOSE:
            if (is_dialog) {
                close_dialog();
                return 0;
            }
            break;
        case WM_DESTROY:
            if (hwnd == g_scene.main) PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The scene for the replay guards. Each click logs
//   {"ev":"press"|"release","on":"button"|"background"|"ok"|"dialog","x":X,"y":Y}
// (client-relative), and each change of the scene a line of its own ("ready", "place",
// "dialog_shown", "dialog_closed"). Commands, one a line, appended to the COMMANDS file:
//   move X Y       move the main window's frame there
//   colour RRGGBB  repaint the button
//   dialog D       from now on a click on the button opens the dialog D seconds after its release
//                  (a negative D: no dialog)
//   unmap | map    hide or show the main window
//   quit           end
int show_scene(const wchar_t* name, int x, int y, int w, int h, const wchar_t* log_path,
               const wchar_t* commands_path) {
    g_log = _wfopen(log_path, L"w");
    if (!g_log) {
        std::fprintf(stderr, "cannot write the log\n");
        return 1;
    }
    g_scene.title = name;
    g_scene.commands_path = commands_path;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const auto& [class_name, colour] :
         {std::pair{L"VoWinScene", RGB(0x33, 0x66, 0x99)},
          std::pair{L"VoWinSceneDialog", RGB(0xdd, 0xdd, 0xdd)}}) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = scene_proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = CreateSolidBrush(colour);
        wc.lpszClassName = class_name;
        RegisterClassW(&wc);
    }
    g_scene.main = CreateWindowExW(0, L"VoWinScene", name,
                                   WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y, w, h,
                                   nullptr, nullptr, instance, nullptr);
    if (!g_scene.main) {
        std::fprintf(stderr, "CreateWindow failed: %lu\n", GetLastError());
        return 1;
    }
    UpdateWindow(g_scene.main);
    g_scene.place = client_origin(g_scene.main);
    RECT client;
    GetClientRect(g_scene.main, &client);
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "{\"ev\":\"ready\",\"x\":%ld,\"y\":%ld,\"width\":%ld,\"height\":%ld,\"button\":",
                  g_scene.place.x, g_scene.place.y, client.right, client.bottom);
    log_line(buf + rect_json(kSceneButton) + "," + stamp() + "}");
    SetTimer(g_scene.main, 1, 30, nullptr);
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
    if (mode == L"scene" && argc == 9) {
        return show_scene(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]),
                          argv[7], argv[8]);
    }
    std::fprintf(stderr,
                 "usage: win_probe window NAME X Y WIDTH HEIGHT LOG | win_probe held |\n"
                 "       win_probe scene NAME X Y WIDTH HEIGHT LOG COMMANDS\n");
    return 2;
}
