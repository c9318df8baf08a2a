#!/usr/bin/python3
"""Walks the keyboard focus of a running program with Tab and Shift+Tab, as a keyboard-only user
would, and reads each stop through AT-SPI, as a screen reader would.

Usage: tab_order.py PROGRAM_NAME [SECONDS]
In the main window, in the editor that Insert opens, and in the main window again once the editor
has added a row to the list: Tab goes round every stop and back to the first, every stop is a
control with a name that holds a letter, and Shift+Tab goes round the same stops in the opposite
order. Exits 1 when one of these does not hold (2 if the program
never appeared on the accessibility bus).
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from unnamed_controls import app_from_args  # noqa: E402

MAX_STOPS = 60


def focused(node):
    """The focused control below node, as (role, name), or None."""
    try:
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING) and \
                node.get_role() != Atspi.Role.APPLICATION:
            return None
        if states.contains(Atspi.StateType.FOCUSED) and node.get_role() != Atspi.Role.FRAME:
            return node.get_role_name(), node.get_name() or ""
        # A list's current cell says it is focused even while the list is not.
        if node.get_role() in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE):
            return None
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None and (found := focused(child)):
                return found
    except Exception:  # a node that went away while walking
        return None
    return None


def press(key, app):
    subprocess.run(["xdotool", "key", key], check=True)
    time.sleep(0.25)
    return focused(app)


def walk(app, key):
    """The stops met from the current one on, pressing key until the first comes back."""
    first = focused(app)
    stops = [first]
    for _ in range(MAX_STOPS):
        stop = press(key, app)
        if stop == first:
            return stops, True
        stops.append(stop)
    return stops, False


def check_round(app, where):
    problems = []
    forward, closed = walk(app, "Tab")
    if not closed:
        problems.append(f"{where}: Tab did not come back to {forward[0]} in {MAX_STOPS} presses")
    backward, closed_back = walk(app, "shift+Tab")
    if not closed_back:
        problems.append(f"{where}: Shift+Tab did not come back in {MAX_STOPS} presses")
    for stop in forward:
        if stop is None or not any(c.isalpha() for c in stop[1]):
            problems.append(f"{where}: a Tab stop without a name: {stop}")
    if closed and closed_back and backward[1:] != list(reversed(forward[1:])):
        problems.append(f"{where}: Shift+Tab goes {backward}, not back along {forward}")
    if len(forward) < 2:
        problems.append(f"{where}: Tab stays on {forward[0]}")
    print(f"{where}: {len(forward)} stops: " + " → ".join(f"{r} {n!r}" for r, n in
                                                         (s or ('?', '') for s in forward)))
    return problems, forward


def main():
    app = app_from_args()
    if app is None:
        return 2
    time.sleep(1.0)
    problems, empty = check_round(app, "main window")
    # The editor of a new event; Enter in its first field saves it into the list.
    subprocess.run(["xdotool", "key", "Insert"], check=True)
    time.sleep(1.0)
    problems += check_round(app, "editor")[0]
    subprocess.run(["xdotool", "key", "Return"], check=True)
    time.sleep(1.0)
    more, with_row = check_round(app, "main window with a row")
    problems += more
    # A list with rows is one stop, as an empty one is: Tab leaves it.
    if with_row != empty:
        problems.append("the main window's stops differ once the list has a row")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
