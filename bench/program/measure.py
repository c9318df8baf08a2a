#!/usr/bin/env python3
"""Whole-program figures, taken from outside as a user would see them.

- start-up: from launching the program to its main window being revealed;
- memory: the program's resident size when idle, and with a 1,000,000-record macro opened;
- replay timing: about 60 s of typing is recorded into a probe window with F8, saved, and
  replayed with F9 into a fresh probe window; each replayed key event's X server time is set
  against the recorded gap (lateness per record, median and p99) and the pass's total drift.

Run on a private X server with a window manager, e.g.
  scripts/with-xvfb.sh python3 bench/program/measure.py --app build/ci/src/app/vantorix-ostrelo \
      --probe build/ci/tests/e2e/program/vo_e2e_probe [--seconds 60]
The X server's times have 1 ms resolution, so the lateness figures are whole milliseconds.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "program"))
import e2e_test as e2e  # noqa: E402


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def settle_rss(pid, seconds=3.0):
    """The resident size once it stops growing."""
    last, stable_since = rss_mib(pid), time.monotonic()
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        time.sleep(0.25)
        now = rss_mib(pid)
        if abs(now - last) > 0.5:
            last, stable_since = now, time.monotonic()
        elif time.monotonic() - stable_since > seconds:
            return now
    return last


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100.0 * (len(s) - 1))))]


def million_record_macro(path, n=1_000_000):
    rnd = random.Random(7)
    events, t = [], 0.0
    for i in range(n):
        t += rnd.uniform(0.001, 0.02)
        r = rnd.random()
        x, y = rnd.randrange(1920), rnd.randrange(1080)
        if r < 0.60:
            events.append({"type": "mouse_move", "time": round(t, 4), "x": x, "y": y})
        elif r < 0.70:
            events.append({"type": "mouse_click", "time": round(t, 4), "x": x, "y": y,
                           "button": "left", "pressed": i % 2 == 0})
        elif r < 0.75:
            events.append({"type": "mouse_scroll", "time": round(t, 4), "x": x, "y": y,
                           "dx": 0, "dy": -1})
        else:
            events.append({"type": "key_press" if i % 2 else "key_release", "time": round(t, 4),
                           "key": rnd.choice("abcdefghij")})
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": events}, f,
                  indent=2, ensure_ascii=False)


def save_recording(app, work):
    """Saves the macro just recorded through "Salvar como…" and returns its events."""
    path = os.path.join(work, "gravado.json")
    app.open_dialog_from("save_as")
    app.choose_file(path)
    e2e.wait_until(lambda: os.path.exists(path), 10, "the macro file")
    app.wait_restored()
    with open(path, encoding="utf-8") as f:
        return json.load(f)["events"]


def key_events(probe):
    return [e for e in probe.events() if e["ev"] in ("key_press", "key_release")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--seconds", type=float, default=60.0, help="length of the recording")
    args = parser.parse_args()
    e2e.ARGS = argparse.Namespace(app=os.path.abspath(args.app), probe=os.path.abspath(args.probe),
                                  keep=False)

    work = tempfile.mkdtemp(prefix="vomeasure-")
    home = os.path.join(work, "home")
    os.mkdir(home)
    status = 1
    try:
        app = e2e.App(work, home)
        app.wait_revealed()
        revealed = time.monotonic() - app.started
        print(f"start-up: main window revealed {revealed:.2f} s after launch "
              f"({revealed - 3.0:+.2f} s beyond the 3.0 s loading popup)")
        print(f"memory idle: {settle_rss(app.proc.pid):.1f} MiB resident")

        # Record about N seconds of typing: xdotool types a key every ~50 ms at --delay 100.
        rec = e2e.Probe(work, "probe-record")
        rec.activate()
        e2e.xdo("key", "F8")
        app.wait_minimised()
        rec.activate()
        rnd = random.Random(3)
        letters = "".join(rnd.choice("abcdefghijklmnopqrstuvwxyz ") for _ in range(int(args.seconds * 20)))
        subprocess.run(["xdotool", "type", "--delay", "100", letters], check=True,
                       timeout=args.seconds * 3 + 30)
        e2e.xdo("key", "Escape")
        app.wait_restored()
        records = save_recording(app, work)
        times = [r["time"] for r in records if r["type"] in ("key_press", "key_release")]
        typed = [e["time"] for e in key_events(rec)][-len(times):]
        rec_err = [abs((times[i] - times[0]) * 1000.0 - (typed[i] - typed[0])) for i in range(len(times))]
        print(f"recording: {len(times)} key records; recorded times against the X server's times "
              f"of the typed keys: median error {statistics.median(rec_err):.1f} ms, "
              f"max {max(rec_err):.1f} ms")

        replay = e2e.Probe(work, "probe-replay")
        replay.activate()
        e2e.xdo("key", "F9")
        e2e.wait_until(lambda: len(key_events(replay)) >= len(times), times[-1] + 30,
                       "the replay to end")
        app.wait_restored(timeout=15)
        seen = [e["time"] for e in key_events(replay)][: len(times)]
        late = [(seen[i] - seen[i - 1]) - (times[i] - times[i - 1]) * 1000.0
                for i in range(1, len(times))]
        drift = (seen[-1] - seen[0]) - (times[-1] - times[0]) * 1000.0
        if os.environ.get("VO_MEASURE_DUMP"):
            with open(os.environ["VO_MEASURE_DUMP"], "w") as f:
                json.dump({"recorded": times, "typed": typed, "seen": seen}, f)
        print(f"replay of a {times[-1] - times[0]:.1f} s recording ({len(times)} key records), "
              f"seen by an independent window: lateness per record median "
              f"{statistics.median(late):.1f} ms, p99 {percentile(late, 99):.1f} ms, "
              f"max {max(late):.1f} ms; total drift {drift:.1f} ms")
        e2e.check_no_held_input("after the replay")

        big = os.path.join(work, "million.json")
        million_record_macro(big)
        open_started = time.monotonic()
        app.open_dialog_from("open")
        app.choose_file(big)
        app.wait_restored(timeout=60)
        mem = settle_rss(app.proc.pid)
        print(f"memory with a 1,000,000-record macro open: {mem:.1f} MiB resident "
              f"(opened in about {time.monotonic() - open_started:.1f} s through the dialog)")
        status = 0
    except e2e.Failure as e:
        print(f"FAIL: {e}")
    finally:
        e2e.cleanup(work, status, False)
    return status


if __name__ == "__main__":
    # The program's buttons are found by name, through a private accessibility bus.
    with e2e.AccessibilityBus():
        status = main()
    sys.exit(status)
