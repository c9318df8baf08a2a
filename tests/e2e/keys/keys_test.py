#!/usr/bin/env python3
"""The keyboard end to end, for every layout: one table, one row per case.

Each row types a text and a few shortcuts on the physical keys of one keyboard layout (XTest, the
keycodes the server's keymap gives, Shift and AltGr held as the layout needs, accents made with
dead keys) into a witness window while the program records (F8 ... Esc). Then the layout, the
group or a lock changes as the row says, a fresh witness opens and F9 replays the recording into
it. The witness composes dead keys through the X input method, as ordinary X programs do, and
logs the text it was typed and the other keys it got ("Ctrl+c", "Alt+f", "Return").

A row passes when the replay typed what was typed at recording: the same text and the same
shortcuts. What the recording witness got must also be what the row meant to type, or the row
is in error (the typist, not the program).

KNOWN_FAULT lists the rows the program gets wrong today. They are reported as known faults, not
as passes; a known-fault row that passes fails the run, so the list stays true: take the row
out of KNOWN_FAULT once the program types it right.

Usage: keys_test.py --app PROGRAM --probe PROBE --witness WITNESS [--rows NAME,...] [--keep]
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import traceback
import unicodedata
from dataclasses import dataclass

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
import e2e_test as e2e  # noqa: E402
from e2e_test import App, Failure, check, read_json, run, wait_until, xdo  # noqa: E402
from driver import AccessibilityBus, json_lines  # noqa: E402


@dataclass
class K:
    """Keys the typist presses as written (see vo_keys_witness type), and what the witness
    should get from them: text, a key, or nothing (a lock, a dead key waiting)."""
    keys: str
    text: str = ""
    key: str = ""
    held: bool = False  # a key held down: the server repeats it, so its count may vary a little


@dataclass
class Switch:
    """The layout ("us") or the group ("group 1") changes here, in the middle of the recording;
    what follows is typed by the keys of the new one."""
    to: str


@dataclass
class Row:
    name: str
    record: str  # a layout as "br(abnt2)", or several for a group switch: "br(abnt2),us"
    replay: str  # another layout, or "group N" to switch groups of the record layout
    script: list  # strings and K, with Switch between parts typed on different layouts
    caps: tuple = (False, False)  # Caps Lock at recording, at replay
    num: tuple = (False, False)  # Num Lock at recording, at replay


# What every layout's script ends with: Return and the shortcuts an editor user presses.
TAIL = [K("Return", key="Return"), K("Control_L+a", key="Ctrl+a"),
        K("Control_L+c", key="Ctrl+c"), K("Control_L+Shift_L+z", key="Ctrl+Shift+z"),
        K("Shift_L+Home", key="Shift+Home")]

SCRIPTS = {
    # "/" and "?" on AltGr+Q and AltGr+W, as a user without the extra ABNT2 key types them.
    "br": ["ação, pão, você, à, ü, É ", K("ISO_Level3_Shift+q", text="/"),
           K("ISO_Level3_Shift+w", text="?"), " °", *TAIL],
    "pt": ["ação, pão, você, à, ü, É, ´ ", K("dead_cedilla c", text="ç"), " € @", *TAIL],
    "us(intl)": ["ação, você, à, ü, É, ç ", "€", *TAIL],
    "de": ["Grüße, à, é, ô ", "@€{}", K("Control_L+z", key="Ctrl+z"),
           K("Control_L+y", key="Ctrl+y"), *TAIL],
    "us": ["Hello, World! 42 /?", K("Alt_L+f", key="Alt+f"), *TAIL],
}
# Typed after a switch to US: ";" "'" "[" and "/" are on keys that are ç, a dead tilde, a dead
# acute and ";" on ABNT2, so a recorder still reading the old layout names them wrongly.
SWITCHED = ["ação ", Switch("us"), "say; 'x' [y] /?"]
SWITCHED_GROUP = ["ação ", Switch("group 1"), "say; 'x' [y] /?"]
CAPS_SCRIPT = ["Çé ação É ç", K("Control_L+a", key="Ctrl+a"), K("Control_L+c", key="Ctrl+c")]

ROWS = [
    Row("br same", "br(abnt2)", "br(abnt2)", SCRIPTS["br"]),
    Row("pt same", "pt", "pt", SCRIPTS["pt"]),
    Row("us(intl) same", "us(intl)", "us(intl)", SCRIPTS["us(intl)"]),
    Row("de same", "de", "de", SCRIPTS["de"]),
    Row("us same", "us", "us", SCRIPTS["us"]),
    Row("br -> us", "br(abnt2)", "us", SCRIPTS["br"]),
    Row("pt -> us", "pt", "us", SCRIPTS["pt"]),
    Row("br -> pt", "br(abnt2)", "pt", SCRIPTS["br"]),
    Row("us(intl) -> br", "us(intl)", "br(abnt2)", SCRIPTS["us(intl)"]),
    Row("de -> us", "de", "us", SCRIPTS["de"]),
    # How desktops switch layouts: one keymap with two groups, the group locked to the second.
    Row("br,us group 0 -> 1", "br(abnt2),us", "group 1", SCRIPTS["br"]),
    Row("br caps off -> on", "br(abnt2)", "br(abnt2)", CAPS_SCRIPT, caps=(False, True)),
    Row("br caps on -> off", "br(abnt2)", "br(abnt2)", CAPS_SCRIPT, caps=(True, False)),
    Row("br caps pressed inside", "br(abnt2)", "br(abnt2)",
        ["abc ", K("Caps_Lock"), "DEF", K("Caps_Lock"), " ghi"]),
    Row("num on -> off, keypad digits", "br(abnt2)", "br(abnt2)",
        [K("KP_1 KP_2 KP_3", text="123"), K("KP_Add", text="+"), K("KP_Enter", key="Return")],
        num=(True, False)),
    Row("num off -> on, keypad keys", "br(abnt2)", "br(abnt2)",
        [K("KP_End", key="End"), K("KP_Home", key="Home"), "12"], num=(False, True)),
    Row("media keys", "br(abnt2)", "br(abnt2)",
        ["a", K("XF86AudioPlay", key="XF86AudioPlay"),
         K("XF86AudioRaiseVolume", key="XF86AudioRaiseVolume"),
         K("XF86AudioMute", key="XF86AudioMute"), "b"]),
    Row("key held 2 s", "br(abnt2)", "br(abnt2)", ["ab", K("k@2.0", text="k", held=True), "cd"]),
    # The layout or the group changes between two parts of one recording.
    Row("inside br -> us replay us", "br(abnt2)", "us", SWITCHED),
    Row("inside br -> us replay br", "br(abnt2)", "br(abnt2)", SWITCHED),
    Row("inside br+us group 0 -> 1 replay 1", "br(abnt2),us", "group 1", SWITCHED_GROUP),
    Row("inside br+us group 0 -> 1 replay 0", "br(abnt2),us", "group 0", SWITCHED_GROUP),
    # Right Alt on a US keyboard is Alt: replayed where it is AltGr, it must stay Alt.
    Row("us right alt -> br", "us", "br(abnt2)",
        [K("Alt_R+f", key="Alt+f"), K("Alt_R+d", key="Alt+d")]),
]

# The rows the program types wrong today (see the module's comment).
KNOWN_FAULT = set()

WITNESS_GEOMETRY = "520x380+1000+360"
HOT_KEYS = {"F8", "F9", "F10", "Escape"}
DEAD = {"\u0301": "dead_acute", "\u0300": "dead_grave", "\u0303": "dead_tilde",
        "\u0302": "dead_circumflex", "\u0308": "dead_diaeresis", "\u0327": "dead_cedilla"}
# Accents on their own: the dead key twice (dead key and Space gives an apostrophe for the acute).
SPACING = {"´": "\u0301", "`": "\u0300", "~": "\u0303", "^": "\u0302", "¨": "\u0308"}

ARGS = None


def witness(*args, timeout=60):
    return run(ARGS.witness, *args, timeout=timeout)


def set_layout(names):
    """setxkbmap for "br(abnt2)", "us", "br(abnt2),us"; group 0 is in force afterwards."""
    layouts, variants = [], []
    for part in names.split(","):
        m = re.fullmatch(r"([a-z]+)(?:\(([a-z0-9_]+)\))?", part)
        check(m is not None, f"bad layout {part!r}")
        layouts.append(m.group(1))
        variants.append(m.group(2) or "")
    run("setxkbmap", "-layout", ",".join(layouts), "-variant", ",".join(variants))
    # The server keeps a locked group across a new keymap when the new one has as many groups.
    witness("group", "0")


def layout_now():
    """The layout in force, as setxkbmap arguments that put it back."""
    query = dict(line.split(":", 1) for line in run("setxkbmap", "-query").splitlines()
                 if ":" in line)
    args = []
    for name in ("model", "layout", "variant"):
        if name in query:
            args += [f"-{name}", query[name].strip()]
    return args


def keymap():
    return json.loads(witness("keymap"))


def set_locks(caps, num):
    """Presses Caps Lock and Num Lock, as a user does, until they are as asked."""
    state = keymap()
    taps = ([] if state["caps"] == caps else ["Caps_Lock"]) + \
           ([] if state["num"] == num else ["Num_Lock"])
    if taps:
        witness("type", *taps)
    state = keymap()
    check((state["caps"], state["num"]) == (caps, num),
          f"locks are caps {state['caps']} num {state['num']}, wanted caps {caps} num {num}")


def keys_for(c, km):
    """The keys a user of this layout presses for one character: its own key when it has one
    without AltGr, else a dead key and the letter, else its AltGr level."""
    chars, keys = km["chars"], km["keys"]
    direct = chars.get(c)
    if direct and "AltGr" not in keys[direct]:
        return [direct]
    if c in SPACING and DEAD[SPACING[c]] in keys:
        return [DEAD[SPACING[c]]] * 2
    nfd = unicodedata.normalize("NFD", c)
    if len(nfd) == 2 and DEAD.get(nfd[1]) in keys and nfd[0] in chars:
        return [DEAD[nfd[1]]] + keys_for(nfd[0], km)
    check(direct is not None, f"the layout cannot type {c!r}")
    return [direct]


def parts(script):
    """A script cut at its switches: [(None, items), (Switch, items), ...]."""
    out = [(None, [])]
    for item in script:
        if isinstance(item, Switch):
            out.append((item, []))
        else:
            out[-1][1].append(item)
    return out


def switch_to(to):
    if to.startswith("group "):
        witness("group", to.split()[1])
    else:
        set_layout(to)


def plan(script, km):
    """The typist's keys and the witness's expected stream for a script without switches."""
    tokens, expected = [], []
    for item in script:
        if isinstance(item, str):
            for c in item:
                tokens += keys_for(c, km)
                expected.append(("text", c))
        else:
            tokens += item.keys.split()
            if item.text:
                expected.append(("text", item.text))
            if item.key:
                expected.append(("key", item.key))
    return tokens, merge(expected)


def merge(stream):
    out = []
    for kind, value in stream:
        if kind == "text" and out and out[-1][0] == "text":
            out[-1] = ("text", out[-1][1] + value)
        else:
            out.append((kind, value))
    return out


def shown(stream):
    """A stream as a user would read it: text quoted, keys bare."""
    return " ".join(repr(v) if k == "text" else v for k, v in stream) or "(nothing)"


class Witness:
    """The witness window and what it got."""

    def __init__(self, workdir, name):
        self.name = name
        self.log_path = os.path.join(workdir, f"{name}.log")
        self.proc = subprocess.Popen([ARGS.witness, "window", name, WITNESS_GEOMETRY,
                                      self.log_path])
        e2e.RUNNING.append(self)
        ready = wait_until(lambda: next((e for e in self.events() if e["ev"] == "ready"), None),
                           10, f"witness window {name} to map")
        self.window = ready["window"]
        w, h = (int(v) for v in WITNESS_GEOMETRY.split("+")[0].split("x"))
        self.centre = (ready["x"] + w // 2, ready["y"] + h // 2)

    def events(self):
        return json_lines(self.log_path)

    def focused(self):
        evs = [e["ev"] for e in self.events() if e["ev"] in ("focus_in", "focus_out")]
        return bool(evs) and evs[-1] == "focus_in"

    def stream(self):
        out = []
        for e in self.events():
            if e["ev"] == "text":
                out.append(("text", e["text"]))
            elif e["ev"] == "key" and e["key"] not in HOT_KEYS:
                out.append(("key", e["key"]))
        return merge(out)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)


def squash_held(stream, row):
    """A held key's repeats come from the server's auto-repeat, so their number differs a
    little between two holds of the same length: runs of it become one mark, their lengths
    returned beside."""
    held = {item.text for item in row.script if isinstance(item, K) and item.held}
    runs = []
    out = []
    for kind, value in stream:
        if kind == "text":
            for c in held:
                runs += [len(m.group(0)) for m in re.finditer(re.escape(c) + "+", value)]
                value = re.sub(re.escape(c) + "+", f"<{c} held>", value)
        out.append((kind, value))
    return out, runs


def same_typing(got, want, row, repeats=True):
    """The same text and keys; held keys repeated about as often (when `repeats`)."""
    got_s, got_runs = squash_held(got, row)
    want_s, want_runs = squash_held(want, row)
    return got_s == want_s and (not repeats or all(abs(a - b) <= max(3, b // 5)
                                                   for a, b in zip(got_runs, want_runs)))


def recorded_keys(path):
    _, doc = read_json(path)
    return [r["key"] for r in doc["events"] if r["type"] == "key_press"]


def run_row(app, row, work, index):
    """Records the row's typing, changes what the row changes, replays. Returns (what the
    recording witness got, what the replay witness got, the recorded key presses)."""
    set_layout(row.record)
    set_locks(row.caps[0], row.num[0])

    rec = Witness(work, f"record-{index}")
    xdo("key", "F8")
    app.wait_minimised()
    wait_until(app.floating_bar, 5, "the floating bar")
    xdo("mousemove", *rec.centre, "click", 1)
    wait_until(rec.focused, 5, "the witness to take the focus")
    intended = []
    for switch, items in parts(row.script):
        if switch:
            time.sleep(0.3)  # the part before is typed with the old layout, not just sent
            switch_to(switch.to)
        tokens, part_intended = plan(items, keymap())
        intended = merge(intended + part_intended)
        witness("type", *tokens)
    time.sleep(0.3)  # the last release reaches the recorder before Esc stops it
    xdo("key", "Escape")
    app.wait_restored()
    recorded = rec.stream()
    rec.stop()
    check(same_typing(recorded, intended, row, repeats=False),
          f"the typist did not type what the row means: the witness got {shown(recorded)}, "
          f"meant {shown(intended)}")

    switch_to(row.replay)
    set_locks(row.caps[1], row.num[1])
    rep = Witness(work, f"replay-{index}")
    started = time.monotonic()
    xdo("key", "F9")
    app.wait_minimised()
    app.wait_restored(timeout=30)
    replayed = rep.stream()
    rep.stop()
    took = time.monotonic() - started
    e2e.release_everything()

    # The macro saved for the record of what the program made of the typing.
    set_locks(False, False)
    set_layout("us")
    path = os.path.join(work, f"row-{index}.json")
    app.open_dialog_from("save_as")
    app.choose_file(path)
    wait_until(lambda: os.path.exists(path), 10, "the macro file to be written")
    app.wait_restored()
    return recorded, replayed, recorded_keys(path), took


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--witness", required=True)
    parser.add_argument("--rows", help="only these rows (comma-separated names)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    ARGS = parser.parse_args()
    ARGS.app, ARGS.probe, ARGS.witness = (os.path.abspath(p)
                                          for p in (ARGS.app, ARGS.probe, ARGS.witness))
    e2e.ARGS = ARGS  # the shared helpers start the program and query windows through it

    if not os.environ.get("DISPLAY"):
        print("SKIP: no DISPLAY; run through scripts/with-xvfb.sh (private Xvfb + openbox)")
        return 77
    rows = ROWS
    if ARGS.rows:
        wanted = ARGS.rows.split(",")
        rows = [r for r in ROWS if r.name in wanted]
        check(len(rows) == len(wanted), f"unknown rows in {wanted}")
    check(KNOWN_FAULT <= {r.name for r in ROWS}, "KNOWN_FAULT names a row the table lacks")

    work = tempfile.mkdtemp(prefix="vokeys-")
    original_layout = layout_now()
    app = None
    failures, known = [], []
    status = 0
    bus = None
    try:
        bus = AccessibilityBus()  # the program's buttons are found by name
        for index, row in enumerate(rows):
            if app is None or not app.alive():
                home = os.path.join(work, f"home-{index}")
                os.mkdir(home)
                set_layout("us")
                app = App(work, home)
                app.wait_revealed()
            try:
                recorded, replayed, keys, took = run_row(app, row, work, index)
            except Failure as e:
                failures.append(row.name)
                print(f"ERROR  {row.name}: {e}")
                e2e.release_everything()
                app.kill()
                continue
            ok = same_typing(replayed, recorded, row)
            if ok and row.name not in KNOWN_FAULT:
                verdict = "ok"
            elif not ok and row.name in KNOWN_FAULT:
                verdict = "known fault"
                known.append(row.name)
            elif ok:
                verdict = "FIXED (take it out of KNOWN_FAULT)"
                failures.append(row.name)
            else:
                verdict = "FAIL"
                failures.append(row.name)
            print(f"{verdict:<11} {row.name}  [{row.record} -> {row.replay}, caps {row.caps}, "
                  f"num {row.num}; replay {took:.1f} s]\n"
                  f"    typed:    {shown(recorded)}\n"
                  f"    replayed: {shown(replayed)}\n"
                  f"    recorded: {' '.join(k if k.strip() == k and k else repr(k) for k in keys)}",
                  flush=True)
        print(f"{len(rows)} rows: {len(rows) - len(failures) - len(known)} ok, "
              f"{len(known)} known faults, {len(failures)} failing: {failures}")
        status = 1 if failures else 0
    except Failure as e:
        print(f"FAIL: {e}")
        status = 1
    except Exception:
        traceback.print_exc()
        status = 1
    finally:
        try:
            set_locks(False, False)
            run("setxkbmap", *original_layout)
        except Exception:  # the display may be gone
            pass
        e2e.cleanup(work, status, ARGS.keep)
        if bus:
            bus.stop()
    return status


if __name__ == "__main__":
    sys.exit(main())
