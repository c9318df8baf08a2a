// An independent X client for the end-to-end tests: a target window that logs the input it
// receives, and a few queries the tests make from outside the program (window states, held keys
// and buttons, pixel columns, a window-manager close request).
//
//   vo_e2e_probe window NAME WxH+X+Y LOGFILE   map a window, log its input as JSON lines until
//                                              SIGTERM/SIGINT
//   vo_e2e_probe windows PID                   JSON list of the top-level windows of a process
//   vo_e2e_probe held                          JSON: keys held down and pointer buttons pressed
//   vo_e2e_probe column WINDOW X               JSON runs of equal colour down column X of WINDOW
//   vo_e2e_probe row WINDOW Y                  the same along row Y
//   vo_e2e_probe close WINDOW                  ask the window manager to close WINDOW
//   vo_e2e_probe pointer                       JSON: pointer position on the root window
//   vo_e2e_probe flood clicks|keys             an auto-clicker with no pause: XTest left clicks at
//                                              the pointer, or taps of "a", as fast as the server
//                                              reads them, until SIGTERM/SIGINT
//   vo_e2e_probe watch LOGFILE                 log every raw key, button and motion event of
//                                              the server (XInput 2) until SIGTERM/SIGINT
//   vo_e2e_probe scene NAME WxH+X+Y LOGFILE COMMANDS
//                                              a window with a coloured button that logs each
//                                              click and what it hit, taking commands appended
//                                              to the COMMANDS file (see run_scene)

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "x11_top_level.h"

namespace {

using vo::e2e::make_top_level;
using vo::e2e::parse_geometry;

volatile sig_atomic_t g_quit = 0;

void on_signal(int) {
    g_quit = 1;
}

// SIGTERM and SIGINT end the loop of a mode that runs until told.
void quit_on_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

std::string json_escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character a keysym types: Latin-1 keysyms are their code points, Unicode keysyms carry it
// in the low bits. Control keys (Return, Tab, BackSpace...) count as no text.
std::string keysym_text(KeySym sym) {
    std::string out;
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) {
        append_utf8(out, static_cast<std::uint32_t>(sym));
    } else if ((sym & 0xff000000UL) == 0x01000000UL) {
        append_utf8(out, static_cast<std::uint32_t>(sym & 0x00ffffffUL));
    }
    return out;
}

std::optional<unsigned long> parse_window_id(const char* text) {
    char* end = nullptr;
    errno = 0;
    unsigned long id = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0') return std::nullopt;
    return id;
}

Display* open_display() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) std::fprintf(stderr, "cannot open the X display\n");
    return dpy;
}

// Errors on windows that vanish while being queried are expected; the queries report what
// they could read.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// What a mode that maps a window and logs to a file starts from.
struct WindowRun {
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    FILE* log = nullptr;
    Display* dpy = nullptr;
};

// Reads the geometry, opens the log and the display, and ends the loop on SIGTERM/SIGINT;
// nothing (with a message) when one of them fails.
std::optional<WindowRun> start_window_run(const char* geometry, const char* log_path) {
    WindowRun run;
    if (!parse_geometry(geometry, run.x, run.y, run.w, run.h)) {
        std::fprintf(stderr, "bad geometry: %s\n", geometry);
        return std::nullopt;
    }
    run.log = std::fopen(log_path, "w");
    if (!run.log) {
        std::perror(log_path);
        return std::nullopt;
    }
    run.dpy = open_display();
    if (!run.dpy) return std::nullopt;
    quit_on_signals();
    return run;
}

int run_window(const char* name, const char* geometry, const char* log_path) {
    const auto started = start_window_run(geometry, log_path);
    if (!started) return 2;
    auto [x, y, w, h, log, dpy] = *started;

    Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    Window win =
        make_top_level(dpy, name, x, y, w, h, 0x336699,
                       KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           StructureNotifyMask | ExposureMask | FocusChangeMask,
                       "vo_e2e_probe", "VoE2eProbe", wm_delete);
    XMapRaised(dpy, win);
    XFlush(dpy);

    bool ready = false;
    auto line = [&](const std::string& text) {
        std::fputs(text.c_str(), log);
        std::fputc('\n', log);
        std::fflush(log);
    };

    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    while (!g_quit) {
        if (XPending(dpy) == 0) {
            poll(&pfd, 1, 50);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        switch (ev.type) {
            case Expose:
                if (!ready && ev.xexpose.count == 0) {
                    ready = true;
                    Window child;
                    int rx = 0, ry = 0;
                    XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
                    line("{\"ev\": \"ready\", \"window\": " + std::to_string(win) +
                         ", \"x\": " + std::to_string(rx) + ", \"y\": " + std::to_string(ry) + "}");
                }
                break;
            case KeyPress:
            case KeyRelease: {
                XKeyEvent& k = ev.xkey;
                char buf[32];
                KeySym sym = NoSymbol;
                XLookupString(&k, buf, sizeof buf, &sym, nullptr);
                const char* sym_name = XKeysymToString(sym);
                line(std::string("{\"ev\": \"") +
                     (ev.type == KeyPress ? "key_press" : "key_release") + "\", \"keycode\": " +
                     std::to_string(k.keycode) + ", \"state\": " + std::to_string(k.state) +
                     ", \"keysym\": \"" + json_escape(sym_name ? sym_name : "") +
                     "\", \"text\": \"" + json_escape(keysym_text(sym)) +
                     "\", \"time\": " + std::to_string(k.time) + "}");
                break;
            }
            case ButtonPress:
            case ButtonRelease: {
                XButtonEvent& b = ev.xbutton;
                line(std::string("{\"ev\": \"") +
                     (ev.type == ButtonPress ? "button_press" : "button_release") +
                     "\", \"button\": " + std::to_string(b.button) + ", \"x_root\": " +
                     std::to_string(b.x_root) + ", \"y_root\": " + std::to_string(b.y_root) +
                     ", \"x\": " + std::to_string(b.x) + ", \"y\": " + std::to_string(b.y) +
                     ", \"time\": " + std::to_string(b.time) + "}");
                break;
            }
            case FocusIn:
            case FocusOut:
                line(std::string("{\"ev\": \"") + (ev.type == FocusIn ? "focus_in" : "focus_out") +
                     "\"}");
                break;
            case ClientMessage:
                if (static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete) g_quit = 1;
                break;
            default:
                break;
        }
    }
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    std::fclose(log);
    return 0;
}

std::vector<unsigned long> cardinal_property(Display* dpy, Window win, Atom prop, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, win, prop, 0, 1024, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data);  // Xlib widens 32-bit items
        out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
}

std::string window_title(Display* dpy, Window win) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    if (XGetWindowProperty(dpy, win, net_wm_name, 0, 4096, False, utf8, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(dpy, win, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    if (data) XFree(data);
    return title;
}

// Client windows are the root's children, or one level down inside the window manager's frames.
void collect_clients(Display* dpy, Window parent, int depth, std::vector<Window>& out) {
    Window root_ret, parent_ret;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, parent, &root_ret, &parent_ret, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        out.push_back(children[i]);
        if (depth < 2) collect_clients(dpy, children[i], depth + 1, out);
    }
    if (children) XFree(children);
}

int run_windows(const char* pid_text) {
    long pid = std::strtol(pid_text, nullptr, 10);
    Display* dpy = open_display();
    if (!dpy) return 2;
    XSetErrorHandler(ignore_x_error);
    const Window root = DefaultRootWindow(dpy);
    Atom net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom net_wm_state = XInternAtom(dpy, "_NET_WM_STATE", False);
    Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
    Atom opacity = XInternAtom(dpy, "_NET_WM_WINDOW_OPACITY", False);
    Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    Atom net_wm_icon = XInternAtom(dpy, "_NET_WM_ICON", False);

    std::vector<unsigned long> active_ids = cardinal_property(dpy, root, active, XA_WINDOW);
    std::vector<Window> all;
    collect_clients(dpy, root, 0, all);
    std::string out = "[";
    bool first = true;
    for (Window w : all) {
        auto pids = cardinal_property(dpy, w, net_wm_pid, XA_CARDINAL);
        if (pids.empty() || static_cast<long>(pids[0]) != pid) continue;
        XWindowAttributes wa{};
        if (!XGetWindowAttributes(dpy, w, &wa)) continue;
        Window child;
        int rx = 0, ry = 0;
        XTranslateCoordinates(dpy, w, root, 0, 0, &rx, &ry, &child);
        std::string states = "[";
        for (unsigned long a : cardinal_property(dpy, w, net_wm_state, XA_ATOM)) {
            char* name = XGetAtomName(dpy, static_cast<Atom>(a));
            if (states.size() > 1) states += ", ";
            states += "\"" + json_escape(name ? name : "") + "\"";
            if (name) XFree(name);
        }
        states += "]";
        auto wm = cardinal_property(dpy, w, wm_state, wm_state);
        auto op = cardinal_property(dpy, w, opacity, XA_CARDINAL);
        const bool has_icon = !cardinal_property(dpy, w, net_wm_icon, XA_CARDINAL).empty();
        const char* map_state = wa.map_state == IsViewable     ? "viewable"
                                : wa.map_state == IsUnviewable ? "unviewable"
                                                               : "unmapped";
        if (!first) out += ", ";
        first = false;
        out += "{\"id\": " + std::to_string(w) + ", \"title\": \"" +
               json_escape(window_title(dpy, w)) + "\", \"x\": " + std::to_string(rx) +
               ", \"y\": " + std::to_string(ry) + ", \"width\": " + std::to_string(wa.width) +
               ", \"height\": " + std::to_string(wa.height) + ", \"map_state\": \"" + map_state +
               "\", \"override_redirect\": " + (wa.override_redirect ? "true" : "false") +
               ", \"net_wm_state\": " + states +
               ", \"wm_state\": " + (wm.empty() ? std::string("null") : std::to_string(wm[0])) +
               ", \"opacity\": " +
               (op.empty()
                    ? std::string("null")
                    : std::to_string(static_cast<double>(op[0] & 0xffffffffUL) / 4294967295.0)) +
               ", \"icon\": " + (has_icon ? "true" : "false") +
               ", \"active\": " + (!active_ids.empty() && active_ids[0] == w ? "true" : "false") +
               "}";
    }
    out += "]";
    std::puts(out.c_str());
    XCloseDisplay(dpy);
    return 0;
}

int run_held() {
    Display* dpy = open_display();
    if (!dpy) return 2;
    char keys[32];
    XQueryKeymap(dpy, keys);
    std::string out = "{\"keys\": [";
    bool first = true;
    for (int code = 0; code < 256; ++code) {
        if (!(keys[code / 8] & (1 << (code % 8)))) continue;
        KeySym sym = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(code), 0, 0);
        const char* name = XKeysymToString(sym);
        if (!first) out += ", ";
        first = false;
        out += "{\"keycode\": " + std::to_string(code) + ", \"keysym\": \"" +
               json_escape(name ? name : "") + "\"}";
    }
    Window root_ret, child_ret;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root_ret, &child_ret, &rx, &ry, &wx, &wy, &mask);
    std::string buttons = "[";
    const unsigned masks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (int i = 0; i < 5; ++i) {
        if (!(mask & masks[i])) continue;
        if (buttons.size() > 1) buttons += ", ";
        buttons += std::to_string(i + 1);
    }
    buttons += "]";
    out += "], \"buttons\": " + buttons + ", \"x\": " + std::to_string(rx) +
           ", \"y\": " + std::to_string(ry) + "}";
    std::puts(out.c_str());
    XCloseDisplay(dpy);
    return 0;
}

std::string hex_colour(unsigned long pixel) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06lx", pixel & 0xffffffUL);
    return buf;
}

// Runs of one colour along a line of pixels: [[start, end_exclusive, "#rrggbb"], ...].
int run_line(const char* window_text, const char* pos_text, bool column) {
    auto id = parse_window_id(window_text);
    if (!id) {
        std::fprintf(stderr, "bad window id: %s\n", window_text);
        return 2;
    }
    int pos = std::atoi(pos_text);
    Display* dpy = open_display();
    if (!dpy) return 2;
    XSetErrorHandler(ignore_x_error);
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(dpy, *id, &wa)) {
        std::fprintf(stderr, "no such window\n");
        return 1;
    }
    const int length = column ? wa.height : wa.width;
    XImage* img =
        column ? XGetImage(dpy, *id, pos, 0, 1, static_cast<unsigned>(length), AllPlanes, ZPixmap)
               : XGetImage(dpy, *id, 0, pos, static_cast<unsigned>(length), 1, AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "cannot read the window's pixels\n");
        return 1;
    }
    std::string out = "[";
    int start = 0;
    unsigned long current = column ? XGetPixel(img, 0, 0) : XGetPixel(img, 0, 0);
    for (int i = 1; i <= length; ++i) {
        unsigned long px = 0;
        if (i < length) px = column ? XGetPixel(img, 0, i) : XGetPixel(img, i, 0);
        if (i == length || px != current) {
            if (out.size() > 1) out += ", ";
            out += "[" + std::to_string(start) + ", " + std::to_string(i) + ", \"" +
                   hex_colour(current) + "\"]";
            start = i;
            current = px;
        }
    }
    out += "]";
    std::puts(out.c_str());
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return 0;
}

// What a task bar or a title-bar close button does: the window manager then sends
// WM_DELETE_WINDOW to the client.
int run_close(const char* window_text) {
    auto id = parse_window_id(window_text);
    if (!id) {
        std::fprintf(stderr, "bad window id: %s\n", window_text);
        return 2;
    }
    Display* dpy = open_display();
    if (!dpy) return 2;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = *id;
    ev.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = 2;  // source: a pager or task bar, i.e. the user
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}

int run_pointer() {
    Display* dpy = open_display();
    if (!dpy) return 2;
    Window root_ret, child_ret;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root_ret, &child_ret, &rx, &ry, &wx, &wy, &mask);
    std::printf("{\"x\": %d, \"y\": %d}\n", rx, ry);
    XCloseDisplay(dpy);
    return 0;
}

// What reached the server, whoever sent it and whichever window it went to: one line per raw
// event, "ready" first. Written through a large buffer: a flood must not slow the watcher down.
int run_watch(const char* log_path) {
    FILE* log = std::fopen(log_path, "w");
    if (!log) {
        std::perror(log_path);
        return 2;
    }
    static char buffer[1 << 20];
    std::setvbuf(log, buffer, _IOFBF, sizeof buffer);
    Display* dpy = open_display();
    if (!dpy) return 2;
    // 2.1 or later: raw events keep coming while another client holds a grab.
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success) {
        std::fprintf(stderr, "no XInput 2\n");
        return 2;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int type :
         {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion})
        XISetMask(bits, type);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XSync(dpy, False);
    quit_on_signals();
    std::fprintf(log, "{\"ev\": \"ready\"}\n");
    std::fflush(log);
    const int fd = ConnectionNumber(dpy);
    bool draining = false;
    for (;;) {
        if (XPending(dpy) == 0) {
            if (draining) break;
            if (g_quit) {
                // Told to end: take what the server has sent or still holds for us first.
                XSync(dpy, False);
                draining = true;
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != GenericEvent || ev.xcookie.extension != opcode) continue;
        if (!XGetEventData(dpy, &ev.xcookie)) continue;
        const auto* raw = static_cast<const XIRawEvent*>(ev.xcookie.data);
        const char* name = nullptr;
        switch (ev.xcookie.evtype) {
            case XI_RawKeyPress:
                name = "key_press";
                break;
            case XI_RawKeyRelease:
                name = "key_release";
                break;
            case XI_RawButtonPress:
                name = "button_press";
                break;
            case XI_RawButtonRelease:
                name = "button_release";
                break;
            case XI_RawMotion:
                name = "motion";
                break;
            default:
                break;
        }
        if (name)
            std::fprintf(log, "{\"ev\": \"%s\", \"detail\": %d, \"time\": %lu}\n", name,
                         raw->detail, static_cast<unsigned long>(raw->time));
        XFreeEventData(dpy, &ev.xcookie);
    }
    std::fclose(log);
    XCloseDisplay(dpy);
    return 0;
}

int run_flood(const std::string& kind) {
    if (kind != "clicks" && kind != "keys") return 2;
    Display* dpy = open_display();
    if (!dpy) return 2;
    quit_on_signals();
    const KeyCode a = XKeysymToKeycode(dpy, XK_a);
    while (!g_quit) {
        if (kind == "clicks") {
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        } else {
            XTestFakeKeyEvent(dpy, a, True, CurrentTime);
            XTestFakeKeyEvent(dpy, a, False, CurrentTime);
        }
        XFlush(dpy);
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}

// The scene's two top-level windows: the main one with its button, and the dialog that a click
// on the button opens, with its OK button. Rectangles are window-relative.
struct Box {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};
constexpr long kSceneEvents =
    ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | ExposureMask;
constexpr Box kSceneButton{60, 60, 140, 56};
constexpr Box kDialogOk{100, 104, 100, 40};
constexpr unsigned kDialogWidth = 300, kDialogHeight = 170;
// Where the dialog opens, from the main window's top left: over its empty part, so that a click
// meant for OK lands on the background when the dialog is not there.
constexpr int kDialogDx = 180, kDialogDy = 150;
constexpr unsigned long kSceneBackground = 0x336699, kDialogBackground = 0xdddddd,
                        kOkColour = 0x20a040;

void fill_box(Display* dpy, Window win, GC gc, const Box& box, unsigned long colour,
              const char* label) {
    XSetForeground(dpy, gc, colour);
    XFillRectangle(dpy, win, gc, box.x, box.y, static_cast<unsigned>(box.w),
                   static_cast<unsigned>(box.h));
    // A label gives the picture some edges, as a real button's text does.
    XSetForeground(dpy, gc, 0x000000);
    XDrawString(dpy, win, gc, box.x + 10, box.y + box.h / 2 + 4, label,
                static_cast<int>(std::strlen(label)));
}

// The scene for the replay guards. Each click logs
//   {"ev": "press"|"release", "button": N, "on": "button"|"background"|"ok"|"dialog",
//    "x": X, "y": Y}  (window-relative)
// and each change of the scene a line of its own ("ready", "place", "dialog_shown",
// "dialog_closed", "unmapped", "mapped"). Commands, one a line, appended to the COMMANDS file:
//   move X Y       ask the window manager to move the main window there
//   colour RRGGBB  repaint the button
//   dialog D       from now on a click on the button opens the dialog D seconds after its release
//                  (a negative D: no dialog)
//   unmap | map    hide or show the main window
//   quit           end
int run_scene(const char* name, const char* geometry, const char* log_path,
              const char* commands_path) {
    const auto started = start_window_run(geometry, log_path);
    if (!started) return 2;
    auto [x, y, w, h, log, dpy] = *started;
    auto line = [&](const std::string& text) {
        std::fputs(text.c_str(), log);
        std::fputc('\n', log);
        std::fflush(log);
    };

    const std::string title = name;
    Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    Window win = make_top_level(dpy, title, x, y, w, h, kSceneBackground, kSceneEvents, "vo_scene",
                                "VoScene", wm_delete);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XMapRaised(dpy, win);
    XFlush(dpy);

    unsigned long button_colour = 0xe07020;
    double dialog_delay = -1;
    Window dialog = None;
    std::optional<std::chrono::steady_clock::time_point> dialog_due;
    bool ready = false;
    int last_x = 0, last_y = 0;
    std::string pending;
    std::ifstream commands;

    auto root_of = [&](Window w_) {
        Window child;
        int rx = 0, ry = 0;
        XTranslateCoordinates(dpy, w_, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
        return std::pair{rx, ry};
    };
    auto paint = [&](Window target) {
        if (target == win) {
            fill_box(dpy, win, gc, kSceneButton, button_colour, "Botao");
        } else if (target == dialog) {
            fill_box(dpy, dialog, gc, kDialogOk, kOkColour, "OK");
        }
        XFlush(dpy);
    };
    auto open_dialog = [&] {
        const auto [rx, ry] = root_of(win);
        dialog = make_top_level(dpy, title + " — confirmação", rx + kDialogDx, ry + kDialogDy,
                                kDialogWidth, kDialogHeight, kDialogBackground, kSceneEvents,
                                "vo_scene", "VoScene", wm_delete);
        Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
        Atom type_dialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(dpy, dialog, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type_dialog), 1);
        XSetTransientForHint(dpy, dialog, win);
        XMapRaised(dpy, dialog);
        XFlush(dpy);
    };
    auto close_dialog = [&] {
        if (dialog == None) return;
        XDestroyWindow(dpy, dialog);
        dialog = None;
        XFlush(dpy);
        line("{\"ev\": \"dialog_closed\"}");
    };
    auto command = [&](const std::string& text) {
        char verb[16] = {};
        int a = 0, b = 0;
        double d = 0;
        unsigned colour = 0;
        if (std::sscanf(text.c_str(), "move %d %d", &a, &b) == 2) {
            XMoveWindow(dpy, win, a, b);
        } else if (std::sscanf(text.c_str(), "colour %x", &colour) == 1) {
            button_colour = colour;
            paint(win);
        } else if (std::sscanf(text.c_str(), "dialog %lf", &d) == 1) {
            dialog_delay = d;
        } else if (std::sscanf(text.c_str(), "%15s", verb) == 1) {
            const std::string v = verb;
            if (v == "unmap") {
                XUnmapWindow(dpy, win);
            } else if (v == "map") {
                XMapRaised(dpy, win);
            } else if (v == "quit") {
                g_quit = 1;
            }
        }
        XFlush(dpy);
    };
    // New whole lines of the commands file since the last look; the file may not exist yet.
    auto read_commands = [&] {
        if (!commands.is_open()) {
            commands.open(commands_path);
            if (!commands.is_open()) return;
        }
        commands.clear();
        char c;
        while (commands.get(c)) {
            if (c != '\n') {
                pending += c;
                continue;
            }
            command(pending);
            pending.clear();
        }
    };

    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    while (!g_quit) {
        read_commands();
        if (dialog_due && std::chrono::steady_clock::now() >= *dialog_due) {
            dialog_due.reset();
            if (dialog == None) open_dialog();
        }
        if (XPending(dpy) == 0) {
            poll(&pfd, 1, 20);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        switch (ev.type) {
            case Expose:
                if (ev.xexpose.count != 0) break;
                paint(ev.xexpose.window);
                if (ev.xexpose.window == win && !ready) {
                    ready = true;
                    const auto [rx, ry] = root_of(win);
                    last_x = rx;
                    last_y = ry;
                    line("{\"ev\": \"ready\", \"window\": " + std::to_string(win) +
                         ", \"x\": " + std::to_string(rx) + ", \"y\": " + std::to_string(ry) +
                         ", \"button\": [" + std::to_string(kSceneButton.x) + ", " +
                         std::to_string(kSceneButton.y) + ", " + std::to_string(kSceneButton.w) +
                         ", " + std::to_string(kSceneButton.h) + "]}");
                } else if (ev.xexpose.window == dialog) {
                    const auto [rx, ry] = root_of(dialog);
                    line("{\"ev\": \"dialog_shown\", \"window\": " + std::to_string(dialog) +
                         ", \"x\": " + std::to_string(rx) + ", \"y\": " + std::to_string(ry) +
                         ", \"ok\": [" + std::to_string(kDialogOk.x) + ", " +
                         std::to_string(kDialogOk.y) + ", " + std::to_string(kDialogOk.w) + ", " +
                         std::to_string(kDialogOk.h) + "]}");
                }
                break;
            case ConfigureNotify:
                if (ev.xconfigure.window == win && ready) {
                    const auto [rx, ry] = root_of(win);
                    if (rx != last_x || ry != last_y) {
                        last_x = rx;
                        last_y = ry;
                        line("{\"ev\": \"place\", \"x\": " + std::to_string(rx) +
                             ", \"y\": " + std::to_string(ry) + "}");
                    }
                }
                break;
            case MapNotify:
            case UnmapNotify:
                if (ev.xany.window == win && ready)
                    line(ev.type == MapNotify ? "{\"ev\": \"mapped\"}" : "{\"ev\": \"unmapped\"}");
                break;
            case ButtonPress:
            case ButtonRelease: {
                const XButtonEvent& b = ev.xbutton;
                const bool in_dialog = b.window == dialog && dialog != None;
                const char* on = in_dialog ? (kDialogOk.contains(b.x, b.y) ? "ok" : "dialog")
                                 : kSceneButton.contains(b.x, b.y) ? "button"
                                                                   : "background";
                line(std::string("{\"ev\": \"") + (ev.type == ButtonPress ? "press" : "release") +
                     "\", \"button\": " + std::to_string(b.button) + ", \"on\": \"" + on +
                     "\", \"x\": " + std::to_string(b.x) + ", \"y\": " + std::to_string(b.y) + "}");
                if (ev.type != ButtonRelease || b.button != 1) break;
                if (in_dialog && std::strcmp(on, "ok") == 0) {
                    close_dialog();
                } else if (!in_dialog && std::strcmp(on, "button") == 0 && dialog_delay >= 0) {
                    dialog_due = std::chrono::steady_clock::now() +
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(dialog_delay));
                }
                break;
            }
            case ClientMessage:
                if (static_cast<Atom>(ev.xclient.data.l[0]) != wm_delete) break;
                if (ev.xclient.window == dialog) {
                    close_dialog();
                } else {
                    g_quit = 1;
                }
                break;
            default:
                break;
        }
    }
    if (dialog != None) XDestroyWindow(dpy, dialog);
    XFreeGC(dpy, gc);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    std::fclose(log);
    return 0;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: vo_e2e_probe window NAME WxH+X+Y LOGFILE | windows PID | held |\n"
        "       column WINDOW X | row WINDOW Y | close WINDOW | pointer | watch LOGFILE |\n"
        "       flood clicks|keys | scene NAME WxH+X+Y LOGFILE COMMANDS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "window" && argc == 5) return run_window(argv[2], argv[3], argv[4]);
    if (cmd == "windows" && argc == 3) return run_windows(argv[2]);
    if (cmd == "held" && argc == 2) return run_held();
    if (cmd == "column" && argc == 4) return run_line(argv[2], argv[3], true);
    if (cmd == "row" && argc == 4) return run_line(argv[2], argv[3], false);
    if (cmd == "close" && argc == 3) return run_close(argv[2]);
    if (cmd == "pointer" && argc == 2) return run_pointer();
    if (cmd == "watch" && argc == 3) return run_watch(argv[2]);
    if (cmd == "flood" && argc == 3) return run_flood(argv[2]);
    if (cmd == "scene" && argc == 6) return run_scene(argv[2], argv[3], argv[4], argv[5]);
    return usage();
}
