#!/usr/bin/python3
"""Lists, through AT-SPI, the controls of a running program that a screen reader cannot name.

Usage: unnamed_controls.py PROGRAM_NAME [SECONDS]
Waits up to SECONDS (default 20) for the program to appear on the accessibility bus, then prints
one line per button, check box, entry, list, combo box or slider whose name is empty or holds no
letter, and exits 1 if it printed any (2 if the program never appeared).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from a11y_tree import Atspi, find_app  # noqa: E402

CONTROLS = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON, Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT,
    Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.LIST, Atspi.Role.TREE,
    Atspi.Role.COMBO_BOX, Atspi.Role.SLIDER, Atspi.Role.SPIN_BUTTON,
}


def walk(node, path, out):
    try:
        role = node.get_role()
        name = node.get_name() or ""
        states = node.get_state_set()
    except Exception:  # a node that went away while walking
        return
    if not states.contains(Atspi.StateType.SHOWING) and role != Atspi.Role.APPLICATION:
        return
    if role in CONTROLS and not any(c.isalpha() for c in name):
        out.append(f"{path}/{node.get_role_name()} {name!r}")
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, f"{path}/{node.get_role_name()}", out)


def app_from_args():
    """The program named on the command line (PROGRAM_NAME [SECONDS]), or None when it did not
    appear on the bus in time."""
    name = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    app = find_app(name, seconds)
    if app is None:
        print(f"{name} did not appear on the accessibility bus", file=sys.stderr)
    return app


def main():
    app = app_from_args()
    if app is None:
        return 2
    unnamed = []
    walk(app, "", unnamed)
    for line in unnamed:
        print(line)
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
