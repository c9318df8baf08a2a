"""What the end-to-end drivers share: failures, polling, running commands, xdotool and a private
accessibility bus."""

import os
import signal
import subprocess
import time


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


def xdo(*args):
    return run("xdotool", *[str(a) for a in args])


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
