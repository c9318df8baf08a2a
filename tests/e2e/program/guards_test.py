#!/usr/bin/env python3
"""End-to-end scenes of the replay guards, with the real program on the test's X display (see
e2e_test.py for how it is started and driven). The scene is the probe's "scene" mode: a window
titled "Cena — ação ✓" with a coloured button, which logs each click and what it hit, and which
the test moves, repaints, closes or has open a dialog late while the program replays.

  guard_moved        "Seguir a janela": a click recorded on the button lands on it after the
                     window has moved
  guard_late_dialog  "Esperar a tela": the replay waits for a dialog that opens 2 s later than at
                     recording and clicks its OK; with the option off it clicks the empty spot
  guard_window_gone  the window closed: the replay pauses with the message on the status line
                     and the floating bar, holding nothing; F9 presses anyway, Esc stops, and a
                     --play run stopped so ends with status 3
  guard_real_input   "Pausar se eu mexer": xdotool's input (XTEST, like the replay's own) never
                     pauses; the pointer moved through a nested Xephyr (its own devices) does

Usage: guards_test.py --app PROGRAM --probe PROBE CASE
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import e2e_test as e2e  # noqa: E402
from driver import Failure, SceneLog, check, run, wait_until, xdo  # noqa: E402
from e2e_test import App, Probe, RUNNING, Watch, check_no_held_input, read_json  # noqa: E402

SCENE_TITLE = "Cena — ação ✓"
SCENE_CLASS = "VoScene"
SCENE_GEOMETRY = "520x380+900+300"
# Where the scenes leave screenshots of their pauses, when set.
SHOTS = os.environ.get("VO_SHOTS")
HOVER = 0.3  # a person's pause on a control before clicking it


def screen_message(event):
    return f"A tela não corresponde à gravação (evento {event}) — F9 continua, Esc para"


MOTION_MESSAGE = "Pausado: você mexeu o mouse — F9 continua, Esc para"


class Scene(SceneLog):
    """The scene window, its log and its commands file."""

    def __init__(self, workdir, name="scene", geometry=SCENE_GEOMETRY):
        super().__init__(os.path.join(workdir, f"{name}.log"),
                         os.path.join(workdir, f"{name}.commands"))
        self.proc = subprocess.Popen([e2e.ARGS.probe, "scene", SCENE_TITLE, geometry,
                                      self.log_path, self.commands_path])
        RUNNING.append(self)
        self.window = self.wait_ready(10)["window"]

    def clicks(self, since=0):
        """(press or release, what it hit, window-relative x, y) for each click since a mark."""
        return [(e["ev"], e["on"], e["x"], e["y"]) for e in self.events()[since:]
                if e["ev"] in ("press", "release")]

    def stop(self):
        if self.proc.poll() is None:
            self.send("quit")
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def person_click(x, y):
    xdo("mousemove", x, y)
    time.sleep(HOVER)
    xdo("click", 1)


def write_settings(home, **options):
    with open(os.path.join(home, e2e.SETTINGS_NAME), "w", encoding="utf-8") as f:
        json.dump(options, f)


def start(work, **options):
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    write_settings(home, **options)
    app = App(work, home)
    app.wait_revealed()
    return app


def record(app, actions):
    xdo("key", "F8")
    app.wait_minimised()
    wait_until(app.floating_bar, 5, "the floating bar")
    time.sleep(HOVER)
    actions()
    time.sleep(0.3)  # the last release reaches the recorder before Esc stops it
    xdo("key", "Escape")
    app.wait_restored()


def save_as(app, path):
    app.open_dialog_from("save_as")
    app.choose_file(path)
    wait_until(lambda: os.path.exists(path), 10, "the macro file to be written")
    app.wait_restored()
    return read_json(path)[1]


def presses_of(doc):
    return [(i, r) for i, r in enumerate(doc["events"])
            if r["type"] == "mouse_click" and r["pressed"]]


def check_scene_members(doc, count):
    """Each press holds the picture and the scene window as the file keeps them."""
    presses = presses_of(doc)
    check(len(presses) == count, f"{len(presses)} presses recorded, not {count}")
    for i, r in presses:
        check(list(r) == ["type", "time", "x", "y", "button", "pressed", "screen", "window"],
              f"press {i} has the members {list(r)}")
        check(list(r["window"]) == ["title", "class", "x", "y", "width", "height"],
              f"press {i}'s window has the members {list(r['window'])}")
    first = presses[0][1]["window"]
    check(first["title"] == SCENE_TITLE and first["class"] == SCENE_CLASS,
          f"the first press was over {first['title']!r} ({first['class']!r})")


def replay(app, timeout=30):
    xdo("key", "F9")
    app.wait_minimised()
    app.wait_restored(timeout=timeout)


def labels_named(app, text):
    """For each label reading text, the index of the program's top-level window that holds it
    (whether or not it shows: the main window stays minimised while a replay pauses). Qt gives
    the windows no names on the bus, so they are told apart by their places in the tree."""
    from a11y_tree import Atspi, find_app

    found = []

    def walk(node, top):
        try:
            if node.get_role() == Atspi.Role.LABEL and node.get_name() == text:
                found.append(top)
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    walk(child, top)
        except Exception:  # a node that went away while walking
            pass

    root = find_app(os.path.basename(e2e.ARGS.app), 1, pid=app.proc.pid)
    for i in range(root.get_child_count() if root else 0):
        top = root.get_child_at_index(i)
        if top is not None:
            walk(top, i)
    return found


def wait_message(app, text, timeout):
    """Waits until two windows read text: the main one in its status line, the floating bar."""
    try:
        return wait_until(lambda: len(set(labels_named(app, text))) >= 2, timeout,
                          f"the message {text!r} in two windows", interval=0.2)
    except Failure as e:
        raise Failure(f"{e}; labels with it in the windows {labels_named(app, text)}") from None


def screenshot(name, display=None):
    if not SHOTS:
        return
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, name)
    env = dict(os.environ, **({"DISPLAY": display} if display else {}))
    subprocess.run(["import", "-window", "root", path], env=env, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    print(f"screenshot {path}")


# ---------------------------------------------------------------------------------------------
# Cases


def case_guard_moved(work):
    """A click recorded on the button, with "Seguir a janela" on, lands on the button after the
    window has moved elsewhere: press and release, at the same place in the window."""
    app = start(work, follow_window=True)
    scene = Scene(work)
    since = scene.mark()
    record(app, lambda: person_click(*scene.button_centre()))
    recorded = scene.clicks(since)
    check([c[:2] for c in recorded] == [("press", "button"), ("release", "button")],
          f"the recording's click hit {recorded}")
    doc = save_as(app, os.path.join(work, "botao.json"))
    check_scene_members(doc, 1)

    old = scene.button_centre()
    scene.move(scene.x - 500, scene.y + 250)
    bx, by, bw, bh = scene.button
    check(not (scene.x + bx <= old[0] < scene.x + bx + bw and scene.y + by <= old[1] < scene.y + by + bh),
          "the button still covers the recorded point: the move proves nothing")
    since = scene.mark()
    replay(app)
    got = scene.clicks(since)
    check(got == recorded, f"after the move the replay clicked {got}, recorded {recorded}")
    check_no_held_input("after the replay")


def case_guard_late_dialog(work):
    """Recorded: a click on the button, the dialog it opens, a click on its OK. Replayed with
    the dialog opening 2 s later, "Esperar a tela" waits for it and clicks OK; with the option
    off the replay clicks the empty spot where OK was."""
    app = start(work, wait_for_screen=True)
    scene = Scene(work)
    scene.send("dialog 0.3")
    since = scene.mark()

    def clicks():
        person_click(*scene.button_centre())
        person_click(*scene.dialog_ok(since))
        wait_until(lambda: any(e["ev"] == "dialog_closed" for e in scene.events()[since:]), 5,
                   "OK to close the dialog")
    record(app, clicks)
    recorded = [c[:2] for c in scene.clicks(since)]
    want = [("press", "button"), ("release", "button"), ("press", "ok"), ("release", "ok")]
    check(recorded == want, f"the recording's clicks hit {recorded}")
    path = os.path.join(work, "dialogo.json")
    doc = save_as(app, path)
    check_scene_members(doc, 2)

    scene.send("dialog 2.3")
    since = scene.mark()
    started = time.monotonic()
    replay(app)
    took = time.monotonic() - started
    got = [c[:2] for c in scene.clicks(since)]
    print(f"guarded replay with the dialog 2 s late took {took:.2f} s")
    check(got == want, f"with the dialog late the replay clicked {got}")
    check_no_held_input("after the guarded replay")

    # The same file with the option off: the press goes out on time, onto the background.
    app.request_close()
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")
    app = start(work, wait_for_screen=False)
    e2e.open_macro(app, path)
    wait_until(lambda: any(e["ev"] == "dialog_closed" for e in scene.events()[since:]), 1,
               "the last dialog to be gone")
    since = scene.mark()
    replay(app)
    got = [c[:2] for c in scene.clicks(since)]
    check(got == want[:2] + [("press", "background"), ("release", "background")],
          f"with the option off the replay clicked {got}")
    check_no_held_input("after the plain replay")


def case_guard_window_gone(work):
    """The scene closed after recording, limit 1 s: the replay pauses with the message on the
    status line and the floating bar, holding nothing; F9 presses anyway; in another run Esc
    stops; a --play run stopped with Esc at the pause ends with status 3."""
    app = start(work, wait_for_screen=True, follow_window=True, screen_wait_limit=1.0)
    scene = Scene(work)
    record(app, lambda: person_click(*scene.button_centre()))
    path = os.path.join(work, "some.json")
    doc = save_as(app, path)
    check_scene_members(doc, 1)
    event = presses_of(doc)[0][0] + 1  # the list's row numbers count from 1
    message = screen_message(event)
    scene.stop()
    failures = []

    # F9 at the pause: the press goes out.
    watch = Watch(work, "resume")
    xdo("key", "F9")
    app.wait_minimised()
    paused = time.monotonic()
    wait_message(app, message, 15)
    print(f"paused with the message {time.monotonic() - paused:.2f} s after the window minimised")
    screenshot("guard-window-gone-bar.png")
    check_no_held_input("while paused at the missing window")
    xdo("key", "F9")
    app.wait_restored(timeout=15)
    events = watch.events()
    f9 = [i for i, e in enumerate(events) if e["ev"] == "key_press"
          and e["detail"] == e2e.KEYCODES["F9"]]
    presses = [i for i, e in enumerate(events) if e["ev"] == "button_press" and e["detail"] == 1]
    if len(f9) != 2 or not presses or presses[0] < f9[1]:
        failures.append(f"F9 presses at {f9}, button presses at {presses}: the press did not "
                        "go out after the second F9 alone")
    check_no_held_input("after F9 at the pause")

    # Esc at the pause: nothing pressed; the status line shown with the main window brought up.
    watch = Watch(work, "stop")
    xdo("key", "F9")
    app.wait_minimised()
    wait_message(app, message, 15)
    xdo("windowactivate", "--sync", app.main()["id"])
    time.sleep(0.5)
    screenshot("guard-window-gone-status.png")
    xdo("key", "Escape")
    app.wait_restored(timeout=15)
    presses = [e for e in watch.events() if e["ev"] == "button_press"]
    if presses:
        failures.append(f"Esc at the pause still pressed: {presses}")
    check_no_held_input("after Esc at the pause")
    app.request_close()
    check(app.wait_exit() == 0, f"exit status {app.proc.returncode}")

    # --play, paused, Esc: status 3.
    play = App(work, app.home, ["--play", path])
    play.wait_minimised(timeout=30)
    wait_message(play, message, 15)
    xdo("key", "Escape")
    rc = play.wait_exit(15)
    if rc != 3:
        failures.append(f"--play stopped at the pause ended with {rc}, not 3{play.stderr_tail()}")
    check_no_held_input("after the --play run")
    check(not failures, "; ".join(failures))


def program_labels(app):
    """The texts of the program's labels, to tell what it said instead."""
    from a11y_tree import Atspi, find_app
    root = find_app(os.path.basename(e2e.ARGS.app), 1, pid=app.proc.pid)
    texts = []

    def walk(node):
        try:
            if node.get_role() == Atspi.Role.LABEL and node.get_name():
                texts.append(node.get_name())
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    walk(child)
        except Exception:
            pass
    for i in range(root.get_child_count() if root else 0):
        top = root.get_child_at_index(i)
        if top is not None:
            walk(top)
    return texts


def replay_with_moves(app, probe, move):
    """Replays a typing macro into probe and moves the pointer with move(step) while it types;
    returns what was typed and whether the replay paused (on its own, not by F9)."""
    before = len(e2e.chars_of(probe))
    xdo("key", "F9")
    app.wait_minimised()
    wait_until(lambda: len(e2e.chars_of(probe)) >= before + 3, 15, "the replay to type")
    for step in range(6):
        move(step)
        time.sleep(0.1)
    return before


def case_guard_real_input(work):
    """"Pausar se eu mexer" on. Under plain Xvfb xdotool's moves come from the XTEST device, as
    the replay's own do: the replay types every letter. In a nested Xephyr, the pointer moved on
    the outer display reaches the program through Xephyr's own devices: the replay pauses with
    "Pausado: você mexeu o mouse — F9 continua, Esc para", F9 resumes it."""
    letters = "abcdefghijklmnopqrst"
    failures = []

    app = start(work, pause_on_input=True)
    probe = Probe(work, "probe-xtest")
    path = os.path.join(work, "letras.json")
    e2e.write_macro(path, e2e.typing_macro(probe, letters, step=0.2))
    e2e.open_macro(app, path)
    px, py = probe.point(0.5, 0.5)
    before = replay_with_moves(app, probe,
                               lambda step: xdo("mousemove", px - 150 + 60 * step, py + 100))
    app.wait_restored(timeout=20)
    got = e2e.chars_of(probe)[before:]
    if got != letters:
        failures.append(f"XTEST moves: the replay typed {got!r}, not {letters!r}")
    probe.stop()
    app.request_close()
    app.wait_exit()

    print("ok   XTEST moves did not pause the replay" if not failures else failures[-1])
    outer = os.environ["DISPLAY"]
    nested = Xephyr(work)
    try:
        os.environ["DISPLAY"] = nested.display
        app = start(work, pause_on_input=True)
        probe = Probe(work, "probe-nested", geometry="400x300+500+300")
        e2e.write_macro(path, e2e.typing_macro(probe, letters, step=0.2))
        e2e.open_macro(app, path)
        # Over the middle of the Xephyr window, as the outer display has it.
        ox, oy = nested.origin(outer)

        def outer_move(step):
            run("env", f"DISPLAY={outer}", "xdotool", "mousemove", ox + 100 + 60 * step, oy + 600)
        before = replay_with_moves(app, probe, outer_move)
        try:
            wait_message(app, MOTION_MESSAGE, 10)
            screenshot("guard-real-input-nested.png", display=nested.display)
            paused_at = len(e2e.chars_of(probe))
            time.sleep(1.0)
            if len(e2e.chars_of(probe)) != paused_at:
                failures.append("letters kept coming after the pause for the user's move")
            check_no_held_input("while paused for the user's move")
            xdo("key", "F9")
            app.wait_restored(timeout=20)
            got = e2e.chars_of(probe)[before:]
            if got != letters:
                failures.append(f"paused and resumed, the replay typed {got!r}")
        except Failure as e:
            failures.append(f"Xephyr: {e}; typed {e2e.chars_of(probe)[before:]!r}, the "
                            f"program's labels {program_labels(app)}")
        probe.stop()
        app.kill()
    finally:
        os.environ["DISPLAY"] = outer
        if nested.proc.poll() is not None:
            failures.append(f"Xephyr ended with {nested.proc.returncode}")
        nested.stop()
    check(not failures, "; ".join(failures))


class Xephyr:
    """A nested X server in a window of the test's display, with a window manager of its own.
    Its input comes from its own devices (what it receives as a client), not from XTEST."""

    def __init__(self, work):
        fd_r, fd_w = os.pipe()
        self.proc = subprocess.Popen(["Xephyr", "-displayfd", str(fd_w), "-screen", "1280x800",
                                      "-title", "vo-nested", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(fd_w,), stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(work, "xephyr.err"), "w"))
        os.close(fd_w)
        with os.fdopen(fd_r) as f:
            number = f.readline().strip()
        check(number, "Xephyr did not start")
        self.display = f":{number}"
        self.wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.display),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def origin(self, outer):
        """Where its screen is on the outer display."""
        xdotool = ["env", f"DISPLAY={outer}", "xdotool"]
        wid = wait_until(lambda: run(*xdotool, "search", "--name", "^vo-nested",
                                     check_rc=False).split(), 10, "the Xephyr window")[0]
        out = run(*xdotool, "getwindowgeometry", "--shell", wid)
        geometry = dict(line.split("=", 1) for line in out.split())
        return int(geometry["X"]), int(geometry["Y"])

    def stop(self):
        for proc in (self.wm, self.proc):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


e2e.CASES.update({
    "guard_moved": case_guard_moved,
    "guard_late_dialog": case_guard_late_dialog,
    "guard_window_gone": case_guard_window_gone,
    "guard_real_input": case_guard_real_input,
})

if __name__ == "__main__":
    sys.exit(e2e.main())
