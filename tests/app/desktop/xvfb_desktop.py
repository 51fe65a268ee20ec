"""An X server of its own, a session bus and a scratch home for one test case under Xvfb,
and the runner that reports a case's outcome. Shared by the desktop tests of the program.
"""
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time



def lock_holder(number):
    """The process id in the X server lock of a display, None while there is none."""
    try:
        with open("/tmp/.X%d-lock" % number) as lock:
            return int(lock.read().strip() or 0)
    except (OSError, ValueError):
        return None

def first_client(number):
    """A client of the display's server, once the server answers its connection setup; None
    until then. Held while the case runs, so the server does not reset between the case's own
    clients."""
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        client.settimeout(2)
        client.connect("/tmp/.X11-unix/X%d" % number)
        # Little-endian, protocol 11.0, no authorisation.
        client.sendall(b"l\x00\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00")
        if client.recv(1) == b"\x01":
            return client
    except OSError:
        pass
    client.close()
    return None


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop:
    """An X server, a session bus and a scratch home for one case."""

    def __init__(self, screenshots=None):
        self.root = tempfile.mkdtemp(prefix="lumera-desktop-")
        self.screenshots = screenshots
        self.processes = []
        self.env = dict(os.environ)
        for name in ("home", "config", "data", "cache", "runtime", "tmp"):
            os.makedirs(os.path.join(self.root, name), mode=0o700)
        self.env.update({
            "HOME": os.path.join(self.root, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_DATA_HOME": os.path.join(self.root, "data"),
            "XDG_CACHE_HOME": os.path.join(self.root, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            # A window ended by a signal leaves its scratch folders behind: they go with the case's.
            "TMPDIR": os.path.join(self.root, "tmp"),
            "QT_QPA_PLATFORM": "xcb",
        })
        for name in ("LUMERA_SUPPORT_DIR", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        # The sanitizers watch the probe; leaks of the X and D-Bus libraries are not ours.
        self.env["ASAN_OPTIONS"] = "detect_leaks=0"
        self.x_client = None
        self.display = self.start_x()
        self.env["DISPLAY"] = self.display

    def start_x(self):
        for number in range(90 + os.getpid() % 300, 1000):
            # 99 is where other tools start their own servers.
            if number == 99 or os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 10
            while time.time() < deadline and server.poll() is None:
                # Two cases starting at once can pick one number: the display is ours only
                # when its lock names our server.
                # A server can die while it starts (under load, its keyboard setup): it is ready
                # once it answers a client.
                if os.path.exists("/tmp/.X11-unix/X%d" % number) and lock_holder(number) == server.pid:
                    self.x_client = first_client(number)
                    if self.x_client:
                        self.processes.append(server)
                        return ":%d" % number
                time.sleep(0.05)
            if server.poll() is None:
                server.kill()
                server.wait()
        raise Failure("no free display for Xvfb")

    def start_session_bus(self, accessibility=False):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        if accessibility:
            launcher = "/usr/libexec/at-spi-bus-launcher"
            self.spawn([launcher, "--launch-immediately"])
            self.wait_for(lambda: "org.a11y.Bus" in self.bus_names(), 10, "accessibility bus")
            self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                      "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                      "variant:boolean:true"])

    def start_sound_server(self):
        """A sound server of the case's own with one null sink, since there is no sound card, and
        a recorder on the sink's monitor: self.sound holds (time, peak) for every 10 ms heard."""
        socket = os.path.join(self.root, "runtime", "pulse-native")
        self.spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-n",
                    "--load=module-null-sink sink_name=lumera_test",
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket])
        self.wait_for(lambda: os.path.exists(socket), 15, "the sound server's socket")
        self.env["PULSE_SERVER"] = "unix:" + socket
        self.sound = []
        recorder = subprocess.Popen(["parec", "--device=lumera_test.monitor", "--latency-msec=10", "--rate=22050",
                                     "--channels=1", "--format=s16le", "--raw"],
                                    env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(recorder)

        def listen():
            piece = 441 * 2
            while True:
                data = recorder.stdout.read(piece)
                if not data:
                    return
                samples = memoryview(data).cast("h")
                self.sound.append((time.time(), max((abs(s) for s in samples), default=0)))

        threading.Thread(target=listen, daemon=True).start()
        # An idle null sink wakes only when its long idle period ends: wait for it.
        self.wait_for(lambda: self.sound, 10, "the sound server's monitor")

    def sound_since(self, start):
        """Seconds of sound heard at or after `start`."""
        return sum(0.01 for at, peak in list(self.sound) if at >= start and peak > 64)

    def bus_names(self):
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                                env=self.env, capture_output=True, text=True)
        return result.stdout

    def spawn(self, command, **extra):
        env = dict(self.env)
        env.update(extra.pop("env", {}))
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **extra)
        self.processes.append(process)
        return process

    def run(self, command, stdin=None, **extra):
        env = dict(self.env)
        env.update(extra.pop("env", {}))
        return subprocess.run(command, env=env, input=stdin, capture_output=True, text=True, timeout=60, **extra)

    def key(self, *keys):
        self.run(["xdotool", "key", *keys])

    def wait_for(self, condition, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.1)
        raise Failure("timed out waiting for " + what)

    def window(self, *search, seconds=90, shown_by=None):
        """The last window the search finds; with `shown_by`, a program that ends first fails
        the wait at once, rather than when the time is up."""
        found = []

        def look():
            if shown_by is not None and shown_by.poll() is not None:
                raise Failure("the program ended with code %s before its window showed" % shown_by.returncode)
            result = self.run(["xdotool", "search", *search])
            found[:] = [line for line in result.stdout.split() if line]
            return bool(found)

        self.wait_for(look, seconds, "window " + " ".join(search))
        return found[-1]

    def shot(self, name):
        if self.screenshots:
            os.makedirs(self.screenshots, exist_ok=True)
            self.run(["import", "-window", "root", os.path.join(self.screenshots, name + ".png")])

    def close(self):
        if self.x_client:
            self.x_client.close()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.root, ignore_errors=True)


def alive(process):
    return process.poll() is None


def run_case(name, body, screenshots=None):
    """Runs body(desktop) on a fresh desktop; prints the outcome and gives the exit code."""
    desktop = Desktop(screenshots if screenshots is not None else os.environ.get("LUMERA_SHOTS"))
    try:
        body(desktop)
    except Failure as failure:
        desktop.shot(name + "-failed")
        print("FAILED %s: %s" % (name, failure))
        return 1
    finally:
        desktop.close()
    print("passed " + name)
    return 0
