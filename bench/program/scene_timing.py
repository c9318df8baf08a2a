#!/usr/bin/env python3
"""Does keeping the screen at each press delay what a recording notes down?

Records the same clicks twice into a probe window, once plain and once with "Esperar a tela" on
(a picture and the window kept at each press), and sets each recorded press's time against the
X server's time of that click in the probe: the error per press (median, p99, max), and how much
each press grows the saved file.

Run on a private X server with a window manager, e.g.
  scripts/with-xvfb.sh /usr/bin/python3 bench/program/scene_timing.py \\
      --app build/ci/src/app/vantorix-ostrelo --probe build/ci/tests/e2e/program/vo_e2e_probe
"""

import argparse
import json
import os
import random
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "program"))
import e2e_test as e2e  # noqa: E402
from measure import percentile, save_recording  # noqa: E402


def record_clicks(work, name, pictures, clicks, gap):
    home = os.path.join(work, name)
    os.mkdir(home)
    settings = dict(e2e.DEFAULT_SETTINGS, wait_for_screen=pictures)
    with open(os.path.join(home, e2e.SETTINGS_NAME), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    app = e2e.App(work, home)
    app.wait_revealed()
    probe = e2e.Probe(work, f"probe-{name}")
    probe.activate()
    e2e.xdo("key", "F8")
    app.wait_minimised()
    rnd = random.Random(5)
    for _ in range(clicks):
        x, y = probe.point(rnd.uniform(0.1, 0.9), rnd.uniform(0.1, 0.9))
        e2e.xdo("mousemove", x, y)
        time.sleep(gap)
        e2e.xdo("click", 1)
    e2e.xdo("key", "Escape")
    app.wait_restored()
    path = os.path.join(work, f"{name}.json")
    records = save_recording(app, work)
    os.rename(os.path.join(work, "gravado.json"), path)
    presses = [r for r in records if r["type"] == "mouse_click" and r["pressed"]]
    seen = [e["time"] for e in probe.events() if e["ev"] == "button_press"][-len(presses):]
    err = [abs((presses[i]["time"] - presses[0]["time"]) * 1000.0 - (seen[i] - seen[0]))
           for i in range(len(presses))]
    pictured = sum(1 for r in presses if "screen" in r)
    app.proc.terminate()
    app.proc.wait(10)
    probe.stop()
    return err, os.path.getsize(path), len(presses), pictured


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--clicks", type=int, default=100)
    parser.add_argument("--gap", type=float, default=0.15, help="seconds between move and click")
    args = parser.parse_args()
    e2e.ARGS = argparse.Namespace(app=os.path.abspath(args.app), probe=os.path.abspath(args.probe),
                                  keep=False)
    work = tempfile.mkdtemp(prefix="voscene-")
    status = 1
    try:
        runs = {}
        for name, pictures in (("plain", False), ("pictures", True)):
            runs[name] = record_clicks(work, name, pictures, args.clicks, args.gap)
            err, size, presses, pictured = runs[name]
            print(f"{name}: {presses} presses ({pictured} with a picture); recorded time against "
                  f"the X server's: median {statistics.median(err):.1f} ms, "
                  f"p99 {percentile(err, 99):.1f} ms, max {max(err):.1f} ms; file {size} bytes")
        growth = (runs["pictures"][1] - runs["plain"][1]) / max(1, runs["pictures"][3])
        print(f"file growth per pictured press: {growth:.0f} bytes")
        status = 0 if runs["pictures"][3] == runs["pictures"][2] else 1
    except e2e.Failure as e:
        print(f"FAIL: {e}")
    finally:
        e2e.cleanup(work, status, False)
    return status


if __name__ == "__main__":
    with e2e.AccessibilityBus():
        status = main()
    sys.exit(status)
