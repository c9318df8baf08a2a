#!/usr/bin/env python3
"""End-to-end tests of the built program, driven from outside as a user would.

Each case starts the real program with HOME set to a fresh folder, on the X display given by
DISPLAY (a private Xvfb with openbox, see scripts/test.sh), and drives it with xdotool. What the
program replays is checked in an independent probe window (vo_e2e_probe window), a plain Xlib
client that logs every key and button event it receives.

How the sidebar buttons are found: by their accessible names, as a screen reader finds them.
Each run has a D-Bus session bus and an accessibility bus of its own, the program runs with Qt's
accessibility on, and the harness reads its tree through AT-SPI (tests/e2e/a11y_tree.py): the
button with the wanted name, where it is on the screen, and clicks its middle.

Message boxes are answered with the keyboard: Return takes the default button ("Sim"), Escape
the escape button ("Cancelar" in the exit question). File dialogs are Qt's own (non-native):
the file name field has the focus, so the harness types the full path and presses Return.

Usage: e2e_test.py --app PROGRAM --probe PROBE CASE
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from driver import (AccessibilityBus, Failure, check, json_lines, run, solid_png,  # noqa: E402
                    wait_until, xdo)


MAIN_TITLE = "Vantorix Ostrelo Pro  v3.0"
SETTINGS_NAME = ".vantorix_ostrelo.json"
# The sidebar's document buttons, by their accessible names (their texts).
SIDEBAR_BUTTONS = {"new": "📄  Novo", "open": "📂  Abrir…", "save": "💾  Salvar",
                   "save_as": "💾  Salvar como…"}
FILL = {"danger": (0xE7, 0x4C, 0x3C), "accent": (0x39, 0xFF, 0x14), "card": (0x1B, 0x24, 0x38)}
DEFAULT_SETTINGS = {
    "record_move": False,
    "record_scroll": True,
    "ignore_hotkeys": True,
    "speed": 1.0,
    "loop_delay": 0.5,
    "loops": 1,
    "float_size": "medium",
    "wait_for_screen": False,
    "screen_wait_limit": 10.0,
    "follow_window": False,
    "pause_on_input": False,
}
# Probe geometry: clear of the floating bar at the top left; the main window is minimised
# whenever the probe is the target.
PROBE_GEOMETRY = "520x380+1000+360"
BUTTON_NAMES = {1: "left", 2: "middle", 3: "right", 8: "x1", 9: "x2"}
WHEEL = {4: (0, 1), 5: (0, -1), 6: (-1, 0), 7: (1, 0)}

ARGS = None
RUNNING = []  # programs and probes to end when a case finishes


def probe_query(*args):
    return json.loads(run(ARGS.probe, *[str(a) for a in args]))


def held_input():
    state = probe_query("held")
    return state["keys"], state["buttons"]


def release_everything():
    """Leaves the shared display clean after a failed case: no key or button held."""
    try:
        keys, buttons = held_input()
        for k in keys:
            run("xdotool", "keyup", k["keysym"] or str(k["keycode"]), check_rc=False)
        for b in buttons:
            run("xdotool", "mouseup", str(b), check_rc=False)
    except Exception:  # best effort on the way out
        pass


class Probe:
    """The independent test window and the log of what it received."""

    def __init__(self, workdir, name, geometry=PROBE_GEOMETRY):
        self.name = name
        self.log_path = os.path.join(workdir, f"{name}.log")
        self.proc = subprocess.Popen([ARGS.probe, "window", name, geometry, self.log_path])
        RUNNING.append(self)
        ready = wait_until(lambda: next((e for e in self.events() if e["ev"] == "ready"), None),
                           10, f"probe window {name} to map")
        self.window = ready["window"]
        self.x, self.y = ready["x"], ready["y"]
        w, h = geometry.split("+")[0].split("x")
        self.width, self.height = int(w), int(h)

    def events(self):
        return json_lines(self.log_path)

    def point(self, fx, fy):
        """A point inside the window, as root coordinates."""
        return self.x + int(self.width * fx), self.y + int(self.height * fy)

    def stream(self):
        return probe_stream(self.events())

    def text(self):
        return "".join(s[1] for s in self.stream() if s[0] == "char")

    def focused(self):
        evs = [e["ev"] for e in self.events() if e["ev"] in ("focus_in", "focus_out")]
        return bool(evs) and evs[-1] == "focus_in"

    def activate(self):
        xdo("windowactivate", "--sync", self.window)
        wait_until(self.focused, 5, f"{self.name} to take the keyboard focus")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def probe_stream(events):
    """What a window received, as comparable steps: buttons, wheel steps and typed characters."""
    out = []
    for e in events:
        if e["ev"] in ("button_press", "button_release"):
            b = e["button"]
            if b in WHEEL:
                if e["ev"] == "button_press":
                    out.append(("wheel", *WHEEL[b], e["x_root"], e["y_root"]))
            else:
                out.append(("button", BUTTON_NAMES.get(b, str(b)), e["ev"] == "button_press",
                            e["x_root"], e["y_root"]))
        elif e["ev"] == "key_press" and e["text"]:
            out.append(("char", e["text"]))
    return out


def macro_stream(events):
    """The same steps as held by a macro document's records."""
    out = []
    for r in events:
        if r["type"] == "mouse_click":
            out.append(("button", r["button"], r["pressed"], r["x"], r["y"]))
        elif r["type"] == "mouse_scroll":
            out.append(("wheel", r.get("dx", 0), r.get("dy", 0), r["x"], r["y"]))
        elif r["type"] == "key_press" and not r["key"].startswith("Key."):
            out.append(("char", r["key"]))
    return out


class App:
    """The program under test, started with a fresh or a given HOME."""

    def __init__(self, workdir, home, args=()):
        self.workdir = workdir
        self.home = home
        self.stdout_path = os.path.join(workdir, f"app-{time.monotonic_ns()}.out")
        self.stderr_path = self.stdout_path[:-4] + ".err"
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND")) and k != "SESSION_MANAGER"}
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8",
                   LC_ALL="C.UTF-8", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.started = time.monotonic()
        with open(self.stdout_path, "w") as out, open(self.stderr_path, "w") as err:
            self.proc = subprocess.Popen([ARGS.app, *args], cwd=workdir, env=env, stdout=out, stderr=err,
                                         stdin=subprocess.DEVNULL)
        RUNNING.append(self)
        self.main_id = None

    @property
    def settings_path(self):
        return os.path.join(self.home, SETTINGS_NAME)

    def alive(self):
        return self.proc.poll() is None

    def windows(self):
        check(self.alive(), f"the program ended unexpectedly (exit {self.proc.returncode})"
              f"{self.stderr_tail()}")
        return probe_query("windows", self.proc.pid)

    def window(self, wid):
        return next((w for w in self.windows() if w["id"] == wid), None)

    def main(self):
        w = self.window(self.main_id) if self.main_id else None
        if w is None:
            w = next((w for w in self.windows() if w["title"] == MAIN_TITLE and w["wm_state"]),
                     None)
            if w:
                self.main_id = w["id"]
        return w

    def wait_revealed(self, timeout=30):
        return wait_until(lambda: (w := self.main()) and is_shown(w) and w, timeout,
                          "the main window to be revealed")

    def wait_minimised(self, timeout=8):
        return wait_until(lambda: (w := self.main()) and is_minimised(w) and w, timeout,
                          "the main window to be minimised")

    def wait_restored(self, timeout=8):
        wait_until(lambda: (w := self.main()) and is_shown(w) and w, timeout,
                   "the main window to come back")
        # The window manager animates the way back from the task bar: the window is shown, but
        # in passing places, for a moment. Clicks need it where it stays.
        last = [None]

        def settled():
            w = self.main()
            here = w and is_shown(w) and (w["x"], w["y"], w["width"], w["height"])
            still, last[0] = here and here == last[0], here
            return still and w
        return wait_until(settled, timeout, "the main window to settle", interval=0.1)

    def floating_bar(self):
        for w in self.windows():
            if (w["id"] != self.main_id and w["map_state"] == "viewable" and visible(w)
                    and w["title"] != MAIN_TITLE and w["width"] < 600 and w["height"] < 200
                    and "_NET_WM_STATE_ABOVE" in w["net_wm_state"]):
                return w
        return None

    def dialog(self, exclude=()):
        """A viewable top-level window other than the main window and the floating bar."""
        bar = self.floating_bar()
        for w in self.windows():
            if (w["id"] not in (self.main_id, bar and bar["id"], *exclude) and w["wm_state"] == 1
                    and w["map_state"] == "viewable" and visible(w) and w["width"] > 100):
                return w
        return None

    def wait_dialog(self, title=None, timeout=10, exclude=()):
        def found():
            d = self.dialog(exclude)
            return d if d and (title is None or d["title"] == title) else None
        try:
            return wait_until(found, timeout, f"a dialog {title or ''}".rstrip())
        except Failure as e:
            shown = [(w["title"], w["width"], w["height"], w["map_state"], w["wm_state"])
                     for w in self.windows()]
            raise Failure(f"{e}; the program's windows: {shown}") from None

    def request_close(self):
        """What the title bar's close button does."""
        run(ARGS.probe, "close", self.main()["id"])

    def wait_exit(self, timeout=15):
        wait_until(lambda: not self.alive(), timeout, "the program to exit")
        return self.proc.returncode

    def stdout(self):
        with open(self.stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr_tail(self):
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
                tail = f.read()[-2000:]
        except OSError:
            return ""
        return f"\n--- program stderr ---\n{tail}" if tail.strip() else ""

    def kill(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    # Sidebar

    def sidebar_button(self, name):
        """Where the sidebar button is on the screen, from the accessibility tree. A window that
        has just come back may not be laid out yet: look until the button shows."""
        from a11y_tree import Atspi, find_app, find_control, screen_centre

        def found():
            app = find_app(os.path.basename(ARGS.app), 1, pid=self.proc.pid)
            button = app and find_control(app, Atspi.Role.PUSH_BUTTON, SIDEBAR_BUTTONS[name])
            return button and screen_centre(button)
        return wait_until(found, 10, f"the sidebar button {SIDEBAR_BUTTONS[name]!r}")

    def click_sidebar(self, name):
        x, y = self.sidebar_button(name)
        xdo("mousemove", x, y, "click", 1)

    def open_dialog_from(self, name):
        """Clicks a sidebar button that opens a dialog. A click landing while the window
        manager is still restacking the window can be lost: click again while no dialog shows
        (once it shows, the modal dialog blocks further clicks on the main window)."""
        for attempt in range(3):
            self.click_sidebar(name)
            try:
                return self.wait_dialog(timeout=3 if attempt < 2 else 10)
            except Failure:
                if attempt == 2:
                    raise

    # Dialogs

    def answer_box(self, title, key):
        box = self.wait_dialog(title)
        xdo("windowactivate", "--sync", box["id"])
        wait_until(lambda: (w := self.window(box["id"])) and w["active"], 5,
                   f"the box {title} to take the focus")
        xdo("key", key)
        wait_until(lambda: self.window(box["id"]) is None or
                   self.window(box["id"])["map_state"] != "viewable", 5,
                   f"the box {title} to close")

    def choose_file(self, path):
        """Types a path into the Qt file dialog that is open and accepts it."""
        dlg = self.wait_dialog()
        xdo("windowactivate", "--sync", dlg["id"])
        wait_until(lambda: (w := self.window(dlg["id"])) and w["active"], 5,
                   "the file dialog to take the focus")
        xdo("key", "ctrl+a")
        xdo("type", "--delay", 15, path)
        time.sleep(0.2)
        # Return once; if a completion list took it, the dialog is still up: press again.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            w = self.window(dlg["id"]) if self.alive() else None
            if w is None or w["map_state"] != "viewable":
                return
            if w["active"]:
                xdo("key", "Return")
            time.sleep(0.5)
        raise Failure(f"the file dialog did not accept {path}")


def visible(w):
    return w["opacity"] is None or w["opacity"] > 0.01


def on_screen(w):
    return w["x"] + w["width"] > 0 and w["y"] + w["height"] > 0 and w["x"] < 1920 and w["y"] < 1080


def is_shown(w):
    return (w["map_state"] == "viewable" and w["wm_state"] == 1 and visible(w)
            and "_NET_WM_STATE_HIDDEN" not in w["net_wm_state"]
            and (w["opacity"] is None or w["opacity"] > 0.99))


def is_minimised(w):
    return w["wm_state"] == 3 or "_NET_WM_STATE_HIDDEN" in w["net_wm_state"]


def with_bar_position(settings, x, y):
    """The settings with the floating bar's position, where the program writes it: right after
    its size, before the options added later."""
    out = {}
    for key, value in settings.items():
        out[key] = value
        if key == "float_size":
            out.update(float_x=x, float_y=y)
    return out


def read_json(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return text, json.loads(text)


def write_macro(path, events):
    doc = {"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": events}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=2, ensure_ascii=False)


def key_tap(t, key, gap=0.05):
    return [{"type": "key_press", "time": round(t, 4), "key": key},
            {"type": "key_release", "time": round(t + gap, 4), "key": key}]


def click(t, x, y, button="left", pressed=True):
    return {"type": "mouse_click", "time": round(t, 4), "x": x, "y": y, "button": button,
            "pressed": pressed}


def check_no_held_input(context):
    keys, buttons = held_input()
    if keys or buttons:
        # Give a release already on its way a moment to arrive before calling it stuck.
        time.sleep(0.3)
        keys, buttons = held_input()
    check(not keys and not buttons,
          f"{context}: still held: keys {[k['keysym'] for k in keys]}, buttons {buttons}")


def check_macro_layout(text, doc):
    """The macro document as the program writes it: Python's indent=2 layout, byte for byte."""
    check(json.dumps(doc, indent=2, ensure_ascii=False) == text,
          "the macro file is not in the 2-space layout (or has a final line break)")
    check(list(doc.keys()) == ["app", "version", "events"], f"document members: {list(doc)}")
    check(doc["app"] == "Vantorix Ostrelo Pro" and doc["version"] == "3.0",
          f"app/version: {doc['app']!r} {doc['version']!r}")
    order = {"mouse_click": ["type", "time", "x", "y", "button", "pressed"],
             "mouse_scroll": ["type", "time", "x", "y", "dx", "dy"],
             "mouse_move": ["type", "time", "x", "y"],
             "key_press": ["type", "time", "key"], "key_release": ["type", "time", "key"]}
    last = 0.0
    for i, r in enumerate(doc["events"]):
        check(r.get("type") in order, f"record {i} has type {r.get('type')!r}")
        check(list(r.keys()) == order[r["type"]], f"record {i} members {list(r)}")
        check(isinstance(r["time"], float) and round(r["time"], 4) == r["time"],
              f"record {i} time {r['time']!r} is not seconds to 4 decimals")
        check(r["time"] >= last, f"record {i} time {r['time']} goes back from {last}")
        last = r["time"]


# ---------------------------------------------------------------------------------------------
# Cases


def case_startup(work):
    """The program starts, shows its loading popup for at least 3 s and reveals the main window."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    popup_seen = None

    def revealed():
        nonlocal popup_seen
        for w in app.windows():
            if (w["width"], w["height"]) == (320, 170) and w["map_state"] == "viewable" \
                    and visible(w) and popup_seen is None:
                popup_seen = (time.monotonic(), w)
        m = app.main()
        return m if m and is_shown(m) else None

    main = wait_until(revealed, 30, "the main window to be revealed", interval=0.02)
    t_reveal = time.monotonic() - app.started
    print(f"main window revealed {t_reveal:.2f} s after the program started")
    check(popup_seen is not None, "no 320x170 loading popup was seen")
    popup = popup_seen[1]
    check(abs(popup["x"] - (1920 // 2 - 160)) <= 2 and abs(popup["y"] - (1080 // 2 - 85)) <= 2,
          f"loading popup not centred: at {popup['x']},{popup['y']}")
    check(t_reveal >= 3.0, f"main window revealed after only {t_reveal:.2f} s (popup < 3 s)")
    check(t_reveal < 15.0, f"start-up took {t_reveal:.2f} s")
    check((main["width"], main["height"]) == (1200, 620),
          f"main window is {main['width']}x{main['height']}")

    # After the reveal the main window is the one window a user can see.
    def only_main_visible():
        shown = [w for w in app.windows() if w["map_state"] == "viewable" and visible(w)
                 and on_screen(w) and w["width"] > 1 and w["height"] > 1]
        return shown if [w["id"] for w in shown] == [main["id"]] else None
    try:
        wait_until(only_main_visible, 3, "the start-up window to hide")
    except Failure:
        raise Failure(f"more than the main window visible: "
                      f"{[(w['title'], w['width'], w['height'], w['x'], w['y'], w['opacity']) for w in app.windows() if w['map_state'] == 'viewable']}")
    check(main["active"] or app.main()["active"], "the revealed main window has no focus")

    app.request_close()
    rc = app.wait_exit()
    check(rc == 0, f"exit status {rc}{app.stderr_tail()}")
    trace = [l for l in app.stdout().splitlines() if l.startswith("Passo ")]
    check(len(trace) == 4 and trace[0] == "Passo 1: Iniciando o programa..."
          and trace[1] == "Passo 2: Multiprocessing liberado." and trace[2].startswith("Passo 3: ")
          and trace[3] == "Passo 4: Chamando a interface gráfica (mainloop)...",
          f"console trace: {trace}")
    # Nothing was changed, so the close writes the defaults.
    text, settings = read_json(app.settings_path)
    check(text == json.dumps(DEFAULT_SETTINGS), f"settings written at close: {text}")


def record_into(app, probe, actions):
    """F8, the given user actions in the probe window, Esc. Returns the probe's stream."""
    xdo("key", "F8")
    app.wait_minimised()
    wait_until(app.floating_bar, 5, "the floating bar")
    for act in actions:
        act()
    time.sleep(0.3)  # the last release reaches the recorder before Esc stops it
    xdo("key", "Escape")
    app.wait_restored()
    wait_until(lambda: app.floating_bar() is None, 5, "the floating bar to go")
    return probe.stream()


def user_clicks_and_types(probe, text):
    """A user's input in the probe: a left click (which also focuses it), wheel steps, a right
    click, then typed text."""
    p1, p2, p3 = probe.point(0.2, 0.2), probe.point(0.5, 0.5), probe.point(0.8, 0.7)

    def clicks():
        xdo("mousemove", *p1, "click", 1)
        wait_until(probe.focused, 5, "the probe to take the focus after the click")
        xdo("mousemove", *p2, "click", "--repeat", 2, "--delay", 80, 4)
        xdo("click", 5)
        xdo("click", 7)
        xdo("mousemove", *p3, "click", 3)

    def typing():
        xdo("type", "--delay", 40, text)

    expected = [("button", "left", True, *p1), ("button", "left", False, *p1),
                ("wheel", 0, 1, *p2), ("wheel", 0, 1, *p2), ("wheel", 0, -1, *p2),
                ("wheel", 1, 0, *p2),
                ("button", "right", True, *p3), ("button", "right", False, *p3)]
    expected += [("char", c) for c in text]
    return [clicks, typing], expected


def case_record_save_replay(work):
    """F8 records clicks, wheel steps and text; Esc stops; "Salvar como…" writes exactly that
    input; F9 replays it into a fresh window; nothing stays held."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    app.wait_revealed()

    probe = Probe(work, "probe-record")
    text = "Ola Mundo 42!"
    actions, expected = user_clicks_and_types(probe, text)
    got = record_into(app, probe, actions)
    check(got == expected, f"the probe did not receive the user's input as typed:\n{got}")
    probe.stop()

    path = os.path.join(work, "gravado.json")
    app.open_dialog_from("save_as")
    app.choose_file(path)
    wait_until(lambda: os.path.exists(path), 10, "the macro file to be written")
    app.wait_restored()
    raw, doc = read_json(path)
    check_macro_layout(raw, doc)
    events = doc["events"]
    check(macro_stream(events) == expected,
          f"the file does not hold the recorded input:\n{macro_stream(events)}\nexpected\n{expected}")
    keys = [r["key"] for r in events if r["type"].startswith("key_")]
    check(not any(k in ("Key.f8", "Key.f9", "Key.esc", "Key.f10") for k in keys),
          f"hot-keys were recorded: {keys}")
    presses = sum(r["type"] == "key_press" for r in events)
    releases = sum(r["type"] == "key_release" for r in events)
    check(presses == releases, f"{presses} key presses against {releases} releases")
    check(all(k == "Key.shift" or not k.startswith("Key.") for k in keys),
          f"unexpected special keys: {sorted(set(keys))}")
    check(not any(r["type"] == "mouse_move" for r in events), "moves recorded with the option off")

    replay = Probe(work, "probe-replay")
    started = time.monotonic()
    xdo("key", "F9")
    app.wait_minimised()
    wait_until(lambda: len(replay.stream()) >= len(expected), events[-1]["time"] + 15,
               "the replay to reach the fresh window")
    app.wait_restored(timeout=10)
    print(f"replay of a {events[-1]['time']:.2f} s recording took "
          f"{time.monotonic() - started:.2f} s (seen from outside)")
    check(replay.stream() == expected,
          f"the replay differs from the recording:\n{replay.stream()}\nexpected\n{expected}")
    check_no_held_input("after the replay")
    replay.stop()

    app.request_close()  # saved: no question
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")


def open_macro(app, path):
    app.open_dialog_from("open")
    app.choose_file(path)
    app.wait_restored()


def typing_macro(probe, letters, start=0.4, step=0.2):
    cx, cy = probe.point(0.5, 0.5)
    events = [click(0.1, cx, cy), click(0.15, cx, cy, pressed=False)]
    for i, c in enumerate(letters):
        events += key_tap(start + i * step, c)
    return events


def chars_of(probe):
    return "".join(s[1] for s in probe.stream() if s[0] == "char")


def case_pause_resume_stop(work):
    """F9 pauses and resumes a replay, which then goes on where it was; Esc stops one, and no
    key or button it held stays down."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    letters = "abcdefghijklmnop"
    app = App(work, home)
    app.wait_revealed()
    probe = Probe(work, "probe-pause")
    path = os.path.join(work, "letras.json")
    write_macro(path, typing_macro(probe, letters))
    open_macro(app, path)

    xdo("key", "F9")
    wait_until(lambda: len(chars_of(probe)) >= 3, 10, "the replay to type its first letters",
               interval=0.01)
    xdo("key", "F9")
    paused_at = len(chars_of(probe))
    time.sleep(0.4)  # a letter already on its way may still land
    settled = chars_of(probe)
    check(len(settled) <= paused_at + 2, f"F9 did not pause: {settled!r}")
    time.sleep(1.5)  # unpaused, seven more letters would arrive in this time
    check(chars_of(probe) == settled, f"letters arrived while paused: {chars_of(probe)!r}")
    check(is_minimised(app.main()), "the main window came back during the pause")
    xdo("key", "F9")
    wait_until(lambda: len(chars_of(probe)) > len(settled), 3, "the replay to resume")
    app.wait_restored(timeout=15)
    check(chars_of(probe) == letters, f"after pause and resume the window got {chars_of(probe)!r}")
    check_no_held_input("after the paused replay")
    probe.stop()

    # A replay that holds Ctrl and the left button when Esc stops it.
    probe = Probe(work, "probe-stop")
    cx, cy = probe.point(0.5, 0.5)
    events = typing_macro(probe, "abcdefghij", start=0.4, step=0.2)
    events += [{"type": "key_press", "time": 0.5, "key": "Key.ctrl_l"},
               click(0.55, cx, cy),
               click(2.5, cx, cy, pressed=False),
               {"type": "key_release", "time": 2.55, "key": "Key.ctrl_l"}]
    events.sort(key=lambda r: r["time"])
    path2 = os.path.join(work, "segurar.json")
    write_macro(path2, events)
    open_macro(app, path2)
    xdo("key", "F9")
    wait_until(lambda: len(chars_of(probe)) >= 3, 10, "the second replay to start typing",
               interval=0.01)
    check(held_input()[1] == [1], f"the replay should be holding the left button now: {held_input()}")
    stop_sent = time.monotonic()
    xdo("key", "Escape")
    app.wait_restored(timeout=5)
    print(f"Esc to main window back: {time.monotonic() - stop_sent:.2f} s")
    got = chars_of(probe)
    check(len(got) <= 5 and "abcdefghij".startswith(got), f"Esc did not stop the replay: {got!r}")
    check_no_held_input("after Esc stopped the replay")
    time.sleep(0.3)
    check(chars_of(probe) == got, "input kept arriving after the stop")
    probe.stop()

    app.request_close()  # opened, not changed: no question
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")


def case_settings_restart(work):
    """The floating bar's position and the options survive a restart: the settings file and
    what the program shows agree."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    app.wait_revealed()

    # A user drags the recording bar away from its first place.
    xdo("key", "F8")
    app.wait_minimised()
    bar = wait_until(app.floating_bar, 5, "the floating bar")
    check((bar["x"], bar["y"]) == (16, 16), f"first bar at {bar['x']},{bar['y']}, not 16,16")
    grab = (bar["x"] + 4, bar["y"] + bar["height"] // 2)
    xdo("mousemove", *grab, "mousedown", 1)
    for step in range(1, 6):
        xdo("mousemove", grab[0] + 80 * step, grab[1] + 60 * step)
        time.sleep(0.05)
    xdo("mouseup", 1)
    moved = wait_until(lambda: (b := app.floating_bar()) and (b["x"], b["y"]) != (16, 16) and b,
                       5, "the bar to follow the drag")
    check(abs(moved["x"] - 416) <= 2 and abs(moved["y"] - 316) <= 2,
          f"the bar went to {moved['x']},{moved['y']}, not 416,316")
    xdo("key", "Escape")
    app.wait_restored()

    # The recording holds the drag's clicks, so closing asks; "Sim" saves through the dialog.
    app.request_close()
    app.answer_box("Sair", "Return")
    first_macro = os.path.join(work, "arrasto.json")
    app.choose_file(first_macro)
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")
    check(os.path.exists(first_macro), "the exit question's save wrote no file")
    text, settings = read_json(app.settings_path)
    expected = with_bar_position(DEFAULT_SETTINGS, moved["x"], moved["y"])
    check(text == json.dumps(expected), f"settings file {text}\nexpected {json.dumps(expected)}")

    # Options set in the file (as if chosen in an earlier session) must drive the program.
    expected.update(loops=2, speed=2.0, loop_delay=0.2)
    with open(app.settings_path, "w", encoding="utf-8") as f:
        f.write(json.dumps(expected))

    app = App(work, home)
    app.wait_revealed()
    probe = Probe(work, "probe-settings")
    xdo("key", "F8")
    app.wait_minimised()
    bar = wait_until(app.floating_bar, 5, "the floating bar after the restart")
    check((bar["x"], bar["y"]) == (moved["x"], moved["y"]),
          f"after the restart the bar opened at {bar['x']},{bar['y']}, saved {moved['x']},{moved['y']}")
    xdo("mousemove", *probe.point(0.5, 0.5), "click", 1)
    wait_until(probe.focused, 5, "the probe to take the focus")
    xdo("type", "k")
    time.sleep(0.3)
    xdo("key", "Escape")
    app.wait_restored()
    before = len(chars_of(probe))
    xdo("key", "F9")
    # At double speed the replay is over in well under a second: watch what it types instead
    # of the brief minimise.
    wait_until(lambda: len(chars_of(probe)) >= before + 2, 15, "two passes of the replay")
    app.wait_restored(timeout=15)  # after the last pass, so a third one would show below
    replayed = chars_of(probe)[before:]
    check(replayed == "kk", f"two passes from the settings file should type 'kk', got {replayed!r}")

    app.request_close()
    app.answer_box("Sair", "Return")
    app.choose_file(os.path.join(work, "k.json"))
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")
    text, _ = read_json(app.settings_path)
    check(text == json.dumps(expected), f"settings after the second run {text}")
    probe.stop()


def case_close_unsaved(work):
    """Closing with an unsaved recording asks "Sair"; Cancel keeps the program open, "Sim"
    saves through the dialog and exits."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    app.wait_revealed()
    probe = Probe(work, "probe-close")

    def typing():
        xdo("mousemove", *probe.point(0.3, 0.3), "click", 1)
        wait_until(probe.focused, 5, "the probe to take the focus")
        xdo("type", "--delay", 40, "abc")
    record_into(app, probe, [typing])
    probe.stop()

    app.request_close()
    app.answer_box("Sair", "Escape")
    time.sleep(0.5)
    check(app.alive(), "Cancel in the exit question closed the program")
    check(is_shown(app.main()), "after Cancel the main window is not shown")

    app.request_close()
    app.answer_box("Sair", "Return")
    path = os.path.join(work, "ao-sair")  # no extension: the dialog adds ".json"
    app.choose_file(path)
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")
    saved = path + ".json"
    check(os.path.exists(saved), f"no {saved} after answering Sim")
    raw, doc = read_json(saved)
    check_macro_layout(raw, doc)
    got = "".join(s[1] for s in macro_stream(doc["events"]) if s[0] == "char")
    check(got == "abc", f"the saved macro types {got!r}")
    check(os.path.exists(app.settings_path), "no settings file after the close")


def case_close_promptly(work):
    """Closing the main window with nothing to save ends the process as soon as the window has
    gone: nothing left running holds it up."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    main = app.wait_revealed()
    time.sleep(1.0)  # the program settled: nothing of its start-up still going on
    asked = time.monotonic()
    app.request_close()

    def window_gone():
        if not app.alive():
            return time.monotonic()
        w = next((w for w in probe_query("windows", app.proc.pid) if w["id"] == main["id"]), None)
        return time.monotonic() if w is None or w["map_state"] != "viewable" else None
    gone = wait_until(window_gone, 10, "the main window to go", interval=0.005)
    rc = app.proc.wait(15)
    ended = time.monotonic()
    print(f"close asked; window gone after {gone - asked:.3f} s, process ended after "
          f"{ended - asked:.3f} s")
    check(rc == 0, f"exit status {rc}{app.stderr_tail()}")
    # The goal is 0.1 s; the bound is ten times looser.
    check(ended - gone <= 1.0, f"the process ended {ended - gone:.2f} s after its window went")


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Watch:
    """Every raw key, button and motion event the server handles, whoever sent it, with the
    server's time: an observer that does not depend on the program's own listener."""

    def __init__(self, workdir, name):
        self.log_path = os.path.join(workdir, f"{name}.watch")
        self.proc = subprocess.Popen([ARGS.probe, "watch", self.log_path])
        RUNNING.append(self)
        wait_until(lambda: os.path.exists(self.log_path) and os.path.getsize(self.log_path), 10,
                   "the input watcher to start")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(10)

    def events(self):
        self.stop()
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()][1:]


# Flood macros: every record at 0.0 and passes back to back, as an auto-clicker is set up. The
# pointer's records aim at the target window (X, Y), an ordinary client, as a user's would.
def flood_kinds(x, y):
    def scroll(dy):
        return {"type": "mouse_scroll", "time": 0.0, "x": x, "y": y, "dx": 0, "dy": dy}
    return {
        "clicks": [click(0.0, x, y), click(0.0, x, y, pressed=False)],
        "wheel": [scroll(-1), scroll(1)],
        "moves": [{"type": "mouse_move", "time": 0.0, "x": x, "y": y},
                  {"type": "mouse_move", "time": 0.0, "x": x + 10, "y": y}],
        "mixed": [click(0.0, x, y), click(0.0, x, y, pressed=False)] + key_tap(0.0, "a", 0.0)
                 + [scroll(-1), {"type": "mouse_move", "time": 0.0, "x": x + 10, "y": y}],
        # On the desktop itself, the window manager takes every click.
        "desktop clicks": [click(0.0, 600, 900), click(0.0, 600, 900, pressed=False)],
        "keys": key_tap(0.0, "a", gap=0.0),
    }


# Keycodes of Xvfb's default keymap.
KEYCODES = {"Escape": 9, "F8": 74, "F9": 75, "F10": 76}
# The bar's stop button can only be reached while the replay leaves the pointer alone.
POINTER_FREE = {"keys"}


def stop_by(app, how):
    if how == "bar":
        bar = app.floating_bar()
        check(bar is not None, "no floating bar during the replay")
        # The stop button is the bar's last, at its right end.
        xdo("mousemove", bar["x"] + bar["width"] - 12, bar["y"] + bar["height"] // 2, "click", 1)
    else:
        xdo("key", how)


def flood_figures(events, stops):
    """For each stop: ms from the stop (the key's press, or the bar click's release, as the
    server stamped it) to the last replayed event after it, how many events came after it, and
    the replay's rate before it (events the server handled per second)."""

    def find(start, ev, detail):
        i = next((j for j in range(start, len(events))
                  if events[j]["ev"] == ev and events[j]["detail"] == detail), None)
        check(i is not None, f"the watcher saw no {ev} {detail} after event {start}")
        return i

    out = []
    i = 0
    for how in stops:
        # Each run starts with F9's press and ends at the next one.
        began = find(i, "key_press", KEYCODES["F9"])
        i = began + 1
        i = find(i, "button_release", 1) if how == "bar" else find(i, "key_press", KEYCODES[how])
        stopped = events[i]["time"]
        # The replay's input from its first second on, clear of F9's own release.
        flood = [e for e in events[began:i] if e["time"] >= events[began]["time"] + 1000]
        rate = len(flood) * 1000 / max(1, stopped - flood[0]["time"]) if flood else 0
        last, after = stopped, 0
        for e in events[i + 1:]:
            if e["ev"] == "key_press" and e["detail"] == KEYCODES["F9"]:
                break
            if how != "bar" and e["ev"] == "key_release" and e["detail"] == KEYCODES[how]:
                continue
            last, after = e["time"], after + 1
        out.append({"ms": last - stopped, "after": after, "rate": rate})
    return out


def case_flood_stop(work):
    """Endless zero-gap replays of clicks, keys, wheel steps, moves and a mix of them: Esc, F10
    and the bar's stop button each end the replay at once (seen by an independent watcher of
    the server's input), the window comes back and nothing stays held; the program's memory
    stays flat while it floods, and F8 after the floods starts a recording at once."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    with open(os.path.join(home, SETTINGS_NAME), "w", encoding="utf-8") as f:
        json.dump({"loops": 1000000, "loop_delay": 0.0}, f)
    app = App(work, home)
    app.wait_revealed()
    probe = Probe(work, "probe-flood")
    failures = []
    for kind, records in flood_kinds(*probe.point(0.5, 0.5)).items():
        if ARGS.kinds and kind not in ARGS.kinds.split(","):
            continue
        path = os.path.join(work, f"rajada-{kind.replace(' ', '-')}.json")
        write_macro(path, records)
        open_macro(app, path)
        stops = ["Escape", "F10"] + (["bar"] if kind in POINTER_FREE else [])
        watch = Watch(work, kind.replace(" ", "-"))
        for n, how in enumerate(stops):
            xdo("key", "F9")
            app.wait_minimised()
            time.sleep(0.5)
            early = resident_kib(app.proc.pid)
            time.sleep(1.5)
            late = resident_kib(app.proc.pid)
            stop_sent = time.monotonic()
            stop_by(app, how)
            app.wait_restored(timeout=20)
            back = time.monotonic() - stop_sent
            check_no_held_input(f"{kind} stopped by {how}")
            grew = late - early
            print(f"flood {kind} / {how}: window back {back:.3f} s, memory {grew:+d} KiB in 1.5 s")
            # The goals are 0.5 s and a flat memory; the bounds are ten times looser.
            if back > 5.0:
                failures.append(f"{kind} / {how}: the window took {back:.2f} s to come back")
            if n == 0 and grew > 20 * 1024:
                failures.append(f"{kind}: memory grew by {grew} KiB in 1.5 s of replay")
        for how, f in zip(stops, flood_figures(watch.events(), stops)):
            print(f"flood {kind} / {how}: last replayed event {f['ms']} ms after the stop "
                  f"({f['after']} events after it); {f['rate']:.0f} events/s before it")
            # The goal is 50 ms; the bound is ten times looser.
            if f["ms"] > 500:
                failures.append(f"{kind} / {how}: replayed for {f['ms']} ms after the stop")
    # Nothing of a flood is left for the hot-keys to work through: F8 right after one acts at
    # once.
    sent = time.monotonic()
    xdo("key", "F8")
    app.wait_minimised()
    began = time.monotonic() - sent
    xdo("key", "Escape")
    app.wait_restored()
    print(f"F8 after the floods: recording began {began:.3f} s after it")
    if began > 2.0:
        failures.append(f"F8 after the floods took {began:.2f} s to start recording")
    check(not failures, "; ".join(failures))


def case_flood_record(work):
    """Another program floods clicks or keys (an auto-clicker with no pause) while F8 records:
    Esc still ends the recording at once, and what came before it is all in the recording. The
    moments are the server's, from an independent watcher; the recording's own times are set
    against them at its first flood event."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    app.wait_revealed()
    probe = Probe(work, "probe-record")
    failures = []
    # What the watcher and the recording each call the flood's presses.
    floods = {"clicks": (("button_press", 1), lambda r: r["type"] == "mouse_click"
                         and r["pressed"]),
              "keys": (("key_press", 38), lambda r: r["type"] == "key_press" and r["key"] == "a")}
    for kind, (watched, recorded) in floods.items():
        watch = Watch(work, f"record-{kind}")
        xdo("key", "F8")  # the last recording is saved: no question
        app.wait_minimised()
        xdo("mousemove", *probe.point(0.5, 0.5), "click", 1)
        wait_until(probe.focused, 5, "the probe to take the focus")
        xdo("click", 3)  # a marker the recording and the watcher both hold
        sender = subprocess.Popen([ARGS.probe, "flood", kind])
        try:
            time.sleep(2.0)
            xdo("key", "Escape")
            time.sleep(1.0)  # the flood goes on after the stop
        finally:
            sender.terminate()
            sender.wait()
        app.wait_restored(timeout=30)
        release_everything()
        path = os.path.join(work, f"gravado-{kind}.json")
        app.open_dialog_from("save_as")
        app.choose_file(path)
        wait_until(lambda: os.path.exists(path), 30, "the recording to be saved")
        _, doc = read_json(path)

        events = watch.events()
        marker = next(i for i, e in enumerate(events) if e["ev"] == "button_press"
                      and e["detail"] == 3)
        esc = next(i for i in range(marker, len(events)) if events[i]["ev"] == "key_press"
                   and events[i]["detail"] == KEYCODES["Escape"])
        presses = [e for e in events[marker:esc] if (e["ev"], e["detail"]) == watched]
        start = next(i for i, r in enumerate(doc["events"]) if r["type"] == "mouse_click"
                     and r["button"] == "right" and r["pressed"])
        records = [r for r in doc["events"][start:] if recorded(r)]
        check(presses and records, f"{kind}: {len(presses)} presses watched, "
              f"{len(records)} recorded")
        # The recording's clock set against the server's at the marker.
        last = events[marker]["time"] + (records[-1]["time"] - doc["events"][start]["time"]) * 1000
        late = last - events[esc]["time"]
        print(f"flood recorded ({kind}): last record {late:.0f} ms after Esc; "
              f"{len(records)} presses recorded, {len(presses)} watched before Esc")
        # The goal is 50 ms; the bound is ten times looser.
        if late > 500:
            failures.append(f"{kind}: recorded until {late:.0f} ms after Esc")
        if len(records) < 0.99 * len(presses):
            failures.append(f"{kind}: {len(records)} of {len(presses)} presses recorded")
    check(not failures, "; ".join(failures))


# The timeline list, read from pixel lines of the main window: its header is a row-high run of
# the panel colour over the list's card colour; a selected row is filled with the accent colour.
# LIST_X runs through the list's first column, clear of the row numbers centred in it.
LIST_X = 300
ROW_HEIGHT = 28
PANEL = (0x13, 0x1A, 0x2A)


def near(colour, rgb):
    got = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return all(abs(a - b) <= 6 for a, b in zip(got, rgb))


def list_state(app):
    """(rows holding text, selected rows) as the list paints them."""
    main = app.main()
    xdo("mousemove", 1910, 1070)  # no hover colour on a row
    time.sleep(0.1)
    runs = probe_query("column", main["id"], LIST_X)
    top = next((end for (start, end, colour), nxt in zip(runs, runs[1:])
                if near(colour, PANEL) and end - start == ROW_HEIGHT and nxt[0] == end
                and (near(nxt[2], FILL["card"]) or near(nxt[2], FILL["accent"]))), None)
    check(top is not None, f"no list header found at x = {LIST_X}: {runs}")
    bottom = top
    selected = []
    for start, end, colour in runs:
        if start != bottom or not (near(colour, FILL["card"]) or near(colour, FILL["accent"])):
            continue
        if near(colour, FILL["accent"]):
            selected += range((start - top) // ROW_HEIGHT, (end - top) // ROW_HEIGHT)
        bottom = end
    # Each row's base colour spans the list's width at its top edge; text splits it in the middle.
    filled = []
    for row in range((bottom - top) // ROW_HEIGHT):
        y = top + row * ROW_HEIGHT
        edge = next(r for r in probe_query("row", main["id"], y + 2) if r[0] <= LIST_X < r[1])
        middle = probe_query("row", main["id"], y + ROW_HEIGHT // 2)
        if any(edge[0] <= start and end <= edge[1] and colour != edge[2]
               for start, end, colour in middle):
            filled.append(row)
    return {"top": top, "filled": filled, "selected": selected}


def click_row(app, state, row, modifier=None):
    main = app.main()
    x, y = main["x"] + LIST_X + 250, main["y"] + state["top"] + row * ROW_HEIGHT + ROW_HEIGHT // 2
    if modifier:
        xdo("keydown", modifier)
    try:
        xdo("mousemove", x, y, "click", 1)
    finally:
        if modifier:
            xdo("keyup", modifier)


def wait_list(app, rows, selected, what):
    def matches():
        state = list_state(app)
        return state if state["filled"] == list(range(rows)) and state["selected"] == selected \
            else None
    try:
        return wait_until(matches, 10, what, interval=0.2)
    except Failure as e:
        raise Failure(f"{e}; the list shows {list_state(app)}") from None


def case_undo_delete_save(work):
    """Rows selected in an opened macro and deleted with Delete come back with Ctrl+Z, selected
    as before; Ctrl+S then writes every record, byte for byte what was opened."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    app = App(work, home)
    app.wait_revealed()
    events = [click(0.1, 300, 400), click(0.15, 300, 400, pressed=False)]
    events += key_tap(0.3, "ç")
    events += [{"type": "mouse_move", "time": 0.5, "x": 310, "y": 410},
               {"type": "mouse_scroll", "time": 0.6, "x": 310, "y": 410, "dx": 0, "dy": -1}]
    events += key_tap(0.8, "a")
    path = os.path.join(work, "desfazer.json")
    write_macro(path, events)
    with open(path, "rb") as f:
        original = f.read()
    open_macro(app, path)
    state = wait_list(app, 8, [], "the opened macro's 8 rows")

    click_row(app, state, 1)
    click_row(app, state, 3, modifier="shift")
    wait_list(app, 8, [1, 2, 3], "rows 2 to 4 to be selected")
    xdo("key", "Delete")
    wait_list(app, 5, [], "Delete to take the 3 selected rows out")
    xdo("key", "ctrl+z")
    wait_list(app, 8, [1, 2, 3], "Ctrl+Z to bring the 3 rows back, selected")

    before = os.stat(path)
    xdo("key", "ctrl+s")
    wait_until(lambda: (os.stat(path).st_ino, os.stat(path).st_mtime_ns)
               != (before.st_ino, before.st_mtime_ns), 10, "Ctrl+S to write the file")
    raw, doc = read_json(path)
    check_macro_layout(raw, doc)
    check(doc["events"] == events, f"the saved records differ from the opened ones:\n{doc['events']}")
    check(raw.encode("utf-8") == original, "the saved file is not byte for byte the one opened")

    app.request_close()  # saved: no question
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")


def start_second_copy(app, what, timeout=10.0):
    """Starts another copy with the first's HOME; it must hand over and end by itself, with
    status 0 and without a window of its own. Returns the seconds it took, or a failure text."""
    second = App(app.workdir, app.home)
    try:
        wait_until(lambda: not second.alive(), timeout, f"the second copy to end ({what})")
    except Failure:
        shown = [w["title"] for w in probe_query("windows", second.proc.pid)
                 if w["map_state"] == "viewable" and visible(w)]
        # Left running: its close at the end shows what it does to the settings.
        return None, f"{what}: the second copy kept running (windows {shown})"
    took = time.monotonic() - second.started
    rc = second.proc.returncode
    if rc != 0:
        return None, f"{what}: the second copy exited with {rc}{second.stderr_tail()}"
    return took, None


def case_second_copy(work):
    """A second start with the same HOME brings the running copy forward and ends (status 0),
    quickly and without a window; the first comes back from minimised and takes the focus; during
    a replay the first keeps playing, minimised with its bar; the settings file is the first's
    alone; a killed copy's lock does not stop the next start."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    settings = dict(DEFAULT_SETTINGS, loops=3, speed=1.97)
    with open(os.path.join(home, SETTINGS_NAME), "w", encoding="utf-8") as f:
        f.write(json.dumps(settings))
    app = App(work, home)
    main = app.wait_revealed()
    # The first holds loops 3 and speed 1.97 now. Without the file a second copy would hold the
    # defaults, and write them at its close.
    os.remove(app.settings_path)
    failures = []

    # Minimised, the first comes back in front and takes the keyboard.
    xdo("windowminimize", "--sync", main["id"])
    app.wait_minimised()
    took, failure = start_second_copy(app, "first minimised")
    if failure:
        failures.append(failure)
    else:
        print(f"second copy ended {took:.2f} s after its start")
        # The goal is 1 s; the bound is ten times looser.
        if took > 10.0:
            failures.append(f"the second copy took {took:.2f} s to end")
    try:
        wait_until(lambda: (w := app.main()) and is_shown(w) and w["active"], 10,
                   "the first copy's window to come forward with the focus")
    except Failure as e:
        failures.append(str(e))
    if os.path.exists(app.settings_path):
        failures.append(f"the second copy wrote the settings: {read_json(app.settings_path)[0]}")

    # During a replay the first keeps playing, minimised, with its bar.
    probe = Probe(work, "probe-second")
    letters = "abcdefghijkl"
    path = os.path.join(work, "letras.json")
    write_macro(path, typing_macro(probe, letters, step=0.3))
    open_macro(app, path)
    xdo("key", "F9")
    app.wait_minimised()
    wait_until(lambda: len(chars_of(probe)) >= 2, 10, "the replay to type its first letters")
    _, failure = start_second_copy(app, "during a replay")
    if failure:
        failures.append(failure)
    if not is_minimised(app.main()) or app.floating_bar() is None:
        failures.append("a second start during the replay brought the window back or took the bar")
    # At speed 1.97 and 3 passes: all letters three times, in order.
    try:
        wait_until(lambda: chars_of(probe) == letters * 3, 30, "the replay to type every pass")
    except Failure:
        failures.append(f"the replay typed {chars_of(probe)!r}, not {letters * 3!r}")
    app.wait_restored(timeout=15)
    probe.stop()

    app.request_close()  # opened, not changed: no question
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")
    # Only the first wrote the file, with its own values (the replay's bar opened at 16,16).
    settings = with_bar_position(settings, 16, 16)
    try:
        text, _ = read_json(app.settings_path)
        if text != json.dumps(settings):
            failures.append(f"settings after the close {text}, expected {json.dumps(settings)}")
    except FileNotFoundError:
        failures.append("no settings file after the first copy's close")
    for other in [o for o in RUNNING if isinstance(o, App) and o is not app and o.alive()]:
        other.request_close()  # the old behaviour: second copies still running write last
        other.wait_exit()
        text, _ = read_json(app.settings_path)
        if text != json.dumps(settings):
            failures.append(f"a second copy's close left the settings {text}")

    # A copy that was killed leaves its lock behind: the next start is not held up by it.
    killed = App(work, home)
    killed.wait_revealed()
    killed.proc.send_signal(signal.SIGKILL)
    killed.proc.wait()
    after = App(work, home)
    try:
        after.wait_revealed()
        after.request_close()
        check(after.wait_exit() == 0, f"exit status {after.proc.returncode}")
    except Failure as e:
        failures.append(f"after a killed copy: {e}")
    check(not failures, "; ".join(failures))


def case_command_line(work):
    """The command line's exit statuses, as a table: --play of a short macro ends with 0 after
    the replay (minimised, with the floating bar, its options not stored), Esc during --forever
    with 1, Esc while the replay waits for a screen that does not match with 3, a missing or malformed file with 2 (message on stderr and in a box), bad arguments
    with 4, --help and --version with 0; a second start with --play makes the idle running copy
    play and ends with the replay's status; while the running copy records it is refused (5)."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    probe = Probe(work, "probe-cli")
    letters = "abcdefgh"
    macro = os.path.join(work, "letras.json")
    write_macro(macro, typing_macro(probe, letters, step=0.3))
    forever = os.path.join(work, "sem-fim.json")
    write_macro(forever, typing_macro(probe, "xyz", step=0.3))
    malformed = os.path.join(work, "quebrado.json")
    with open(malformed, "w", encoding="utf-8") as f:
        f.write('{"app": "Vantorix Ostrelo Pro", "events": [')
    missing = os.path.join(work, "não-existe.json")

    def letters_typed(since):
        return chars_of(probe)[since:]

    def run_quick(args, status, out_has="", err_has=""):
        app = App(work, home, args)
        rc = app.wait_exit(10)
        out, err = app.stdout(), app.stderr()
        check(rc == status, f"exit {rc}, expected {status}; stderr {err!r}")
        check(out_has in out, f"stdout lacks {out_has!r}: {out!r}")
        check(err_has in err, f"stderr lacks {err_has!r}: {err!r}")

    def play_short():
        before = len(chars_of(probe))
        app = App(work, home, ["--play", macro, "--loops", "2", "--speed", "2", "--pause", "0.2"])
        app.wait_minimised(timeout=30)
        wait_until(app.floating_bar, 5, "the floating bar during the replay")
        rc = app.wait_exit(30)
        check(rc == 0, f"exit {rc}{app.stderr_tail()}")
        got = letters_typed(before)
        check(got == letters * 2, f"the replay typed {got!r}, not {letters * 2!r}")
        # The replay's options were its own: the close wrote the settings as they were.
        _, settings = read_json(app.settings_path)
        check({k: settings[k] for k in ("speed", "loop_delay", "loops")}
              == {"speed": 1.0, "loop_delay": 0.5, "loops": 1},
              f"the command line's options reached the settings: {settings}")

    def esc_during_forever():
        before = len(chars_of(probe))
        app = App(work, home, ["--play", forever, "--forever", "--pause", "0"])
        wait_until(lambda: len(letters_typed(before)) >= 4, 30, "the endless replay to type")
        xdo("key", "Escape")
        rc = app.wait_exit(15)
        check(rc == 1, f"exit {rc}{app.stderr_tail()}")
        check_no_held_input("after Esc stopped the endless replay")

    def stopped_at_screen():
        # A press whose picture the screen never shows, waited for 1 s at most; Esc at the pause.
        cx, cy = probe.point(0.5, 0.5)
        guarded = os.path.join(work, "tela.json")
        write_macro(guarded, [dict(click(0.1, cx, cy), screen=solid_png((255, 0, 255))),
                              click(0.15, cx, cy, pressed=False)])
        with open(os.path.join(home, SETTINGS_NAME), "w", encoding="utf-8") as f:
            json.dump({"wait_for_screen": True, "screen_wait_limit": 1.0}, f)
        try:
            from a11y_tree import Atspi, find_app, find_control
            before = len(probe.events())
            app = App(work, home, ["--play", guarded])
            message = "A tela não corresponde à gravação (evento 1) — F9 continua, Esc para"
            wait_until(lambda: (node := find_app(os.path.basename(ARGS.app), 1, app.proc.pid))
                       and find_control(node, Atspi.Role.LABEL, message), 30,
                       "the floating bar to show the mismatch")
            xdo("key", "Escape")
            rc = app.wait_exit(15)
            check(rc == 3, f"exit {rc}{app.stderr_tail()}")
            check(not any(e["ev"] == "button_press" for e in probe.events()[before:]),
                  "the press went out although the screen never matched")
            check_no_held_input("after Esc at the pause")
        finally:
            os.remove(os.path.join(home, SETTINGS_NAME))

    def unreadable(path):
        def row():
            app = App(work, home, ["--play", path])
            app.wait_revealed()
            app.answer_box("Erro ao abrir", "Return")
            rc = app.wait_exit(15)
            err = app.stderr()
            check(rc == 2, f"exit {rc}: {err!r}")
            check(f"vantorix-ostrelo: não foi possível ler {path}: " in err, f"stderr {err!r}")
        return row

    def second_start_plays():
        first = App(work, home)
        first.wait_revealed()
        try:
            before = len(chars_of(probe))
            second = App(work, home, ["--play", os.path.basename(macro)])  # relative to its folder
            rc = second.wait_exit(30)
            check(rc == 0, f"the second start ended with {rc}{second.stderr_tail()}")
            got = letters_typed(before)
            check(got == letters, f"the running copy typed {got!r}, not {letters!r}")
            check(not windows_of(second), "the second start showed a window")
            first.wait_restored(timeout=15)
        finally:
            first.request_close()
            first.wait_exit()

    def refused_while_recording():
        first = App(work, home)
        first.wait_revealed()
        try:
            xdo("key", "F8")
            first.wait_minimised()
            second = App(work, home, ["--play", macro])
            rc = second.wait_exit(15)
            err = second.stderr()
            check(rc == 5, f"the second start ended with {rc}: {err!r}")
            check("gravando, reproduzindo" in err, f"stderr {err!r}")
            check(first.floating_bar() is not None, "the recording's bar went away")
            xdo("key", "Escape")
            first.wait_restored()
        finally:
            first.kill()

    rows = [
        ("--help", lambda: run_quick(["--help"], 0, out_has="--play ARQUIVO")),
        ("--version", lambda: run_quick(["--version"], 0, out_has="Vantorix Ostrelo Pro 3.0\n")),
        ("bad argument", lambda: run_quick(["--play", macro, "--speed", "20"], 4,
                                           err_has="valor inválido para --speed: \"20\"")),
        ("unknown option", lambda: run_quick(["--tocar", macro], 4,
                                             err_has="opção desconhecida: --tocar")),
        ("--play to its end", play_short),
        ("Esc during --forever", esc_during_forever),
        ("Esc at a screen that does not match", stopped_at_screen),
        ("missing file", unreadable(missing)),
        ("malformed file", unreadable(malformed)),
        ("second start, first idle", second_start_plays),
        ("second start, first recording", refused_while_recording),
    ]
    failures = []
    for name, row in rows:
        try:
            row()
            print(f"ok   {name}")
        except Failure as e:
            print(f"FAIL {name}: {e}")
            failures.append(f"{name}: {e}")
            for other in [o for o in RUNNING if isinstance(o, App)]:
                other.kill()
            release_everything()
    check(not failures, "; ".join(failures))


def windows_of(app):
    return [w for w in probe_query("windows", app.proc.pid)
            if w["map_state"] == "viewable" and visible(w)] if app.alive() else []


CASES = {
    "startup": case_startup,
    "record_save_replay": case_record_save_replay,
    "pause_resume_stop": case_pause_resume_stop,
    "settings_restart": case_settings_restart,
    "close_unsaved": case_close_unsaved,
    "close_promptly": case_close_promptly,
    "flood_stop": case_flood_stop,
    "flood_record": case_flood_record,
    "undo_delete_save": case_undo_delete_save,
    "second_copy": case_second_copy,
    "command_line": case_command_line,
}


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--kinds", help="flood_stop: only these kinds of flood (comma-separated)")
    parser.add_argument("case", choices=sorted(CASES))
    ARGS = parser.parse_args()
    # The program runs in a work folder of its own.
    ARGS.app, ARGS.probe = os.path.abspath(ARGS.app), os.path.abspath(ARGS.probe)

    if not os.environ.get("DISPLAY"):
        print("SKIP: no DISPLAY; run through scripts/test.sh (private Xvfb + openbox)")
        return 77
    for tool in ("xdotool",):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed (scripts/install-deps.sh --tests)")
            return 1
    probe_query("windows", 0)  # the display answers

    work = tempfile.mkdtemp(prefix="voe2e-")
    status = 0
    bus = None
    try:
        bus = AccessibilityBus()
        CASES[ARGS.case](work)
        print(f"PASS {ARGS.case}")
    except Failure as e:
        print(f"FAIL {ARGS.case}: {e}")
        status = 1
    except Exception:
        traceback.print_exc()
        status = 1
    finally:
        cleanup(work, status, ARGS.keep)
        if bus:
            bus.stop()
    return status



def cleanup(work, status, keep):
    for obj in RUNNING:
        if isinstance(obj, App):
            obj.kill()
        else:
            obj.stop()
    release_everything()
    if status != 0 or keep:
        for name in sorted(os.listdir(work)):
            p = os.path.join(work, name)
            if name.endswith((".err", ".out")) and os.path.getsize(p):
                with open(p, errors="replace") as f:
                    print(f"--- {name} ---\n{f.read()[-3000:]}")
        print(f"work folder kept: {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
