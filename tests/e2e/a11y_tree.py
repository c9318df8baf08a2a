"""A running program's accessibility tree, read through AT-SPI as a screen reader reads it: shared
by the end-to-end tests and the accessibility checks. The program must run with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the session bus this process uses."""

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_app(name, seconds, pid=None):
    """The program called name on the bus (the one with process pid, when given), once it has a
    window; None when it did not appear within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if (app is not None and app.get_name() == name and app.get_child_count() > 0
                        and (pid is None or app.get_process_id() == pid)):
                    return app
            except Exception:  # a program that left the bus while looking
                continue
        time.sleep(0.5)
    return None


def find_control(node, role, name):
    """The showing control of that role and accessible name below node, or None."""
    try:
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING) and \
                node.get_role() != Atspi.Role.APPLICATION:
            return None
        if node.get_role() == role and node.get_name() == name:
            return node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None and (found := find_control(child, role, name)):
                return found
    except Exception:  # a node that went away while walking
        return None
    return None


def screen_centre(node):
    """The middle of a control, in screen pixels; None while it has no size."""
    box = node.get_extents(Atspi.CoordType.SCREEN)
    if box.width <= 0 or box.height <= 0:
        return None
    return box.x + box.width // 2, box.y + box.height // 2
