"""What the end-to-end drivers share: failures, polling, running commands, xdotool and a private
accessibility bus."""

import base64
import contextlib
import ctypes
import json
import os
import signal
import struct
import subprocess
import time
import zlib


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns a true value; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def run(*cmd, check_rc=True, timeout=30):
    cmd = [str(c) for c in cmd]
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         timeout=timeout)
    if check_rc and out.returncode != 0:
        raise Failure(f"{' '.join(cmd)} failed ({out.returncode}): {out.stderr.strip()}")
    return out.stdout


def json_lines(path):
    """The records of a JSON-lines log written by a probe, up to a line still being written."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    out = []
    for line in lines:
        try:
            out.append(json.loads(line))
        except json.JSONDecodeError:
            break
    return out


def xdo(*args):
    return run("xdotool", *[str(a) for a in args])


@contextlib.contextmanager
def keys_for(text):
    """Gives each character of text that the keymap lacks a spare key code of its own while the
    block runs. xdotool would lend a key code to each such character and take it back at once,
    and a program that reads the keymap when it is told of the change (Wine does) may then read
    it after the loan has ended and type another character."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    for name in ("XDisplayKeycodes", "XSync", "XCloseDisplay", "XFree"):
        getattr(x, name).argtypes = [ctypes.c_void_p] + ([ctypes.POINTER(ctypes.c_int)] * 2
                                                         if name == "XDisplayKeycodes" else
                                                         [ctypes.c_int] if name == "XSync" else [])
    dpy = x.XOpenDisplay(None)
    check(dpy, "no X display for the key codes")
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    table = x.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
    rows = [[table[k * per.value + i] for i in range(per.value)] for k in range(count)]
    x.XFree(table)

    def keysym(ch):
        cp = ord(ch)
        return cp if 0x20 <= cp <= 0x7E or 0xA0 <= cp <= 0xFF else 0x1000000 + cp

    present = {sym for row in rows for sym in row}
    wanted = sorted({keysym(ch) for ch in text} - present)
    spare = [low.value + k for k, row in enumerate(rows) if not any(row)]
    check(len(spare) >= len(wanted), "not enough spare key codes")
    lent = list(zip(spare, wanted))
    for code, sym in lent:
        syms = (ctypes.c_ulong * 2)(sym, sym)
        x.XChangeKeyboardMapping(dpy, code, 2, syms, 1)
    x.XSync(dpy, 0)
    try:
        yield
    finally:
        for code, _ in lent:
            syms = (ctypes.c_ulong * 2)(0, 0)
            x.XChangeKeyboardMapping(dpy, code, 2, syms, 1)
        x.XSync(dpy, 0)
        x.XCloseDisplay(dpy)


class AccessibilityBus:
    """A D-Bus session bus of this run's own with the accessibility bus on it, so that the
    programs started from here can be read through AT-SPI (a11y_tree.py). Its address goes into
    os.environ: this process and the programs it starts use it."""

    def __init__(self):
        out = run("dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1")
        address, pid = out.split()[:2]
        self.daemon_pid = int(pid)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher",
                                          "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", "org.a11y.Bus.GetAddress",
                               check_rc=False).strip(), 10, "the accessibility bus")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self.launcher.terminate()
        try:
            self.launcher.wait(5)
        except subprocess.TimeoutExpired:
            self.launcher.kill()
        try:
            os.kill(self.daemon_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def solid_png(rgb, size=48):
    """Base64 of an 8-bit RGB PNG of one colour, as a press's "screen" member holds a picture."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + bytes(rgb) * size for _ in range(size))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    return base64.b64encode(png).decode("ascii")


class SceneLog:
    """A scene window's log and commands file, whichever platform's probe draws it (the probes'
    "scene" mode): it logs "ready", "place", "dialog_shown" and each click, and reads commands
    appended to its file. A subclass starts the probe, then calls wait_ready()."""

    def __init__(self, log_path, commands_path):
        self.log_path = log_path
        self.commands_path = commands_path

    def wait_ready(self, timeout):
        ready = wait_until(lambda: next((e for e in self.events() if e["ev"] == "ready"), None),
                           timeout, "the scene window to map")
        self.x, self.y = ready["x"], ready["y"]
        self.button = ready["button"]
        return ready

    def events(self):
        return json_lines(self.log_path)

    def mark(self):
        return len(self.events())

    def send(self, command):
        with open(self.commands_path, "a", encoding="utf-8") as f:
            f.write(command + "\n")

    def button_centre(self):
        bx, by, bw, bh = self.button
        return self.x + bx + bw // 2, self.y + by + bh // 2

    def move(self, x, y):
        """Has the window moved; returns when it has."""
        since = self.mark()
        self.send(f"move {x} {y}")
        place = wait_until(lambda: next((e for e in self.events()[since:] if e["ev"] == "place"),
                                        None), 10, "the scene window to move")
        self.x, self.y = place["x"], place["y"]

    def dialog_ok(self, since):
        """The middle of the dialog's OK, once a dialog has opened since the mark."""
        shown = wait_until(lambda: next((e for e in self.events()[since:]
                                         if e["ev"] == "dialog_shown"), None),
                           10, "the scene's dialog to open")
        ox, oy, ow, oh = shown["ok"]
        return shown["x"] + ox + ow // 2, shown["y"] + oy + oh // 2
