#!/usr/bin/env python3
"""End-to-end scenes of the replay guards with the Windows program under Wine (see
wine_e2e_test.py for how it is started and driven). The scene is win_probe's "scene" mode: a
window titled "Cena — ação ✓" with a coloured button, which logs each click and what it hit, and
which the test moves, closes or has open a dialog late while the program replays.

  guard_moved        "Seguir a janela": a click recorded on the button lands on it after the
                     window has moved
  guard_late_dialog  "Esperar a tela": the replay waits for a dialog that opens 2 s later than at
                     recording and clicks its OK; with the option off it clicks the empty spot
  guard_window_gone  the window closed: the replay pauses holding nothing; F9 presses anyway,
                     Esc stops, and a --play run stopped so ends with status 3
  guard_real_input   "Pausar se eu mexer": the replay's own SendInput never pauses it; xdotool's
                     input, which Wine takes for the hardware's, does

Under Wine the program's texts cannot be read through AT-SPI: the pause is told by what the
replay does (nothing more arrives, the window stays minimised), and the message is in the
screenshots the scenes take when VO_SHOTS names a folder.

Usage: wine_guards_test.py --app PROGRAM.exe --probe win_probe.exe CASE
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import wine_e2e_test as w  # noqa: E402
from driver import SceneLog, check, run, wait_until, xdo  # noqa: E402
from wine_e2e_test import App, Probe, RUNNING, check_no_held, open_file, settings, wine, x_state, x_windows  # noqa: E402,E501

SCENE_TITLE = "Cena — ação ✓"
# Right of the main window, as the other probe.
SCENE_GEOMETRY = (1570, 260, 340, 420)
MOVED_TO = (1570, 640)
# Where the scenes leave screenshots of their pauses, when set.
SHOTS = os.environ.get("VO_SHOTS")
HOVER = 0.3  # a person's pause on a control before clicking it
LIMIT = 1.0  # "Esperar no máximo (s)" where the replay must give up


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Scene(SceneLog):
    def __init__(self, workdir, name="scene"):
        super().__init__(os.path.join(workdir, f"{name}.log"),
                         os.path.join(workdir, f"{name}.commands"))
        x, y, width, height = SCENE_GEOMETRY
        # The title goes through the command line: a UTF-8 locale keeps its letters.
        env = dict(w.wine_env(), LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.proc = subprocess.Popen(wine(w.ARGS.probe, "scene", SCENE_TITLE, x, y, width, height,
                                          windows_path(self.log_path),
                                          windows_path(self.commands_path)), env=env)
        RUNNING.append(self.proc)
        self.wait_ready(30)

    def clicks(self, since=0):
        return [(e["ev"], e["on"]) for e in self.events()[since:] if e["ev"] in ("press", "release")]

    def focus(self):
        """A click on the background: under Wine the hot-keys need a Wine window with the focus."""
        mark = self.mark()
        xdo("mousemove", self.x + 300, self.y + 380, "click", "1")
        wait_until(lambda: ("release", "background") in self.clicks(mark), 10,
                   "the scene to take the focus")

    def quit(self):
        self.send("quit")
        wait_until(lambda: self.proc.poll() is not None, 10, "the scene to close")


def person_click(x, y):
    xdo("mousemove", x, y)
    time.sleep(HOVER)
    xdo("click", "1")


def started(work, args=()):
    app = App(work, args=args)
    wait_until(app.shown, 60, "the main window to be revealed")
    return app


def record(app, scene, actions):
    scene.focus()
    xdo("key", "F8")
    wait_until(app.minimised, 10, "the main window to be minimised by F8")
    time.sleep(0.5)
    actions()
    time.sleep(0.3)
    xdo("key", "Escape")
    wait_until(app.shown, 10, "the main window to come back after Esc")


def save_as(app, path):
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "ctrl+shift+s")
    dlg = wait_until(lambda: next((x for x in x_windows("Salvar macro") if x_state(x)[0]), None),
                     15, "the save dialog")
    xdo("windowactivate", "--sync", dlg)
    xdo("key", "ctrl+a")
    xdo("type", "--delay", 20, windows_path(path))
    time.sleep(0.3)
    xdo("key", "Return")
    wait_until(lambda: os.path.exists(path), 15, "the macro to be saved")
    wait_until(app.shown, 10, "the main window after saving")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_scene_members(doc, count):
    presses = [r for r in doc["events"] if r["type"] == "mouse_click" and r["pressed"]]
    check(len(presses) == count, f"{len(presses)} presses recorded, not {count}")
    for r in presses:
        check(list(r) == ["type", "time", "x", "y", "button", "pressed", "screen", "window"],
              f"a press has the members {list(r)}")
    first = presses[0]["window"]
    check(first["title"] == SCENE_TITLE
          and first["class"].lower() == os.path.basename(w.ARGS.probe).lower(),
          f"the first press was over {first['title']!r} ({first['class']!r})")


def replay(app, scene, timeout=30):
    """F9 with the scene focused; returns the scene's log mark from before the replay."""
    scene.focus()
    since = scene.mark()
    xdo("key", "F9")
    wait_until(app.minimised, 10, "the main window to be minimised by F9")
    wait_until(app.shown, timeout, "the main window to come back after the replay")
    return since


def close(app):
    xdo("windowactivate", "--sync", app.main_window())
    xdo("key", "alt+F4")
    wait_until(lambda: not app.alive(), 20, "the program to exit")


def screenshot(name):
    if not SHOTS:
        return
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, name)
    subprocess.run(["import", "-window", "root", path], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)
    print(f"screenshot {path}")


def case_guard_moved(work):
    with settings(follow_window=True):
        app = started(work)
        scene = Scene(work)
        since = []

        def click():
            since.append(scene.mark())
            person_click(*scene.button_centre())
        record(app, scene, click)
        recorded = scene.clicks(since[0])
        check(recorded == [("press", "button"), ("release", "button")],
              f"the recording's click hit {recorded}")
        check_scene_members(save_as(app, os.path.join(work, "botao.json")), 1)
        scene.move(*MOVED_TO)
        start = replay(app, scene)
        got = scene.clicks(start)
        check(got == recorded, f"after the move the replay clicked {got}")
        check_no_held("after the replay")
        close(app)


def case_guard_late_dialog(work):
    path = os.path.join(work, "dialogo.json")
    want = [("press", "button"), ("release", "button"), ("press", "ok"), ("release", "ok")]
    with settings(wait_for_screen=True):
        app = started(work)
        scene = Scene(work)
        scene.send("dialog 0.3")
        since = []

        def clicks():
            since.append(scene.mark())
            person_click(*scene.button_centre())
            person_click(*scene.dialog_ok(since[0]))
            wait_until(lambda: any(e["ev"] == "dialog_closed"
                                   for e in scene.events()[since[0]:]), 5, "OK to close")
        record(app, scene, clicks)
        check(scene.clicks(since[0]) == want, f"the recording's clicks hit {scene.clicks(since[0])}")
        check_scene_members(save_as(app, path), 2)
        scene.send("dialog 2.3")
        begun = time.monotonic()
        start = replay(app, scene)
        print(f"guarded replay with the dialog 2 s late took {time.monotonic() - begun:.2f} s")
        check(scene.clicks(start) == want, f"with the dialog late the replay clicked "
              f"{scene.clicks(start)}")
        check_no_held("after the guarded replay")
        close(app)
    with settings(wait_for_screen=False):
        app = started(work)
        open_file(app, path)
        wait_until(lambda: any(e["ev"] == "dialog_closed" for e in scene.events()[start:]), 5,
                   "the last dialog to be gone")
        start = replay(app, scene)
        got = scene.clicks(start)
        check(got == want[:2] + [("press", "background"), ("release", "background")],
              f"with the option off the replay clicked {got}")
        check_no_held("after the plain replay")
        close(app)


def case_guard_window_gone(work):
    path = os.path.join(work, "some.json")
    failures = []
    with settings(wait_for_screen=True, follow_window=True, screen_wait_limit=LIMIT):
        app = started(work)
        scene = Scene(work)
        record(app, scene, lambda: person_click(*scene.button_centre()))
        check_scene_members(save_as(app, path), 1)
        spot = scene.button_centre()
        scene.quit()
        # A window of Wine's to hold the keyboard focus for the hot-keys; it covers the spot, so
        # the press F9 lets go lands in it.
        keys = Probe(work)
        w.focus_probe(keys)

        def paused_replay(how):
            run("xdotool", "windowactivate", "--sync", keys.wid, check_rc=False)
            xdo("key", "F9")
            wait_until(app.minimised, 10, "the main window to be minimised by F9")
            # The macro lasts 0.2 s: minimised well past the limit, the replay is held.
            time.sleep(LIMIT + 2.0)
            check(app.minimised(), "the replay ended instead of pausing at the missing window")
            check_no_held(f"paused at the missing window ({how})")

        # F9 at the pause: the press goes out.
        paused_replay("F9")
        screenshot("wine-guard-window-gone-bar.png")
        run("xdotool", "windowactivate", "--sync", keys.wid, check_rc=False)
        xdo("key", "F9")
        wait_until(app.shown, 15, "the main window to come back after F9 at the pause")
        check_no_held("after F9 at the pause")
        presses = [e for e in keys.events() if e["ev"] == "button" and e["down"]
                   and abs(e["x"] - spot[0]) <= 2 and abs(e["y"] - spot[1]) <= 2]
        if not presses:
            failures.append("F9 at the pause: no press at the recorded spot")

        # Esc at the pause: nothing pressed.
        mark = keys.mark()
        paused_replay("Esc")
        xdo("key", "Escape")
        wait_until(app.shown, 15, "the main window to come back after Esc at the pause")
        if any(e["ev"] == "button" for e in keys.events()[mark:]):
            failures.append("Esc at the pause: a press went out")
        check_no_held("after Esc at the pause")
        close(app)

        # --play, paused, Esc: status 3.
        play = App(work, args=["--play", windows_path(path)])
        wait_until(play.minimised, 60, "the main window to be minimised by --play")
        time.sleep(LIMIT + 2.0)
        run("xdotool", "windowactivate", "--sync", keys.wid, check_rc=False)
        xdo("key", "Escape")
        wait_until(lambda: not play.alive(), 30, "the --play run to end")
        if play.proc.returncode != 3:
            failures.append(f"--play stopped at the pause ended with {play.proc.returncode}")
    check(not failures, "; ".join(failures))


def case_guard_real_input(work):
    letters = "abcdefghijklmnop"
    failures = []
    with settings(pause_on_input=True):
        app = started(work)
        probe = Probe(work)
        path = os.path.join(work, "letras.json")
        w.write_typing_macro(path, probe, letters, step=0.2)
        open_file(app, path)

        def typed(since):
            return "".join(e["ch"] for e in probe.chars(since))

        # The replay's own click and keys: to the end, no pause.
        start = w.replay_and_wait(app, probe, "the untouched replay")
        wait_until(app.shown, 30, "the untouched replay to end")
        if typed(start) != letters:
            failures.append(f"untouched, the replay typed {typed(start)!r}")

        # The pointer moved with xdotool: the replay pauses until F9.
        start = w.replay_and_wait(app, probe, "the replay the user moves into")
        wait_until(lambda: len(typed(start)) >= 3, 30, "three replayed letters")
        px, py = probe.point(0.5, 0.2)
        for step in range(5):
            xdo("mousemove", px - 100 + 50 * step, py)
            time.sleep(0.05)
        time.sleep(0.5)
        paused_at = len(typed(start))
        time.sleep(1.5)
        screenshot("wine-guard-real-input.png")
        if len(typed(start)) != paused_at or not app.minimised():
            failures.append(f"xdotool's moves did not pause the replay: it typed "
                            f"{typed(start)!r}")
        check_no_held("paused for the user's move")
        run("xdotool", "windowactivate", "--sync", probe.wid, check_rc=False)
        xdo("key", "F9")
        wait_until(app.shown, 30, "the resumed replay to end")
        if typed(start) != letters:
            failures.append(f"paused and resumed, the replay typed {typed(start)!r}")
        close(app)
    check(not failures, "; ".join(failures))


w.CASES.update({
    "guard_moved": case_guard_moved,
    "guard_late_dialog": case_guard_late_dialog,
    "guard_window_gone": case_guard_window_gone,
    "guard_real_input": case_guard_real_input,
})

if __name__ == "__main__":
    sys.exit(w.main())
