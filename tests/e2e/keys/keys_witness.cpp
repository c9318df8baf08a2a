// The keyboard end-to-end test's X client: a window that reads the keyboard as ordinary X
// programs do (dead keys composed by the X input method), and a typist that presses physical
// keys of the current layout through XTest, as a real keyboard would.
//
//   vo_keys_witness window NAME WxH+X+Y LOGFILE   map a window; log, as JSON lines, the text it
//                                                 is typed and the other keys it gets (shortcuts
//                                                 as "Ctrl+c", "Alt+f"), until SIGTERM/SIGINT
//   vo_keys_witness type [--gap MS] KEY...         press KEY after KEY. A KEY is a keysym name,
//                                                 optionally after modifier keysyms to hold
//                                                 ("Control_L+Shift_L+z", "ISO_Level3_Shift+q")
//                                                 and with "@SECONDS" to hold it that long
//   vo_keys_witness keymap                         JSON: group, locks and the keysyms the
//                                                 current layout and group can type
//   vo_keys_witness group N                        lock keyboard group N (a layout switch)
//
// A bare KEY is typed as a user types that character: on the key and level that give it with
// the locks in force (Shift and AltGr held as needed; with Caps Lock on a capital needs no
// Shift). A KEY after held modifiers is the key that shows the keysym on its cap, whatever the
// locks: Ctrl+A is Control and the A key even with Caps Lock on.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "x11_top_level.h"

namespace {

volatile sig_atomic_t g_quit = 0;

void on_signal(int) {
    g_quit = 1;
}

std::string json_escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

Display* open_display() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) std::fprintf(stderr, "cannot open the X display\n");
    return dpy;
}

// Keypad keys name the editing key they act as: KP_End and End are the same key to a user.
std::string key_name(KeySym sym) {
    static const std::map<KeySym, KeySym> keypad{
        {XK_KP_Home, XK_Home},     {XK_KP_End, XK_End},      {XK_KP_Prior, XK_Prior},
        {XK_KP_Next, XK_Next},     {XK_KP_Up, XK_Up},        {XK_KP_Down, XK_Down},
        {XK_KP_Left, XK_Left},     {XK_KP_Right, XK_Right},  {XK_KP_Insert, XK_Insert},
        {XK_KP_Delete, XK_Delete}, {XK_KP_Enter, XK_Return}, {XK_KP_Tab, XK_Tab},
        {XK_ISO_Left_Tab, XK_Tab}};
    if (auto it = keypad.find(sym); it != keypad.end()) sym = it->second;
    const char* name = XKeysymToString(sym);
    return name ? name : "0x" + std::to_string(sym);
}

// A shortcut's key: its letter in lower case (Shift is named on its own), a printable ASCII
// keysym as its character, any other by its keysym name.
std::string shortcut_key(KeySym sym) {
    KeySym lower = sym, upper = sym;
    XConvertCase(sym, &lower, &upper);
    if (lower >= 0x20 && lower <= 0x7e) return std::string(1, static_cast<char>(lower));
    return key_name(lower);
}

int run_window(const char* name, const char* geometry, const char* log_path) {
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    if (!vo::e2e::parse_geometry(geometry, x, y, w, h)) {
        std::fprintf(stderr, "bad geometry: %s\n", geometry);
        return 2;
    }
    // The input method composes in the locale's encoding: UTF-8, whatever the caller's locale.
    if (!std::setlocale(LC_ALL, "C.UTF-8") || !XSupportsLocale()) {
        std::fprintf(stderr, "no UTF-8 locale for the X input method\n");
        return 2;
    }
    XSetLocaleModifiers("");
    FILE* log = std::fopen(log_path, "w");
    if (!log) {
        std::perror(log_path);
        return 2;
    }
    Display* dpy = open_display();
    if (!dpy) return 2;
    XIM im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!im) {
        // No input method server: the one built into Xlib, which reads the locale's Compose file.
        XSetLocaleModifiers("@im=none");
        im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    if (!im) {
        std::fprintf(stderr, "cannot open an X input method\n");
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    const long events = KeyPressMask | KeyReleaseMask | ButtonPressMask | StructureNotifyMask |
                        ExposureMask | FocusChangeMask;
    Window win = vo::e2e::make_top_level(dpy, name, x, y, w, h, 0x996633, events, "vo_keys_witness",
                                         "VoKeysWitness", wm_delete);

    XIC ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win,
                       XNFocusWindow, win, nullptr);
    if (!ic) {
        std::fprintf(stderr, "cannot create an input context\n");
        return 2;
    }
    long im_events = 0;
    XGetICValues(ic, XNFilterEvents, &im_events, nullptr);
    XSelectInput(dpy, win, events | im_events);
    XMapRaised(dpy, win);
    XFlush(dpy);

    auto line = [&](const std::string& text) {
        std::fputs(text.c_str(), log);
        std::fputc('\n', log);
        std::fflush(log);
    };
    bool ready = false;
    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    while (!g_quit) {
        if (XPending(dpy) == 0) {
            poll(&pfd, 1, 50);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        // Dead keys and the keys they combine with go to the input method first.
        if (XFilterEvent(&ev, None)) continue;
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
            case KeyPress: {
                char buf[64] = {};
                KeySym sym = NoSymbol;
                Status status = 0;
                const int n = Xutf8LookupString(ic, &ev.xkey, buf, sizeof buf - 1, &sym, &status);
                if (status == XBufferOverflow) break;
                const bool has_sym = status == XLookupKeySym || status == XLookupBoth;
                if (has_sym && IsModifierKey(sym)) break;
                const unsigned state = ev.xkey.state;
                const bool shortcut = (state & (ControlMask | Mod1Mask | Mod4Mask)) != 0;
                const std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
                const bool printable =
                    !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f;
                if (!shortcut && printable && (status == XLookupChars || status == XLookupBoth)) {
                    line("{\"ev\": \"text\", \"text\": \"" + json_escape(text) + "\"}");
                    break;
                }
                if (!has_sym) break;
                std::string combo;
                if (state & ControlMask) combo += "Ctrl+";
                if (state & Mod1Mask) combo += "Alt+";
                if (state & Mod4Mask) combo += "Super+";
                if (state & ShiftMask) combo += "Shift+";
                combo += shortcut ? shortcut_key(sym) : key_name(sym);
                line("{\"ev\": \"key\", \"key\": \"" + json_escape(combo) +
                     "\", \"keycode\": " + std::to_string(ev.xkey.keycode) +
                     ", \"state\": " + std::to_string(state) + "}");
                break;
            }
            case FocusIn:
                XSetICFocus(ic);
                line("{\"ev\": \"focus_in\"}");
                break;
            case FocusOut:
                XUnsetICFocus(ic);
                line("{\"ev\": \"focus_out\"}");
                break;
            case ClientMessage:
                if (static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete) g_quit = 1;
                break;
            default:
                break;
        }
    }
    XDestroyIC(ic);
    XCloseIM(im);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    std::fclose(log);
    return 0;
}

// The keyboard as the typist finds it: the group in force, the locked modifiers and which
// modifier AltGr sets.
struct Keyboard {
    Display* dpy = nullptr;
    int min_code = 0, max_code = 0;
    unsigned group = 0;
    unsigned locked = 0;  // Caps Lock and Num Lock as they are now
    unsigned level3_mask = 0;
    unsigned num_mask = 0;

    explicit Keyboard(Display* d) : dpy(d) {
        XDisplayKeycodes(dpy, &min_code, &max_code);
        XkbStateRec st{};
        XkbGetState(dpy, XkbUseCoreKbd, &st);
        group = st.group;
        level3_mask = mask_of(XK_ISO_Level3_Shift);
        num_mask = mask_of(XK_Num_Lock);
        locked = st.locked_mods & (LockMask | num_mask);
    }

    // The keycode in this group whose first level is the keysym: the key it is printed on.
    // Looked up as the server does, so a key with fewer groups (Shift, in a second layout)
    // wraps to one it has.
    KeyCode keycode_of(KeySym sym) const {
        for (int code = min_code; code <= max_code; ++code)
            for (unsigned mods : {0u, static_cast<unsigned>(ShiftMask)})
                if (lookup(static_cast<KeyCode>(code), mods) == sym)
                    return static_cast<KeyCode>(code);
        return 0;
    }

    unsigned mask_of(KeySym sym) const {
        const KeyCode code = keycode_of(sym);
        if (code == 0) return 0;
        unsigned mask = 0;
        XModifierKeymap* map = XGetModifierMapping(dpy);
        for (int mod = 0; mod < 8; ++mod)
            for (int i = 0; i < map->max_keypermod; ++i)
                if (map->modifiermap[mod * map->max_keypermod + i] == code) mask = 1u << mod;
        XFreeModifiermap(map);
        return mask;
    }

    KeySym lookup(KeyCode code, unsigned mods) const {
        unsigned consumed = 0;
        KeySym got = NoSymbol;
        XkbLookupKeySym(dpy, code, XkbBuildCoreState(mods, group), &consumed, &got);
        return got;
    }

    // The key and the modifiers (Shift, AltGr) to add to `base` that type the keysym; fewest
    // modifiers first, then the lowest keycode.
    struct Place {
        KeyCode code;
        unsigned extra;
    };
    std::optional<Place> place(KeySym sym, unsigned base) const {
        std::vector<unsigned> extras{0, ShiftMask};
        if (level3_mask) extras.insert(extras.end(), {level3_mask, ShiftMask | level3_mask});
        for (unsigned extra : extras)
            for (int code = min_code; code <= max_code; ++code)
                if (lookup(static_cast<KeyCode>(code), base | extra) == sym)
                    return Place{static_cast<KeyCode>(code), extra};
        return std::nullopt;
    }
};

void fake(Display* dpy, KeyCode code, bool down) {
    XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
    XSync(dpy, False);
    usleep(8000);
}

int run_type(int argc, char** argv) {
    Display* dpy = open_display();
    if (!dpy) return 2;
    int gap_ms = 40;
    int first = 0;
    if (argc >= 2 && std::strcmp(argv[0], "--gap") == 0) {
        gap_ms = std::atoi(argv[1]);
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        std::string chord = argv[i];
        double hold = 0;
        if (auto at = chord.rfind('@'); at != std::string::npos && at > 0) {
            hold = std::atof(chord.c_str() + at + 1);
            chord.resize(at);
        }
        std::vector<std::string> parts;
        // "+" alone is the plus key; a "+" between names separates held modifiers.
        for (std::size_t start = 0;;) {
            const auto plus = chord.find('+', start + 1);
            if (plus == std::string::npos || plus + 1 >= chord.size()) {
                parts.push_back(chord.substr(start));
                break;
            }
            parts.push_back(chord.substr(start, plus - start));
            start = plus + 1;
        }
        // Read afresh for each key: a lock or group key just typed changes how the next is typed.
        Keyboard kb(dpy);
        std::vector<KeyCode> held;
        for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
            const KeySym mod = XStringToKeysym(parts[p].c_str());
            const KeyCode code = mod == NoSymbol ? 0 : kb.keycode_of(mod);
            if (code == 0) {
                std::fprintf(stderr, "no key for the modifier %s in this layout\n",
                             parts[p].c_str());
                return 1;
            }
            held.push_back(code);
        }
        const KeySym sym = XStringToKeysym(parts.back().c_str());
        if (sym == NoSymbol) {
            std::fprintf(stderr, "unknown keysym %s\n", parts.back().c_str());
            return 1;
        }
        auto place = held.empty() ? kb.place(sym, kb.locked) : kb.place(sym, 0);
        if (!place) {
            std::fprintf(stderr, "the layout has no key for %s\n", parts.back().c_str());
            return 1;
        }
        if (!held.empty()) place->extra &= ~ShiftMask & ~kb.level3_mask;
        if (place->extra & ShiftMask) held.push_back(kb.keycode_of(XK_Shift_L));
        if (place->extra & kb.level3_mask) held.push_back(kb.keycode_of(XK_ISO_Level3_Shift));
        for (KeyCode code : held) fake(dpy, code, true);
        fake(dpy, place->code, true);
        if (hold > 0) usleep(static_cast<useconds_t>(hold * 1e6));
        fake(dpy, place->code, false);
        for (auto it = held.rbegin(); it != held.rend(); ++it) fake(dpy, *it, false);
        usleep(static_cast<useconds_t>(gap_ms) * 1000);
    }
    XCloseDisplay(dpy);
    return 0;
}

int run_keymap() {
    Display* dpy = open_display();
    if (!dpy) return 2;
    Keyboard kb(dpy);
    // keysym name -> how it is typed; character -> the keysym that types it. Read without the
    // locks: they change a letter's case, not which keys there are.
    std::map<std::string, std::string> reach;
    std::map<std::string, std::string> chars;
    std::vector<unsigned> extras{0, ShiftMask};
    if (kb.level3_mask) extras.insert(extras.end(), {kb.level3_mask, ShiftMask | kb.level3_mask});
    for (unsigned extra : extras)
        for (int code = kb.min_code; code <= kb.max_code; ++code) {
            const KeySym sym = kb.lookup(static_cast<KeyCode>(code), extra);
            const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
            if (!name || reach.count(name)) continue;
            std::string how = std::to_string(code);
            if (extra & ShiftMask) how += "+Shift";
            if (extra & kb.level3_mask) how += "+AltGr";
            reach[name] = how;
            char utf8[16] = {};
            if (xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(sym), utf8, sizeof utf8) > 1 &&
                static_cast<unsigned char>(utf8[0]) >= 0x20 && utf8[0] != 0x7f &&
                !chars.count(utf8))
                chars[utf8] = name;
        }
    auto object = [](const std::map<std::string, std::string>& m) {
        std::string out = "{";
        for (const auto& [k, v] : m) {
            if (out.size() > 1) out += ", ";
            out += "\"" + json_escape(k) + "\": \"" + json_escape(v) + "\"";
        }
        return out + "}";
    };
    const bool num_on = kb.num_mask != 0 && (kb.locked & kb.num_mask) != 0;
    std::string out = "{\"group\": " + std::to_string(kb.group) +
                      ", \"caps\": " + ((kb.locked & LockMask) ? "true" : "false") +
                      ", \"num\": " + (num_on ? "true" : "false") + ", \"keys\": " + object(reach) +
                      ", \"chars\": " + object(chars) + "}";
    std::puts(out.c_str());
    XCloseDisplay(dpy);
    return 0;
}

int run_group(const char* n) {
    Display* dpy = open_display();
    if (!dpy) return 2;
    const bool ok = XkbLockGroup(dpy, XkbUseCoreKbd, static_cast<unsigned>(std::atoi(n)));
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return ok ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vo_keys_witness window NAME WxH+X+Y LOGFILE | type [--gap MS] KEY... |\n"
                 "       keymap | group N\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "window" && argc == 5) return run_window(argv[2], argv[3], argv[4]);
    if (cmd == "type") return run_type(argc - 2, argv + 2);
    if (cmd == "keymap" && argc == 2) return run_keymap();
    if (cmd == "group" && argc == 3) return run_group(argv[2]);
    return usage();
}
