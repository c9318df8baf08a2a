#!/usr/bin/env python3
"""End-to-end test of the Windows program under Wine, driven from outside as a user would.

The deployed program (the folder a user gets) runs under Wine in the test command's Wine prefix
(WINEPREFIX) on its X display (a private Xvfb with openbox). xdotool presses the keys and moves
the X pointer; Wine turns them into Windows input for the window that has the focus. Wine's
low-level hooks only see input that goes to Wine's own windows, and SendInput only reaches
them, so the witness is a Win32 probe window (win_probe), which logs what it receives.

One case, "program": F8 records a click and typing into the probe, Esc stops; F9 replays it into
the probe (in order, with the recorded gaps); F9 pauses and resumes a replay; Esc stops one; no
key or button stays held; closing asks to save, the file dialog saves the macro, and the settings
file is written in the Wine user's profile.

Case "flood": endless zero-gap replays of each kind of input, stopped by Esc and by F10.

Case "save_dialog": "Salvar como…" through the native dialog, by navigation, with an accented name.
Case "second_copy": a second start hands over to the running copy and ends.
Case "command_line": --help, --version, bad arguments, --play and its exit statuses, a second
start's --play.

Case "installer": the NSIS installer, silent install and uninstall (see case_installer); the
"installer_*" cases: with the program running, a file left in use, the finish page, the
interactive Retry/Cancel box. Case "manifest": the program's application manifest.

Usage: wine_e2e_test.py --app PROGRAM.exe --probe win_probe.exe program|flood|second_copy|...
       wine_e2e_test.py --setup SETUP.exe installer|installer_running|...
       wine_e2e_test.py --app PROGRAM.exe manifest
"""

import argparse
import contextlib
import json
import xml.etree.ElementTree as ET
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from driver import Failure, check, json_lines, keys_for, run, solid_png, wait_until, xdo  # noqa: E402,E501


MAIN_TITLE = "Vantorix Ostrelo Pro  v3.0"
SETTINGS_NAME = ".vantorix_ostrelo.json"
PROBE_TITLE = "vo-win-probe"
PROBE_GEOMETRY = (1570, 300, 340, 400)  # x, y, width, height: right of the main window
TEXT = "abcdefgh"
TYPE_GAP_MS = 250
# Bounds ten times looser than what the replay achieves on an idle machine: Wine and a shared
# machine add their own delays.
GAP_TOLERANCE_MS = 60

ARGS = None
RUNNING = []


def wine(*args):
    """A Windows command line under Wine, with no extra DLL folders on its path: the program runs
    on what its own folder holds, as on a user's machine."""
    return ["wine", *[str(a) for a in args]]


def wine_env():
    return {k: v for k, v in os.environ.items() if k not in ("WINEPATH", "VO_WINE_DLL_DIRS")}


def x_windows(title):
    out = run("xdotool", "search", "--name", f"^{re.escape(title)}$", check_rc=False)
    return [int(w) for w in out.split()]


def x_state(wid):
    """(shown, minimised) of an X window, as the window manager sees it. Shown: mapped and not
    transparent (the main window waits at opacity 0 until the start-up window reveals it)."""
    attrs = run("xwininfo", "-id", wid, check_rc=False)
    props = run("xprop", "-id", wid, "WM_STATE", "_NET_WM_STATE", "_NET_WM_WINDOW_OPACITY",
                check_rc=False)
    opacity = re.search(r"_NET_WM_WINDOW_OPACITY\(CARDINAL\) = (\d+)", props)
    opaque = opacity is None or int(opacity.group(1)) > 0xFFFFFFFF // 100
    minimised = "Iconic" in props or "_NET_WM_STATE_HIDDEN" in props
    return "IsViewable" in attrs and opaque, minimised


def check_no_held(context):
    state = json.loads(run(*wine(ARGS.probe, "held")))
    check(not state["keys"] and not state["buttons"],
          f"{context}: still held down: keys {state['keys']}, buttons {state['buttons']}")


class Probe:
    def __init__(self, workdir):
        self.log_path = os.path.join(workdir, "probe.log")
        x, y, w, h = PROBE_GEOMETRY
        self.proc = subprocess.Popen(wine(ARGS.probe, "window", PROBE_TITLE, x, y, w, h,
                                          self.log_path))
        RUNNING.append(self.proc)
        ready = wait_until(lambda: next((e for e in self.events() if e["ev"] == "ready"), None),
                           30, "the probe window")
        self.x, self.y = ready["x"], ready["y"]
        self.width, self.height = ready["width"], ready["height"]
        self.wid = wait_until(lambda: (ws := x_windows(PROBE_TITLE)) and ws[0], 10,
                              "the probe's X window")

    def events(self):
        return json_lines(self.log_path)

    def mark(self):
        return len(self.events())

    def chars(self, since=0):
        """Typed characters (Esc and Return also send WM_CHAR, with control codes)."""
        return [e for e in self.events()[since:] if e["ev"] == "char" and e["ch"].isprintable()]

    def point(self, fx, fy):
        return int(self.x + fx * self.width), int(self.y + fy * self.height)


class App:
    def __init__(self, workdir, program=None, args=()):
        self.out_path = os.path.join(workdir, "app.out")
        env = {k: v for k, v in wine_env().items() if not k.startswith("QT_")}
        # Wine's own font engine mis-measures colour emoji; FreeType draws them. Wine passes no
        # QT_ variable to Windows programs: the plug-in and its options go on the command line.
        platform = ("-platform", "windows:fontengine=freetype")
        with open(self.out_path, "w") as out:
            self.proc = subprocess.Popen(wine(program or ARGS.app, *platform, *args), cwd=workdir,
                                         env=env,
                                         stdout=out, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL)
        RUNNING.append(self.proc)

    def alive(self):
        return self.proc.poll() is None

    def main(self):
        check(self.alive(), f"the program ended (exit {self.proc.returncode}): {self.output()}")
        ws = x_windows(MAIN_TITLE)
        return ws[0] if ws else None

    def main_window(self):
        """The main window's id; a search racing a window that goes away finds nothing."""
        return wait_until(self.main, 10, "the main window's X window")

    def shown(self):
        w = self.main()
        return w and (s := x_state(w))[0] and not s[1]

    def minimised(self):
        w = self.main()
        return w and x_state(w)[1]

    def output(self):
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            return f.read()[-2000:]

    def dialog(self, title):
        return wait_until(lambda: next((w for w in x_windows(title) if x_state(w)[0]), None), 15,
                          f"the box {title}")


def settings_file():
    user = os.environ.get("USER") or os.environ.get("LOGNAME") or "root"
    users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
    for name in (user, *sorted(os.listdir(users))):
        path = os.path.join(users, name, SETTINGS_NAME)
        if os.path.exists(path):
            return path
    return os.path.join(users, user, SETTINGS_NAME)


def key_downs(events, vk_min=0x41, vk_max=0x5A):
    return [e for e in events if e["ev"] == "key" and e["down"] and vk_min <= e["vk"] <= vk_max]


def focus_probe(probe):
    """Clicks into the probe: under Wine a hot-key is only seen over a Wine window with the focus
    (on Windows, over any window)."""
    mark = probe.mark()
    xdo("mousemove", *probe.point(0.9, 0.9), "click", "1")
    wait_until(lambda: any(e["ev"] == "button" for e in probe.events()[mark:]), 10,
               "the probe to get the click that gives it the focus")


def replay_and_wait(app, probe, what):
    focus_probe(probe)
    start = probe.mark()
    xdo("key", "F9")
    wait_until(app.minimised, 10, f"the main window to be minimised ({what})")
    return start


def case_program(work):
    # The default settings: the flood case, in the same prefix, leaves endless loops behind.
    if os.path.exists(settings_file()):
        os.remove(settings_file())
    app = App(work)
    wait_until(app.shown, 60, "the main window to be revealed")
    probe = Probe(work)

    # Record: the probe takes the focus, F8, a click and typing into it, Esc.
    focus_probe(probe)
    xdo("key", "F8")
    wait_until(app.minimised, 10, "the main window to be minimised by F8")
    time.sleep(0.5)
    rec_start = probe.mark()
    xdo("mousemove", *probe.point(0.3, 0.4), "click", "1")
    time.sleep(0.3)
    xdo("type", "--delay", TYPE_GAP_MS, TEXT)
    time.sleep(0.3)
    xdo("key", "Escape")
    wait_until(app.shown, 10, "the main window to come back after Esc")
    recorded = probe.events()[rec_start:]
    check("".join(e["ch"] for e in probe.chars(rec_start)) == TEXT,
          f"the probe did not see the typing while recording: {recorded}")
    check_no_held("after the recording")

    # Replay: the click and the typing reach the probe in order, with the recorded gaps.
    start = replay_and_wait(app, probe, "replay")
    wait_until(lambda: len(probe.chars(start)) >= len(TEXT), 30, "the replayed typing")
    wait_until(app.shown, 15, "the main window to come back after the replay")
    replayed = probe.events()[start:]
    got = "".join(e["ch"] for e in probe.chars(start))
    check(got == TEXT, f"the replay typed {got!r}, not {TEXT!r}")
    clicks = [e for e in replayed if e["ev"] == "button" and e["down"]]
    check(clicks and abs(clicks[0]["x"] - probe.point(0.3, 0.4)[0]) <= 2
          and abs(clicks[0]["y"] - probe.point(0.3, 0.4)[1]) <= 2,
          f"the replayed click landed at {clicks[:1]}, not {probe.point(0.3, 0.4)}")
    rec_keys, rep_keys = key_downs(recorded), key_downs(replayed)
    check(len(rec_keys) == len(rep_keys) == len(TEXT),
          f"{len(rec_keys)} key presses recorded, {len(rep_keys)} replayed")
    errors = []
    for i in range(1, len(TEXT)):
        gap_rec = rec_keys[i]["t"] - rec_keys[i - 1]["t"]
        gap_rep = rep_keys[i]["t"] - rep_keys[i - 1]["t"]
        errors.append(abs(gap_rep - gap_rec))
    print(f"gaps between replayed keys differ from the recorded ones by at most "
          f"{max(errors):.1f} ms (median {sorted(errors)[len(errors) // 2]:.1f} ms)")
    check(max(errors) <= GAP_TOLERANCE_MS, f"replayed gaps off by {max(errors):.1f} ms")
    check_no_held("after the replay")

    # Pause and resume with F9: nothing arrives while paused, then the rest in order, once.
    start = replay_and_wait(app, probe, "the paused replay")
    wait_until(lambda: len(probe.chars(start)) >= 3, 30, "three replayed characters")
    xdo("key", "F9")
    time.sleep(0.3)
    paused_at = len(probe.chars(start))
    check(paused_at < len(TEXT), "the replay ended before it could be paused")
    time.sleep(1.5)
    check(len(probe.chars(start)) == paused_at,
          f"characters arrived while paused: {len(probe.chars(start)) - paused_at}")
    check_no_held("while paused")
    xdo("key", "F9")
    wait_until(lambda: len(probe.chars(start)) >= len(TEXT), 30, "the rest after resuming")
    wait_until(app.shown, 15, "the main window to come back after the resumed replay")
    got = "".join(e["ch"] for e in probe.chars(start))
    check(got == TEXT, f"paused and resumed, the replay typed {got!r}")

    # Esc stops a replay at once.
    start = replay_and_wait(app, probe, "the stopped replay")
    wait_until(lambda: len(probe.chars(start)) >= 3, 30, "three replayed characters")
    xdo("key", "Escape")
    wait_until(app.shown, 5, "the main window to come back after Esc")
    stopped_at = len(probe.chars(start))
    time.sleep(1.5)
    check(len(probe.chars(start)) == stopped_at < len(TEXT),
          f"the replay went on after Esc: {len(probe.chars(start))} characters")
    check_no_held("after Esc")
    probe.proc.terminate()

    # Close: the unsaved recording is offered for saving ("Sim"), the file dialog saves it.
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")
    box = app.dialog("Sair")
    xdo("windowactivate", "--sync", box)
    xdo("key", "Return")
    saved = os.path.join(work, "gravado.json")
    dlg = wait_until(lambda: next((w for w in x_windows("Salvar macro")
                                   if x_state(w)[0]), None), 15, "the save dialog")
    xdo("windowactivate", "--sync", dlg)
    xdo("key", "ctrl+a")
    xdo("type", "--delay", 20, "Z:" + saved.replace("/", "\\"))
    time.sleep(0.3)
    xdo("key", "Return")
    wait_until(lambda: not app.alive(), 20, "the program to exit after saving")
    check(app.proc.returncode == 0, f"exit status {app.proc.returncode}")
    check(os.path.exists(saved), f"no {saved} after saving at exit")
    with open(saved, encoding="utf-8") as f:
        doc = json.load(f)
    typed = "".join(e["key"] for e in doc["events"]
                    if e["type"] == "key_press" and len(e["key"]) == 1)
    check(typed == TEXT, f"the saved macro types {typed!r}")
    path = settings_file()
    check(os.path.exists(path), f"no settings file in the Wine user's profile ({path})")
    with open(path, encoding="utf-8") as f:
        settings = json.load(f)
    check("loops" in settings and "speed" in settings, f"settings file content: {settings}")


# Flood macros: every record at 0.0 and passes back to back, aimed at the probe.
def flood_kinds(x, y):
    def click(pressed):
        return {"type": "mouse_click", "time": 0.0, "x": x, "y": y, "button": "left",
                "pressed": pressed}

    def key(kind):
        return {"type": kind, "time": 0.0, "key": "a"}

    def scroll(dy):
        return {"type": "mouse_scroll", "time": 0.0, "x": x, "y": y, "dx": 0, "dy": dy}

    def move(dx):
        return {"type": "mouse_move", "time": 0.0, "x": x + dx, "y": y}

    return {
        "clicks": [click(True), click(False)],
        "keys": [key("key_press"), key("key_release")],
        "wheel": [scroll(-1), scroll(1)],
        "moves": [move(0), move(10)],
        "mixed": [click(True), click(False), key("key_press"), key("key_release"), scroll(-1),
                  move(10)],
    }


STOP_VK = {"Escape": 0x1B, "F10": 0x79}


def open_file(app, path):
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "ctrl+o")
    dlg = wait_until(lambda: next((w for w in x_windows("Abrir macro") if x_state(w)[0]), None),
                     15, "the open dialog")

    def shown():
        return any(x_state(w)[0] for w in x_windows("Abrir macro"))

    # On a loaded machine a typed letter or the Return can go astray (to the name field's
    # completion list, say): type the name again while the dialog stays.
    for attempt in range(3):
        run("xdotool", "windowactivate", "--sync", dlg, check_rc=False)
        xdo("key", "ctrl+a")
        xdo("type", "--delay", 20, "Z:" + path.replace("/", "\\"))
        time.sleep(0.3)
        xdo("key", "Return")
        try:
            wait_until(lambda: not shown(), 5, "the open dialog to close")
            break
        except Failure:
            if attempt == 2:
                raise
    time.sleep(0.5)


def case_flood(work):
    """Endless zero-gap replays of clicks, keys, wheel steps, moves and a mix of them: Esc and
    F10 end each at once (the probe receives nothing more), the window comes back and nothing
    stays held."""
    with settings(loops=1000000, loop_delay=0.0):
        flood_into_probe(work)


@contextlib.contextmanager
def settings(**options):
    """The Wine user's settings file holds these options while the block runs, and what it held
    before afterwards: the prefix is shared with the other cases."""
    path = settings_file()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    kept = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            kept = f.read()
    with open(path, "w", encoding="utf-8") as f:
        json.dump(options, f)
    try:
        yield
    finally:
        if kept is None:
            if os.path.exists(path):
                os.remove(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(kept)


def flood_into_probe(work):
    app = App(work)
    wait_until(app.shown, 60, "the main window to be revealed")
    probe = Probe(work)
    failures = []
    for kind, records in flood_kinds(*probe.point(0.5, 0.5)).items():
        macro = os.path.join(work, f"rajada-{kind}.json")
        with open(macro, "w", encoding="utf-8") as f:
            json.dump({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": records}, f,
                      indent=2)
        open_file(app, macro)
        for how in ("Escape", "F10"):
            start = replay_and_wait(app, probe, f"the {kind} flood")
            time.sleep(1.5)
            # Hot-keys reach a Wine program only over a Wine window with the focus.
            run("xdotool", "windowactivate", "--sync", probe.wid, check_rc=False)
            sent = time.monotonic()
            xdo("key", how)
            wait_until(app.shown, 20, f"the main window to come back after {how}")
            back = time.monotonic() - sent
            at_back = probe.mark()
            time.sleep(0.5)
            check_no_held(f"{kind} stopped by {how}")
            events = probe.events()[start:]

            def replayed(e):
                # The macro's own input: not the focus, key messages (the typing shows as
                # characters) or the stop key's control character.
                return e["ev"] not in ("focus", "key") and (e["ev"] != "char"
                                                             or e["ch"].isprintable())
            late = [e for e in probe.events()[at_back:] if replayed(e)]
            if late:
                failures.append(f"{kind} / {how}: {len(late)} events after the window came back")
            stop = next((i for i, e in enumerate(events)
                         if e["ev"] == "key" and e["down"] and e["vk"] == STOP_VK[how]), None)
            if stop is None:
                # The key went to another Wine window; the check above still holds.
                print(f"flood {kind} / {how}: window back {back:.3f} s; the probe did not see "
                      f"{how}, {len(late)} events after the window came back")
                continue
            after = [e for e in events[stop + 1:] if replayed(e)]
            flood = [e for e in events[:stop] if replayed(e) and e["t"] >= events[0]["t"] + 500]
            rate = len(flood) * 1000 / max(1.0, events[stop]["t"] - flood[0]["t"]) if flood else 0
            ms = (after[-1]["t"] - events[stop]["t"]) if after else 0.0
            print(f"flood {kind} / {how}: window back {back:.3f} s; last replayed event "
                  f"{ms:.1f} ms after the stop ({len(after)} after it); the probe took "
                  f"{rate:.0f} events/s before it")
            # The goals are 50 ms and 0.5 s; the bounds are ten times looser.
            if ms > 500:
                failures.append(f"{kind} / {how}: replayed for {ms:.0f} ms after the stop")
            if back > 5.0:
                failures.append(f"{kind} / {how}: the window took {back:.2f} s to come back")
    check(not failures, "; ".join(failures))
    probe.proc.terminate()
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")
    wait_until(lambda: not app.alive(), 20, "the program to exit")


def case_save_dialog(work):
    """The native save dialog reached by navigation: a folder typed and entered first, then a
    file name with accents typed alone; the macro is written there under that name, records
    as they were."""
    app = App(work)
    wait_until(app.shown, 60, "the main window to be revealed")
    records = [{"type": "key_press", "time": 0.1, "key": "ç"},
               {"type": "key_release", "time": 0.2, "key": "ç"}]
    source = os.path.join(work, "origem.json")
    with open(source, "w", encoding="utf-8") as f:
        json.dump({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": records}, f,
                  indent=2, ensure_ascii=False)
    open_file(app, source)
    folder = os.path.join(work, "pasta ç")
    os.mkdir(folder)

    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "ctrl+shift+s")
    dlg = wait_until(lambda: next((w for w in x_windows("Salvar macro") if x_state(w)[0]), None),
                     15, "the save dialog")
    saved = os.path.join(folder, "macro ação.json")
    # A folder's name and Return go into that folder (the first Return may only close the
    # name field's completion list; a second one on the emptied field does nothing).
    steps = (("Z:" + folder.replace("/", "\\") + "\\", 2), ("macro ação", 1))
    with keys_for("".join(step for step, _ in steps)):
        for step, returns in steps:
            xdo("windowactivate", "--sync", dlg)
            xdo("key", "ctrl+a")
            xdo("type", "--delay", 30, step)
            time.sleep(0.3)
            for _ in range(returns):
                xdo("key", "Return")
                time.sleep(1.0)
        wait_until(lambda: os.listdir(folder), 15, f"a file in {folder}")
    check(not any(x_state(w)[0] for w in x_windows("Salvar macro")), "the save dialog stayed")
    check(sorted(os.listdir(folder)) == ["macro ação.json"],
          f"the folder holds {os.listdir(folder)}")
    with open(saved, encoding="utf-8") as f:
        doc = json.load(f)
    check(doc["events"] == records, f"the saved records differ: {doc['events']}")
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")  # saved: no question
    wait_until(lambda: not app.alive(), 20, "the program to exit")
    check(app.proc.returncode == 0, f"exit status {app.proc.returncode}")


def case_second_copy(work):
    """A second start in the same Wine user's profile ends by itself with status 0 and no window
    of its own; the first, minimised, comes back, stays the one main window, and alone writes the
    settings file."""
    path = settings_file()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"loops": 3, "speed": 1.97}, f)
    app = App(work)
    wait_until(app.shown, 60, "the main window to be revealed")
    # The first holds loops 3 and speed 1.97; a second copy would read the defaults.
    os.remove(path)
    xdo("windowminimize", "--sync", app.main_window())
    wait_until(app.minimised, 10, "the main window to be minimised")

    second_dir = os.path.join(work, "second")
    os.mkdir(second_dir)
    second = App(second_dir)
    started = time.monotonic()
    try:
        wait_until(lambda: not second.alive(), 30, "the second copy to end")
    except Failure:
        raise Failure(f"the second copy kept running; main windows: {x_windows(MAIN_TITLE)}")
    print(f"second copy ended {time.monotonic() - started:.2f} s after its start (under Wine)")
    check(second.proc.returncode == 0,
          f"the second copy exited with {second.proc.returncode}: {second.output()}")
    wait_until(app.shown, 10, "the first copy's window to come back")
    check(len(x_windows(MAIN_TITLE)) == 1, f"main windows: {x_windows(MAIN_TITLE)}")
    check(not os.path.exists(path), "the second copy wrote the settings file")

    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")
    wait_until(lambda: not app.alive(), 20, "the program to exit")
    check(app.proc.returncode == 0, f"exit status {app.proc.returncode}")
    with open(path, encoding="utf-8") as f:
        settings = json.load(f)
    check(settings.get("loops") == 3 and settings.get("speed") == 1.97,
          f"settings after the close: {settings}")


def write_typing_macro(path, probe, letters, step=0.3):
    """A click into the probe (which gives it the focus), then the letters typed."""
    cx, cy = probe.point(0.5, 0.5)
    events = [{"type": "mouse_click", "time": 0.1, "x": cx, "y": cy, "button": "left",
               "pressed": True},
              {"type": "mouse_click", "time": 0.15, "x": cx, "y": cy, "button": "left",
               "pressed": False}]
    for i, c in enumerate(letters):
        t = 0.4 + i * step
        events += [{"type": "key_press", "time": round(t, 4), "key": c},
                   {"type": "key_release", "time": round(t + 0.05, 4), "key": c}]
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": events}, f,
                  indent=2, ensure_ascii=False)


def case_command_line(work):
    """The Windows program's command line, as a table: --help and --version print and end with
    0, bad arguments with 4; --play of a short macro replays it into the probe and ends with 0,
    Esc during --forever with 1, Esc while the replay waits for a screen that does not match with
    3, a missing file with 2 (message and box); a second start with
    --play makes the idle running copy play and ends with 0; while it records, with 5."""
    if os.path.exists(settings_file()):
        os.remove(settings_file())
    probe = Probe(work)
    letters = "abcdef"
    write_typing_macro(os.path.join(work, "letras.json"), probe, letters)
    write_typing_macro(os.path.join(work, "sem-fim.json"), probe, "xyz")
    missing = "Z:" + os.path.join(work, "nao-existe.json").replace("/", "\\")

    def chars(since):
        return "".join(e["ch"] for e in probe.chars(since))

    def ended(app, timeout):
        wait_until(lambda: not app.alive(), timeout, "the program to end")
        return app.proc.returncode

    def quick(args, status, has):
        def row():
            app = App(work, args=args)
            rc = ended(app, 60)
            out = app.output()
            check(rc == status, f"exit {rc}, expected {status}: {out!r}")
            check(has in out, f"the output lacks {has!r}: {out!r}")
        return row

    def play_to_end():
        start = probe.mark()
        app = App(work, args=["--play", "letras.json", "--loops", "2", "--speed", "2"])
        wait_until(app.minimised, 60, "the main window to be minimised by --play")
        rc = ended(app, 60)
        check(rc == 0, f"exit {rc}: {app.output()!r}")
        check(chars(start) == letters * 2, f"the replay typed {chars(start)!r}")
        with open(settings_file(), encoding="utf-8") as f:
            settings = json.load(f)
        check(settings.get("loops") == 1 and settings.get("speed") == 1.0,
              f"the command line's options reached the settings: {settings}")

    def esc_during_forever():
        start = probe.mark()
        app = App(work, args=["--play", "sem-fim.json", "--forever", "--pause", "0"])
        wait_until(lambda: len(chars(start)) >= 4, 60, "the endless replay to type")
        xdo("key", "Escape")
        rc = ended(app, 30)
        check(rc == 1, f"exit {rc}: {app.output()!r}")
        check_no_held("after Esc stopped the endless replay")

    def stopped_at_screen():
        # A press whose picture the screen never shows, waited for 1 s at most; Esc at the pause.
        cx, cy = probe.point(0.5, 0.5)
        press = {"type": "mouse_click", "time": 0.1, "x": cx, "y": cy, "button": "left",
                 "pressed": True, "screen": solid_png((255, 0, 255))}
        with open(os.path.join(work, "tela.json"), "w", encoding="utf-8") as f:
            json.dump({"app": "Vantorix Ostrelo Pro", "version": "3.0",
                       "events": [press, dict(press, time=0.15, pressed=False)]}, f, indent=2)
        with open(settings_file(), "w", encoding="utf-8") as f:
            json.dump({"wait_for_screen": True, "screen_wait_limit": 1.0}, f)
        try:
            start = probe.mark()
            app = App(work, args=["--play", "tela.json"])
            wait_until(app.minimised, 60, "the main window to be minimised by --play")
            time.sleep(3.0)
            check(app.alive(), f"the replay ended instead of pausing: {app.output()!r}")
            # The hot-keys reach a Wine program over a Wine window with the focus.
            run("xdotool", "windowactivate", "--sync", probe.wid, check_rc=False)
            xdo("key", "Escape")
            rc = ended(app, 30)
            check(rc == 3, f"exit {rc}: {app.output()!r}")
            check(not any(e["ev"] == "button" for e in probe.events()[start:]),
                  "the press went out although the screen never matched")
            check_no_held("after Esc at the pause")
        finally:
            os.remove(settings_file())

    def missing_file():
        app = App(work, args=["--play", missing])
        box = app.dialog("Erro ao abrir")
        xdo("windowactivate", "--sync", box)
        xdo("key", "Return")
        rc = ended(app, 30)
        out = app.output()
        check(rc == 2, f"exit {rc}: {out!r}")
        check("não foi possível ler" in out and "nao-existe.json" in out, f"output {out!r}")

    def second_start(recording):
        def row():
            first = App(work)
            wait_until(first.shown, 60, "the main window to be revealed")
            try:
                if recording:
                    focus_probe(probe)
                    xdo("key", "F8")
                    wait_until(first.minimised, 10, "the recording to minimise the window")
                start = probe.mark()
                second_dir = os.path.join(work, "second")
                os.makedirs(second_dir, exist_ok=True)
                second = App(second_dir, args=["--play", "..\\letras.json"])
                rc = ended(second, 60)
                if recording:
                    check(rc == 5, f"the second start ended with {rc}: {second.output()!r}")
                    check("gravando, reproduzindo" in second.output(), second.output())
                    xdo("key", "Escape")
                    wait_until(first.shown, 15, "the recording to end")
                else:
                    check(rc == 0, f"the second start ended with {rc}: {second.output()!r}")
                    check(chars(start) == letters, f"the running copy typed {chars(start)!r}")
                    wait_until(first.shown, 15, "the running copy to come back after its replay")
            finally:
                if first.alive():
                    first.proc.kill()
                    first.proc.wait()
        return row

    rows = [("--help", quick(["--help"], 0, "--play ARQUIVO")),
            ("--version", quick(["--version"], 0, "Vantorix Ostrelo Pro 3.0")),
            ("bad argument", quick(["--play", "letras.json", "--loops", "0"], 4,
                                   "valor inválido para --loops")),
            ("--play to its end", play_to_end),
            ("Esc during --forever", esc_during_forever),
            ("Esc at a screen that does not match", stopped_at_screen),
            ("missing file", missing_file),
            ("second start, first idle", second_start(False)),
            ("second start, first recording", second_start(True))]
    failures = []
    for name, row in rows:
        try:
            row()
            print(f"ok   {name}")
        except Failure as e:
            print(f"FAIL {name}: {e}")
            failures.append(f"{name}: {e}")
    check(not failures, "; ".join(failures))


UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VantorixOstreloPro"


def registry_value(name):
    """A string or number under the uninstall key. Exported to a file (UTF-16): reg query prints in
    the console's code page, which cannot hold every letter of a folder name."""
    with tempfile.TemporaryDirectory() as tmp:
        exported = os.path.join(tmp, "key.reg")
        rc = subprocess.run(wine("reg", "export", UNINSTALL_KEY, "Z:" + exported.replace("/", "\\"),
                                 "/y", "/reg:64"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=wine_env(),
                            timeout=60).returncode
        if rc != 0 or not os.path.exists(exported):
            return None
        with open(exported, encoding="utf-16") as f:
            text = f.read()
    m = re.search(rf'^"{name}"=(?:"((?:[^"\\]|\\.)*)"|dword:([0-9a-f]+))$', text, re.M)
    if not m:
        return None
    return re.sub(r"\\(.)", r"\1", m.group(1)) if m.group(1) is not None else str(int(m.group(2), 16))


def check_program_file(path):
    """A GUI-subsystem program (no console window) that carries its version information and icon
    for Explorer and the task bar."""
    with open(path, "rb") as f:
        data = f.read()
    pe = int.from_bytes(data[0x3C:0x40], "little")
    check(data[pe:pe + 4] == b"PE\0\0", f"{path} is not a PE file")
    optional = pe + 24
    check(int.from_bytes(data[optional:optional + 2], "little") == 0x20B, "not a 64-bit program")
    subsystem = int.from_bytes(data[optional + 68:optional + 70], "little")
    check(subsystem == 2, f"subsystem {subsystem}, not 2 (Windows GUI)")
    for text in ("VS_VERSION_INFO", "ProductName", "Vantorix Ostrelo Pro", "3.0"):
        check(text.encode("utf-16-le") in data, f"no {text!r} in the version resource")
    # The icon resource holds robo.ico's images (PNG-compressed for the largest).
    with open(os.path.join(os.path.dirname(path), "robo.ico"), "rb") as f:
        ico = f.read()
    first_offset = int.from_bytes(ico[18:22], "little")
    first_size = int.from_bytes(ico[14:18], "little")
    check(ico[first_offset:first_offset + first_size] in data, "robo.ico is not a resource")


RT_MANIFEST = 24


def pe_resource(data, type_id):
    """The first resource of a type in a PE file (its first name, first language), or None."""
    pe = int.from_bytes(data[0x3C:0x40], "little")
    sections = int.from_bytes(data[pe + 6:pe + 8], "little")
    optional = pe + 24
    optional_size = int.from_bytes(data[pe + 20:pe + 22], "little")
    # Data directory 2 (resources) of a PE32+ header.
    rsrc_rva = int.from_bytes(data[optional + 112 + 2 * 8:optional + 116 + 2 * 8], "little")
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            s = table + 40 * i
            size = int.from_bytes(data[s + 8:s + 12], "little")
            va = int.from_bytes(data[s + 12:s + 16], "little")
            raw = int.from_bytes(data[s + 20:s + 24], "little")
            if va <= rva < va + max(size, int.from_bytes(data[s + 16:s + 20], "little")):
                return rva - va + raw
        raise Failure(f"resource address {rva:#x} is in no section")

    if not rsrc_rva:
        return None
    base = offset(rsrc_rva)

    def entries(directory):
        named = int.from_bytes(data[directory + 12:directory + 14], "little")
        ids = int.from_bytes(data[directory + 14:directory + 16], "little")
        for i in range(named + ids):
            e = directory + 16 + 8 * i
            yield (int.from_bytes(data[e:e + 4], "little"),
                   int.from_bytes(data[e + 4:e + 8], "little"))

    def first_below(directory, wanted=None):
        for name, target in entries(directory):
            if wanted is None or name == wanted:
                return target
        return None

    level = first_below(base, type_id)
    for _ in range(2):  # name, then language
        if level is None or not level & 0x80000000:
            return None
        level = first_below(base + (level & 0x7FFFFFFF))
    if level is None or level & 0x80000000:
        return None
    entry = base + level
    rva = int.from_bytes(data[entry:entry + 4], "little")
    size = int.from_bytes(data[entry + 4:entry + 8], "little")
    return data[offset(rva):offset(rva) + size]


def check_manifest(path):
    """The application manifest Windows reads from the program (RT_MANIFEST, id 1): runs as the
    invoker, declares Windows 10/11, long paths, per-monitor v2 DPI awareness as Qt 6 sets it, and
    the common controls 6."""
    with open(path, "rb") as f:
        manifest = pe_resource(f.read(), RT_MANIFEST)
    check(manifest is not None, f"{path} carries no application manifest")
    root = ET.fromstring(manifest)
    ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
          "c": "urn:schemas-microsoft-com:compatibility.v1",
          "ws5": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
          "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}

    def one(xpath):
        found = root.findall(xpath, ns)
        check(len(found) == 1, f"the manifest has {len(found)} {xpath}, not one")
        return found[0]

    check(root.tag == "{urn:schemas-microsoft-com:asm.v1}assembly", f"manifest root {root.tag}")
    level = one("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel")
    check(level.get("level") == "asInvoker" and level.get("uiAccess") in (None, "false"),
          f"requestedExecutionLevel {level.attrib}")
    os_ids = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS", ns)}
    check("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in os_ids,
          f"supportedOS lacks Windows 10/11: {os_ids}")
    settings = "v3:application/v3:windowsSettings/"
    check(one(settings + "ws16:longPathAware").text.strip() == "true", "longPathAware is not true")
    check(one(settings + "ws16:dpiAwareness").text.strip() == "PerMonitorV2",
          "dpiAwareness is not PerMonitorV2")
    dpi_aware = root.findall(settings + "ws5:dpiAware", ns)
    check(all(e.text.strip().lower() in ("true/pm", "per monitor") for e in dpi_aware),
          "dpiAware (the older setting) is not per monitor")
    controls = [e for e in root.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity",
                                        ns)
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    check(len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
          and controls[0].get("publicKeyToken") == "6595b64144ccf1df",
          f"no dependency on the common controls 6: {[c.attrib for c in controls]}")
    print(f"{os.path.basename(path)}: manifest checked")


def case_manifest(work):
    check_manifest(ARGS.app)


def uninstall_silently(folder):
    # The uninstaller copies itself away and returns at once: wait for the folder to go.
    rc = subprocess.run(wine(os.path.join(folder, "uninstall.exe"), "/S"), env=wine_env(),
                        timeout=120).returncode
    check(rc == 0, f"the silent uninstall exited with {rc}")
    wait_until(lambda: not os.path.exists(folder), 60, "the uninstaller to remove the folder")


def windows_args(*args):
    """Arguments Wine passes on as one Windows command line, joined by single spaces and never
    quoted: NSIS reads /D= and _?= only unquoted, and to the end of the line."""
    return [part for a in args for part in str(a).split(" ")]


def unix_path(windows_path):
    check(windows_path[1:3] == ":\\", f"not a drive path: {windows_path}")
    return os.path.join(os.environ["WINEPREFIX"], "drive_" + windows_path[0].lower(),
                        *windows_path[3:].split("\\"))


def install_silently(folder=None):
    args = ["/S"] + ([f"/D={folder}"] if folder else [])
    return subprocess.run(wine(ARGS.setup, *windows_args(*args)), env=wine_env(),
                          timeout=120).returncode


def uninstall_in_place(work, folder):
    """The silent uninstaller's own exit code: `uninstall.exe /S` hands over to a copy of itself
    and returns at once, so, as NSIS documents, a copy is run with _?=<folder>."""
    copy = os.path.join(work, "uninstall-copy.exe")
    shutil.copy(os.path.join(unix_path(folder), "uninstall.exe"), copy)
    return subprocess.run(wine(copy, *windows_args("/S", f"_?={folder}")), env=wine_env(),
                          timeout=120).returncode


def installed_files(folder):
    """Every file under the folder, with its size and modification time."""
    root = unix_path(folder)
    out = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            st = os.stat(os.path.join(dirpath, name))
            out[os.path.relpath(os.path.join(dirpath, name), root)] = (st.st_size, st.st_mtime_ns)
    return out


def lnk_fields(path):
    """The target and working folder of a shell link (.lnk)."""
    with open(path, "rb") as f:
        data = f.read()
    check(int.from_bytes(data[0:4], "little") == 0x4C, f"{path} is not a shell link")
    flags = int.from_bytes(data[20:24], "little")
    pos = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        pos += 2 + int.from_bytes(data[pos:pos + 2], "little")
    target = None
    if flags & 0x2:  # HasLinkInfo: LocalBasePath, ANSI or (LocalBasePathOffsetUnicode) UTF-16
        info = pos
        header = int.from_bytes(data[info + 4:info + 8], "little")
        if header >= 0x24:
            at = info + int.from_bytes(data[info + 28:info + 32], "little")
            target = data[at:data.index(b"\0\0", at) + 1].decode("utf-16-le").rstrip("\0")
        else:
            at = info + int.from_bytes(data[info + 16:info + 20], "little")
            target = data[at:data.index(b"\0", at)].decode("mbcs" if os.name == "nt" else "cp1252")
        pos += int.from_bytes(data[info:info + 4], "little")
    unicode = bool(flags & 0x80)
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative_path"), (0x10, "working_dir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = int.from_bytes(data[pos:pos + 2], "little")
            size = count * (2 if unicode else 1)
            raw = data[pos + 2:pos + 2 + size]
            strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            pos += 2 + size
    return target, strings.get("working_dir")


def check_start_menu_link(link, folder):
    """The menu entry starts the installed program in the profile of whoever starts it, not in
    the install folder, where a user cannot write."""
    check(os.path.exists(link), "no Start menu entry")
    target, working_dir = lnk_fields(link)
    check(target is None or target.lower() == f"{folder}\\vantorix-ostrelo.exe".lower(),
          f"the Start menu entry starts {target!r}")
    check(working_dir is not None and working_dir.upper() == "%USERPROFILE%",
          f"the Start menu entry starts in {working_dir!r}, not in the user's profile")


def start_installed(work, folder):
    app = App(work, program=f"{folder}\\vantorix-ostrelo.exe")
    wait_until(app.shown, 60, "the installed program's main window")
    return app


def close_app(app):
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")
    wait_until(lambda: not app.alive(), 20, "the installed program to exit")
    check(app.proc.returncode == 0, f"the installed program exited with {app.proc.returncode}")


def case_installer(work):
    """The installer, silent (/S): the program lands in Program Files with a Start menu entry and
    an uninstaller in "Apps & features"; the installed program starts and shows its window; the
    silent uninstaller removes every file, the entry and the registration."""
    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    folder = os.path.join(drive_c, "Program Files", "Vantorix Ostrelo Pro")
    link = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                        "Vantorix Ostrelo Pro.lnk")
    if os.path.exists(os.path.join(folder, "uninstall.exe")):
        uninstall_silently(folder)  # left by an earlier run in the same prefix
    check(not os.path.exists(folder), f"{folder} exists before the install")
    rc = subprocess.run(wine(ARGS.setup, "/S"), env=wine_env(), timeout=120).returncode
    check(rc == 0, f"the silent install exited with {rc}")
    for name in ("vantorix-ostrelo.exe", "Qt6Core.dll", "platforms/qwindows.dll", "robo.ico",
                 "uninstall.exe"):
        check(os.path.exists(os.path.join(folder, name)), f"the install lacks {name}")
    check_program_file(os.path.join(folder, "vantorix-ostrelo.exe"))
    check_manifest(os.path.join(folder, "vantorix-ostrelo.exe"))
    check_start_menu_link(link, r"C:\Program Files\Vantorix Ostrelo Pro")
    check(registry_value("DisplayName") == "Vantorix Ostrelo Pro",
          f"Apps & features entry: {registry_value('DisplayName')!r}")
    uninstall = registry_value("UninstallString")
    check(uninstall and "uninstall.exe" in uninstall, f"UninstallString {uninstall!r}")

    app = App(work, program=r"C:\Program Files\Vantorix Ostrelo Pro\vantorix-ostrelo.exe")
    wait_until(app.shown, 60, "the installed program's main window")
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")
    wait_until(lambda: not app.alive(), 20, "the installed program to exit")
    check(app.proc.returncode == 0, f"the installed program exited with {app.proc.returncode}")

    uninstall_silently(folder)
    check(not os.path.exists(link), "the Start menu entry is left behind")
    check(registry_value("DisplayName") is None, "the Apps & features entry is left behind")


START_MENU_LINK = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vantorix Ostrelo Pro.lnk"


def case_installer_running(work):
    """With the installed program running, a silent uninstall and a silent upgrade are refused
    with a non-zero exit code and change nothing; once it is closed both go through. In Program
    Files and in a folder with non-ASCII letters."""
    link = unix_path(START_MENU_LINK)
    for folder in (r"C:\Program Files\Vantorix Ostrelo Pro", r"C:\Programas\Automação ção"):
        print(f"--- {folder}")
        for old in (r"C:\Program Files\Vantorix Ostrelo Pro", folder):
            if os.path.exists(unix_path(old + r"\uninstall.exe")):
                uninstall_in_place(work, old)  # left by an earlier run in the same prefix
        rc = install_silently(None if "Program Files" in folder else folder)
        check(rc == 0, f"the silent install into {folder} exited with {rc}")
        check(os.path.exists(unix_path(folder + r"\vantorix-ostrelo.exe")),
              f"nothing installed in {folder}")
        check(registry_value("InstallLocation") == folder,
              f"InstallLocation {registry_value('InstallLocation')!r}, not {folder!r}")
        check_start_menu_link(link, folder)
        before = installed_files(folder)

        app = start_installed(work, folder)
        rc = uninstall_in_place(work, folder)
        check(rc != 0, "the silent uninstall went on with the program running (exit 0)")
        check(installed_files(folder) == before,
              f"the refused uninstall changed files: {sorted(set(before) ^ set(installed_files(folder)))}")
        check(os.path.exists(link), "the refused uninstall removed the Start menu entry")
        check(registry_value("DisplayName") == "Vantorix Ostrelo Pro",
              "the refused uninstall removed the Apps & features entry")
        rc = install_silently(None if "Program Files" in folder else folder)
        check(rc != 0, "the silent upgrade went on with the program running (exit 0)")
        check(installed_files(folder) == before, "the refused upgrade changed files")
        check(app.alive(), "the program ended during the refused uninstall and upgrade")
        close_app(app)

        rc = install_silently(None if "Program Files" in folder else folder)
        check(rc == 0, f"the upgrade with the program closed exited with {rc}")
        rc = uninstall_in_place(work, folder)
        check(rc == 0, f"the uninstall with the program closed exited with {rc}")
        left = installed_files(folder)
        check(not left, f"the uninstall left {sorted(left)}")
        check(not os.path.exists(link), "the Start menu entry is left behind")
        check(registry_value("DisplayName") is None, "the Apps & features entry is left behind")


def case_installer_in_use(work):
    """A file the uninstaller owns that it cannot remove (another program holds the DLLs, under a
    name the running-program check does not know): it reports the failure with a non-zero exit
    code and keeps the menu entry, the registration and itself."""
    folder = r"C:\Program Files\Vantorix Ostrelo Pro"
    if os.path.exists(unix_path(folder + r"\uninstall.exe")):
        uninstall_in_place(work, folder)
    check(install_silently() == 0, "the silent install failed")
    other = unix_path(folder + r"\outro.exe")
    shutil.copy(unix_path(folder + r"\vantorix-ostrelo.exe"), other)
    app = App(work, program=f"{folder}\\outro.exe")
    wait_until(app.shown, 60, "the copy's main window")
    rc = uninstall_in_place(work, folder)
    check(rc != 0, "the uninstall reported success with Qt6Core.dll left in use")
    check(os.path.exists(unix_path(folder + r"\Qt6Core.dll")), "Qt6Core.dll is gone")
    check(os.path.exists(unix_path(folder + r"\uninstall.exe")), "the uninstaller removed itself")
    check(os.path.exists(unix_path(START_MENU_LINK)), "the Start menu entry was removed")
    check(registry_value("DisplayName") == "Vantorix Ostrelo Pro",
          "the Apps & features entry was removed")
    close_app(app)
    os.remove(other)
    check(uninstall_in_place(work, folder) == 0, "the second uninstall failed")
    check(not installed_files(folder), "the second uninstall left files")


def windows_processes():
    """(name, pid, parent pid) of every Windows process in the prefix, from Wine's wmic."""
    out = subprocess.run(wine("wmic", "process", "get", "name,processid,parentprocessid"),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=wine_env(),
                         timeout=60).stdout
    text = out.decode("utf-16" if out[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8", "replace")
    lines = [line.split() for line in text.splitlines() if line.strip()]
    header = [h.lower() for h in lines[0]]
    rows = []
    for cells in lines[1:]:
        row = dict(zip(header, cells))
        rows.append((row["name"], int(row["processid"]), int(row["parentprocessid"])))
    return rows


def case_installer_finish(work):
    """The interactive installer: Next, Install, then Concluir with "Executar" ticked starts the
    program, and not as a child of the installer (which runs elevated on Windows): Explorer
    starts it, with the rights of the signed-in user."""
    folder = r"C:\Program Files\Vantorix Ostrelo Pro"
    if os.path.exists(unix_path(folder + r"\uninstall.exe")):
        uninstall_in_place(work, folder)
    setup = subprocess.Popen(wine(ARGS.setup), env=wine_env())
    RUNNING.append(setup)
    title = "Instalação do Vantorix Ostrelo Pro 3.0"
    window = wait_until(lambda: next((w for w in x_windows(title) if x_state(w)[0]), None), 60,
                        "the installer's window")
    setup_name = os.path.basename(ARGS.setup).lower()
    setup_pid = wait_until(lambda: next((pid for name, pid, _ in windows_processes()
                                         if name.lower() == setup_name), None), 30,
                           "the installer in the process list")
    xdo("windowactivate", "--sync", window)
    xdo("key", "Return")  # the welcome page's Próximo
    time.sleep(1.0)
    xdo("windowactivate", "--sync", window)
    xdo("key", "Return")  # the folder page's Instalar
    wait_until(lambda: os.path.exists(unix_path(START_MENU_LINK)), 60, "the files to be installed")
    time.sleep(2.0)  # the finish page follows on its own
    xdo("windowactivate", "--sync", window)
    xdo("key", "Return")  # Concluir, "Executar" ticked
    wait_until(lambda: setup.poll() is not None, 30, "the installer to close")
    check(setup.returncode == 0, f"the installer exited with {setup.returncode}")
    main = wait_until(lambda: x_windows(MAIN_TITLE), 60, "the program started by the finish page")
    program = [(pid, parent) for name, pid, parent in windows_processes()
               if name.lower() == "vantorix-ostrelo.exe"]
    check(len(program) == 1, f"{len(program)} copies of the program run")
    check(program[0][1] != setup_pid,
          f"the program was started by the installer itself (parent {setup_pid})")
    xdo("windowactivate", "--sync", main[0])
    xdo("key", "alt+F4")
    wait_until(lambda: not x_windows(MAIN_TITLE), 20, "the program to exit")
    check(uninstall_in_place(work, folder) == 0, "the uninstall failed")


def titled(title):
    """The X windows whose title is this one, give or take the trailing space NSIS's wizard
    caption has."""
    out = run("xdotool", "search", "--name", f"^{re.escape(title)} ?$", check_rc=False)
    return [int(w) for w in out.split()]


def shown_window(title, timeout, what):
    return wait_until(lambda: next((w for w in titled(title) if x_state(w)[0]), None), timeout,
                      what)


def case_installer_box(work):
    """Interactive, with the program running: the installer and the uninstaller show their
    Retry/Cancel box; Cancel leaves with exit code 2 and nothing changed; closing the program and
    Retry lets the uninstall go on to the end."""
    folder = r"C:\Program Files\Vantorix Ostrelo Pro"
    if os.path.exists(unix_path(folder + r"\uninstall.exe")):
        uninstall_in_place(work, folder)
    check(install_silently() == 0, "the silent install failed")
    before = installed_files(folder)
    app = start_installed(work, folder)

    setup = subprocess.Popen(wine(ARGS.setup), env=wine_env())
    RUNNING.append(setup)
    box = shown_window("Instalação do Vantorix Ostrelo Pro 3.0", 60, "the installer's box")
    xdo("windowactivate", "--sync", box)
    xdo("key", "Escape")  # Cancelar
    wait_until(lambda: setup.poll() is not None, 30, "the installer to leave after Cancelar")
    check(setup.returncode == 2, f"the cancelled installer exited with {setup.returncode}")
    check(installed_files(folder) == before, "the cancelled installer changed files")

    copy = os.path.join(work, "uninstall-copy.exe")
    shutil.copy(unix_path(folder + r"\uninstall.exe"), copy)
    title = "Desinstalação do Vantorix Ostrelo Pro 3.0"
    for answer in ("Escape", "Return"):  # Cancelar, then Tentar novamente
        uninstaller = subprocess.Popen(wine(copy, *windows_args(f"_?={folder}")), env=wine_env())
        RUNNING.append(uninstaller)
        box = shown_window(title, 60, "the uninstaller's box")
        if answer == "Escape":
            xdo("windowactivate", "--sync", box)
            xdo("key", "Escape")
            wait_until(lambda: uninstaller.poll() is not None, 30, "the uninstaller to leave")
            check(uninstaller.returncode == 2,
                  f"the cancelled uninstaller exited with {uninstaller.returncode}")
            check(installed_files(folder) == before, "the cancelled uninstaller changed files")
            check(registry_value("DisplayName") == "Vantorix Ostrelo Pro",
                  "the cancelled uninstaller removed the registration")
            continue
        close_app(app)
        xdo("windowactivate", "--sync", box)
        xdo("key", "Return")
        # The box closes and the wizard's confirmation page opens under the same title.
        wait_until(lambda: box not in titled(title), 20, "the box to close after Retry")
        page = shown_window(title, 30, "the uninstaller's confirmation page")
        time.sleep(1.0)
        xdo("windowactivate", "--sync", page)
        xdo("key", "Return")  # Desinstalar
        wait_until(lambda: not installed_files(folder), 60, "the uninstall after Retry")
        time.sleep(1.0)
        xdo("windowactivate", "--sync", page)
        xdo("key", "Return")  # Fechar
        wait_until(lambda: uninstaller.poll() is not None, 30, "the uninstaller to close")
        check(uninstaller.returncode == 0, f"the uninstall exited with {uninstaller.returncode}")
        check(registry_value("DisplayName") is None, "the Apps & features entry is left behind")


def window_rect(wid):
    info = run("xwininfo", "-id", wid)
    get = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")


def window_shot(wid, path):
    x, y, w, h = window_rect(wid)
    run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)
    print(f"wrote {path}")


def case_shots(work):
    """Not a test: screenshots of the Windows program under Wine into --out (docs/)."""
    out = ARGS.out or work
    app = App(work)
    wait_until(app.shown, 60, "the main window to be revealed")
    time.sleep(0.5)
    main = app.main_window()
    window_shot(main, os.path.join(out, "windows-main-window.png"))
    # The editor, from the list's add button (the blue one at the card's top right).
    x, y, _, _ = window_rect(main)
    xdo("mousemove", x + 669, y + 120, "click", "1")
    editor = app.dialog("Evento")
    time.sleep(0.5)
    window_shot(editor, os.path.join(out, "windows-editor.png"))
    xdo("windowactivate", "--sync", editor)
    xdo("key", "Escape")
    time.sleep(0.5)
    xdo("windowactivate", "--sync", main)
    xdo("key", "F8")
    wait_until(app.minimised, 10, "the main window to be minimised by F8")
    time.sleep(1.0)
    run("import", "-window", "root", "-crop", "240x80+0+0", "+repage",
        os.path.join(out, "windows-floating-record.png"))


CASES = {"program": case_program, "flood": case_flood, "save_dialog": case_save_dialog,
         "second_copy": case_second_copy, "installer": case_installer,
         "installer_running": case_installer_running, "installer_in_use": case_installer_in_use,
         "installer_finish": case_installer_finish, "installer_box": case_installer_box,
         "manifest": case_manifest, "shots": case_shots, "command_line": case_command_line}


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app")
    parser.add_argument("--probe")
    parser.add_argument("--setup", help="the installer, for the installer case")
    parser.add_argument("--out", help="where the shots case writes its pictures")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("case", choices=sorted(CASES))
    ARGS = parser.parse_args()
    # The program runs in a work folder of its own.
    for name in ("app", "probe", "setup"):
        if getattr(ARGS, name, None):
            setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    for var in ("DISPLAY", "WINEPREFIX"):
        if not os.environ.get(var):
            print(f"FAIL: {var} is not set; run through scripts/test.sh or scripts/test-wine.sh")
            return 1
    for tool in ("xdotool", "xprop", "xwininfo"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh --tests)")
            return 1
    work = tempfile.mkdtemp(prefix="vowine-")
    status = 0
    try:
        CASES[ARGS.case](work)
        print(f"PASS {ARGS.case}")
    except Failure as e:
        print(f"FAIL {ARGS.case}: {e}")
        status = 1
    except Exception:
        traceback.print_exc()
        status = 1
    finally:
        for proc in RUNNING:
            if proc.poll() is None:
                proc.kill()
        if status != 0 or ARGS.keep:
            app_out = os.path.join(work, "app.out")
            if os.path.exists(app_out):
                with open(app_out, errors="replace") as f:
                    print(f"--- program output ---\n{f.read()[-3000:]}")
            print(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
