#!/usr/bin/env python3
"""Stop latency and replay rate of endless zero-gap replays ("floods"), seen from outside.

Runs the end-to-end flood case several times and sums it up per kind of input and way of
stopping: how long after the stop the last replayed event reached the server (X11, by an
independent XInput 2 watcher) or the target window (Windows program under Wine, by its probe),
how long the main window took to come back, and how many events per second the replay got
through before the stop.

Natively, on a private X server with a window manager:
  scripts/with-xvfb.sh python3 bench/program/flood_stop.py --runs 3 -- \\
      --app build/ci/src/app/vantorix-ostrelo --probe build/ci/tests/e2e/program/vo_e2e_probe
The Windows program under Wine (after scripts/test-wine.sh has built it):
  scripts/with-xvfb.sh bash -c 'source scripts/wine-prefix.sh && vo_wine_prefix $(mktemp -d) &&
      python3 bench/program/flood_stop.py --wine --runs 3 -- \\
      --app build/mingw-wine/deploy/vantorix-ostrelo/vantorix-ostrelo.exe \\
      --probe build/mingw-wine/tests/e2e/windows/win_probe.exe'
"""

import argparse
import collections
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests", "e2e")
LINE = re.compile(r"flood (?P<kind>[\w ]+) / (?P<how>\w+): (?P<rest>.*)")
FIGURES = {
    "last event after the stop (ms)": re.compile(r"last replayed event ([\d.]+) ms"),
    "window back (s)": re.compile(r"window back ([\d.]+) s"),
    "events/s before the stop": re.compile(r"([\d.]+) events/s"),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--wine", action="store_true", help="the Windows program under Wine")
    parser.add_argument("args", nargs=argparse.REMAINDER, help="-- --app PROGRAM --probe PROBE")
    opts = parser.parse_args()
    args = [a for a in opts.args if a != "--"]
    script = (os.path.join(TESTS, "windows", "wine_e2e_test.py") if opts.wine
              else os.path.join(TESTS, "program", "e2e_test.py"))
    seen = collections.defaultdict(lambda: collections.defaultdict(list))
    for run in range(opts.runs):
        out = subprocess.run([sys.executable, script, *args, "flood"] if opts.wine
                             else [sys.executable, script, *args, "flood_stop"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if out.returncode != 0:
            print(f"run {run + 1} failed:\n{out.stdout[-3000:]}")
        for line in out.stdout.splitlines():
            m = LINE.match(line)
            if not m:
                continue
            for name, pattern in FIGURES.items():
                if f := pattern.search(m["rest"]):
                    seen[(m["kind"], m["how"])][name].append(float(f.group(1)))
    names = list(FIGURES)
    print(f"{opts.runs} runs; median (max) of each figure")
    print("| flood / stop | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for (kind, how), figures in seen.items():
        cells = []
        for name in names:
            values = figures.get(name)
            cells.append(f"{statistics.median(values):g} ({max(values):g})" if values else "")
        print(f"| {kind} / {how} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
