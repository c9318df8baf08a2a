#!/usr/bin/env python3
"""Replay timing of the whole program, seen from outside, against a plain XTest sender.

A reference of key taps is typed through XTest while the program records it (F8 ... Esc), the
recording is saved and replayed with F9 into a listening window; then the same recorded times
are sent again by a plain XTest sender that sleeps to absolute deadlines (the limit a replay can
reach on this machine). Both are timed by that independent window, which reads its X connection
awake and stamps each event on the steady clock as it arrives (the X server's own times, 1 ms
resolution, are reported too). For each: interval error between consecutive key events against
the recorded gaps (median and p99 of its size), and the drift of the whole pass, per record.

Run on a private X server with a window manager, with the listening window on a core of its own:
  taskset -c 8-13 scripts/with-xvfb.sh python3 bench/program/replay_timing.py \\
      --app build/ci/src/app/vantorix-ostrelo --probe build/ci/tests/e2e/program/vo_e2e_probe \\
      --timing build/ci/bench/program/vo_xtest_timing --listener-cpu 14 [--records 300]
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
import measure  # noqa: E402  (this folder)

LETTERS = "abcdefghijklmnopqrstuvwxyz"


class Listener:
    """The listening window and its log."""

    def __init__(self, timing, work, cpu):
        self.log = os.path.join(work, "listener.log")
        cmd = [timing, "window", self.log]
        if cpu is not None:
            cmd = ["taskset", "-c", str(cpu)] + cmd
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().split()
        e2e.check(line and line[0] == "ready", "the listening window did not map")
        self.window = line[1]

    def lines(self):
        with open(self.log, encoding="utf-8") as f:
            return [ln.split() for ln in f.read().splitlines() if ln.count(" ") == 3]

    def activate(self):
        # The program restores its window a second time shortly after a replay, which takes
        # the focus back: the focus must have stayed a moment.
        for _ in range(5):
            e2e.xdo("windowactivate", "--sync", self.window)
            try:
                e2e.wait_until(self.focused, 2, "the listening window to take the focus")
            except e2e.Failure:
                e2e.xdo("windowfocus", "--sync", self.window)
            time.sleep(0.4)
            if self.focused():
                return
        raise e2e.Failure("the listening window does not keep the focus")

    def focused(self):
        f = [l[0] for l in self.lines() if l[0].startswith("focus")]
        return bool(f) and f[-1] == "focus_in"

    def mark(self):
        return len(self.lines())

    def letters_since(self, mark):
        """(press?, letter, server ms, steady ns) of the letter keys logged after the mark."""
        return [(l[0] == "press", l[1], int(l[2]), int(l[3])) for l in self.lines()[mark:]
                if l[0] in ("press", "release") and l[1] in LETTERS]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)


def reference_taps(n, seed):
    """n key events (n / 2 taps) with gaps of 5-70 ms, as (seconds, letter, press?)."""
    rnd = random.Random(seed)
    out, t = [], 0.3
    for _ in range(n // 2):
        letter = rnd.choice(LETTERS)
        out.append((t, letter, True))
        t += rnd.uniform(0.005, 0.07)
        out.append((t, letter, False))
        t += rnd.uniform(0.005, 0.07)
    return out


def send(timing, work, steps):
    script = os.path.join(work, "send.txt")
    with open(script, "w") as f:
        for t, letter, press in steps:
            f.write(f"{t:.6f} {letter} {'press' if press else 'release'}\n")
    subprocess.run([timing, "send", script], check=True, timeout=steps[-1][0] + 30)


def figures(name, recorded, seen):
    """recorded: seconds of each record; seen: the listener's (server ms, steady ns) of each."""
    n = len(recorded)
    lines = []
    for what, at in (("steady-clock stamps", lambda s: s[1] / 1e6),
                     ("X server times (1 ms res.)", lambda s: float(s[0]))):
        err = [(at(seen[i]) - at(seen[i - 1])) - (recorded[i] - recorded[i - 1]) * 1000.0
               for i in range(1, n)]
        size = [abs(e) for e in err]
        drift = (at(seen[-1]) - at(seen[0])) - (recorded[-1] - recorded[0]) * 1000.0
        lines.append(f"  {name:<34} {what:<27} interval error median {statistics.median(size):.3f} ms"
                     f"  p99 {measure.percentile(size, 99):.3f} ms  max {max(size):.3f} ms;"
                     f"  drift {drift:+.1f} ms over {n} records ({drift / (n - 1):+.4f} ms/record)")
    return lines


def check_order(name, steps, seen):
    want = [(press, letter) for _, letter, press in steps]
    got = [(press, letter) for press, letter, _, _ in seen]
    e2e.check(got == want, f"{name}: the window received other keys than recorded")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--timing", required=True, help="vo_xtest_timing")
    parser.add_argument("--records", type=int, default=300)
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--listener-cpu", type=int, default=None,
                        help="core for the listening window, which reads awake")
    args = parser.parse_args()
    e2e.ARGS = argparse.Namespace(app=os.path.abspath(args.app), probe=os.path.abspath(args.probe),
                                  keep=False)
    timing = os.path.abspath(args.timing)

    work = tempfile.mkdtemp(prefix="vo-replay-timing-")
    home = os.path.join(work, "home")
    os.mkdir(home)
    status = 1
    listener = None
    try:
        app = e2e.App(work, home)
        app.wait_revealed()
        listener = Listener(timing, work, args.listener_cpu)

        # Record the reference through XTest.
        taps = reference_taps(args.records, args.seed)
        listener.activate()
        e2e.xdo("key", "F8")
        app.wait_minimised()
        listener.activate()
        mark = listener.mark()
        send(timing, work, taps)
        e2e.wait_until(lambda: len(listener.letters_since(mark)) >= len(taps), 10,
                       "the reference to arrive")
        e2e.xdo("key", "Escape")
        app.wait_restored()
        records = [r for r in measure.save_recording(app, work)
                   if r["type"] in ("key_press", "key_release") and r.get("key") in LETTERS]
        steps = [(r["time"], r["key"], r["type"] == "key_press") for r in records]
        e2e.check([(s[1], s[2]) for s in steps] == [(t[1], t[2]) for t in taps],
                  "the recording differs from the reference typed")
        recorded = [s[0] for s in steps]
        span = recorded[-1] - recorded[0]

        # The program's replay.
        listener.activate()
        mark = listener.mark()
        e2e.xdo("key", "F9")
        e2e.wait_until(lambda: len(listener.letters_since(mark)) >= len(steps),
                       recorded[-1] + 30, "the replay to end")
        app.wait_restored(timeout=15)
        time.sleep(0.5)  # the second restore
        program = listener.letters_since(mark)[: len(steps)]
        check_order("replay", steps, program)
        e2e.check_no_held_input("after the replay")

        # The plain sender, on the recorded times.
        listener.activate()
        mark = listener.mark()
        t0 = recorded[0]
        send(timing, work, [(0.2 + t - t0, letter, press) for t, letter, press in steps])
        e2e.wait_until(lambda: len(listener.letters_since(mark)) >= len(steps), 10,
                       "the plain sender's keys")
        plain = listener.letters_since(mark)[: len(steps)]
        check_order("plain sender", steps, plain)

        print(f"{len(steps)} key records over {span:.1f} s, recorded from an XTest reference "
              f"and replayed, seen by an independent window:")
        for line in figures("program (F9)", recorded, [(s[2], s[3]) for s in program]):
            print(line)
        for line in figures("plain XTest sender (absolute)", recorded,
                            [(s[2], s[3]) for s in plain]):
            print(line)
        if os.environ.get("VO_MEASURE_DUMP"):
            with open(os.environ["VO_MEASURE_DUMP"], "w") as f:
                json.dump({"recorded": recorded, "program": program, "plain": plain}, f)
        status = 0
    except e2e.Failure as e:
        print(f"FAIL: {e}")
    finally:
        if listener:
            listener.stop()
        e2e.cleanup(work, status, False)
    return status


if __name__ == "__main__":
    # The program's buttons are found by name, through a private accessibility bus.
    with e2e.AccessibilityBus():
        status = main()
    sys.exit(status)
