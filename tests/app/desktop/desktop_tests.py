#!/usr/bin/env python3
"""Out-of-process tests of the desktop layers under Xvfb.

Usage: desktop_tests.py PROBE SELECTION_WINDOW CASE [SCREENSHOT_FOLDER]

Each case starts its own X server on a free display, with a fresh HOME and XDG folders,
runs the probe (the application's desktop layers with a logging app model) and drives it
with xdotool, trayer, xterm and a small Qt window, reading what the probe logged.
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_desktop import Failure, alive, check, run_case  # noqa: E402


class Probe:
    """One running probe with its own support folder and settings."""

    def __init__(self, desktop, program, name="probe", settings=None):
        self.desktop = desktop
        self.program = program
        self.log = os.path.join(desktop.root, name + ".log")
        self.env = {"LUMERA_PROBE_LOG": self.log,
                    "XDG_DATA_HOME": os.path.join(desktop.root, name + "-data"),
                    "XDG_CONFIG_HOME": os.path.join(desktop.root, name + "-config")}
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "Lumera")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Lumera Probe.conf"), "w") as file:
            file.write("[General]\nDevShortcuts=true\n")
            for key, value in (settings or {}).items():
                file.write("%s=%s\n" % (key, value))
        self.process = desktop.spawn([program], env=self.env)
        # A sanitizer build on a loaded machine can take long to start.
        self.expect("ready", seconds=45)

    def lines(self):
        try:
            with open(self.log) as file:
                return [line.rstrip("\n") for line in file]
        except FileNotFoundError:
            return []

    def expect(self, line, seconds=15):
        self.desktop.wait_for(lambda: any(l == line or l.startswith(line + " ") for l in self.lines()), seconds,
                              repr(line) + " in the probe log: " + repr(self.lines()[-8:]))
        return [l for l in self.lines() if l == line or l.startswith(line + " ")][-1]

    def count(self, line):
        return sum(1 for l in self.lines() if l == line or l.startswith(line + " "))

    def launch_again(self, arguments, stdin=None, cwd=None):
        return self.desktop.run([self.program, *arguments], stdin=stdin, env=self.env, cwd=cwd)

    def captured(self, seconds=15):
        line = self.expect("captured", seconds)
        return None if line == "captured none" else json.loads(line[len("captured "):])


# The cases.

def shortcuts(desktop, probe_program, window_program):
    probe = Probe(desktop, probe_program)
    check(probe.expect("shortcuts") == "shortcuts Ctrl+Alt+R|Ctrl+Alt+Shift+L", "default labels")
    desktop.key("ctrl+alt+r")
    probe.expect("readSelection")
    # Reading a selection presses its own copy chord; the next chord waits until it has.
    probe.expect("captured")
    desktop.key("ctrl+alt+shift+l")
    probe.expect("resume")
    probe.expect("notice Nothing to resume")
    # A lit NumLock must not swallow the shortcut.
    desktop.key("Num_Lock")
    desktop.key("ctrl+alt+r")
    desktop.wait_for(lambda: probe.count("readSelection") == 2, 5, "shortcut with NumLock on")
    desktop.wait_for(lambda: probe.count("captured") == 2, 15, "the second selection read")
    desktop.key("Num_Lock")
    # The screen-lock chord stays free unless the reader chooses it.
    desktop.key("ctrl+alt+l")
    time.sleep(0.5)
    check(probe.count("resume") == 1, "ctrl+alt+l must not be taken by default")


def shortcut_taken(desktop, probe_program, window_program):
    first = Probe(desktop, probe_program, "first")
    first.expect("shortcuts")
    second = Probe(desktop, probe_program, "second", {"resumeHotKey": "40:4608"})
    second.expect("notice Shortcut Ctrl+Alt+R is not available")
    check(second.expect("shortcuts") == "shortcuts Ctrl+Alt+R|Ctrl+Shift+K", "labels stay shown")
    desktop.key("ctrl+shift+k")
    second.expect("resume")
    desktop.key("ctrl+alt+r")
    first.expect("readSelection")
    check(second.count("readSelection") == 0, "the taken chord goes to its holder only")


def single_instance(desktop, probe_program, window_program):
    probe = Probe(desktop, probe_program)
    work = os.path.join(desktop.root, "work")
    os.makedirs(work)
    result = probe.launch_again(["notes.md", "lumera://library", "/tmp/b c.txt"], cwd=work)
    check(result.returncode == 0, "hand-over answered: %r" % result.stderr)
    check(probe.expect("openFiles") == "openFiles %s/notes.md|/tmp/b c.txt" % work, "files as one list")
    probe.expect("showLibrary")
    lines = probe.lines()
    check(lines.index(probe.expect("openFiles")) < lines.index("showLibrary"), "files before URLs")

    result = probe.launch_again(["--read-text"], stdin="  \n ")
    check(result.returncode == 1 and "No readable text" in result.stderr, "blank text refused: %r" % result.stderr)
    result = probe.launch_again(["--read-text"], stdin="Words handed over")
    check(result.returncode == 0, "text taken")
    check(json.loads(probe.expect("readText")[len("readText "):])["text"] == "Words handed over", "text carried")

    result = probe.launch_again([])
    check(result.returncode == 0, "a bare launch is answered")
    probe.expect("showHub")
    check(probe.count("start") == 1, "one running instance")
    check(alive(probe.process), "the first instance keeps running")

    # Another support folder is another instance.
    other = Probe(desktop, probe_program, "other")
    check(other.count("start") == 1 and alive(other.process), "a second support folder runs its own")


def url_consent(desktop, probe_program, window_program):
    probe = Probe(desktop, probe_program)
    asker = desktop.spawn([probe_program, "lumera://selection"], env=probe.env)
    question = desktop.window("--onlyvisible", "--name", "^Lumera$")
    desktop.shot("url-consent")
    time.sleep(0.5)
    check(probe.count("readSelection") == 0, "no grab before the reader answers")
    desktop.run(["xdotool", "windowfocus", "--sync", question])
    desktop.key("Escape")
    desktop.wait_for(lambda: not alive(asker), 10, "the hand-over to end")
    time.sleep(0.5)
    check(probe.count("readSelection") == 0, "a refused link reads nothing")
    result = probe.launch_again(["lumera://resume", "lumera://nosuchhost", "lumera:"])
    check(result.returncode == 0, "other URLs are handled")
    probe.expect("notice Nothing to resume")


def tray(desktop, probe_program, window_program):
    desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                   "--transparent", "false", "--tint", "0xEEEEEE"])
    time.sleep(1.0)
    probe = Probe(desktop, probe_program)
    line = probe.expect("tray")
    available, x, y, width, height = (int(word) for word in line.split()[1:])
    check(available == 1 and width > 0 and height > 0, "icon embedded in the tray: " + line)
    desktop.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "3"])
    desktop.window("--onlyvisible", "--classname", "lumera_desktop_probe")
    time.sleep(0.5)
    desktop.shot("tray-menu")
    desktop.key("Down")
    desktop.key("Return")
    probe.expect("readSelection")


def capture_qt_window(desktop, probe_program, window_program):
    desktop.start_session_bus(accessibility=True)
    probe = Probe(desktop, probe_program)
    text = "The first line stays. Capture these exact words please. The rest stays too."
    chosen = "Capture these exact words please."
    window = desktop.spawn([window_program, text, chosen], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    found = desktop.window("--onlyvisible", "--name", "^Selection window$")
    desktop.run(["xdotool", "windowfocus", "--sync", found])
    time.sleep(1.0)
    desktop.key("ctrl+alt+r")
    captured = probe.captured()
    check(captured is not None and captured.get("text") == chosen, "captured %r" % captured)
    check(alive(window), "the window is untouched")


def capture_xterm(desktop, probe_program, window_program):
    probe = Probe(desktop, probe_program)
    marker = os.path.join(desktop.root, "still-running")
    script = "echo SELECT_THESE_WORDS; sleep 120; touch %s" % marker
    term = desktop.spawn(["xterm", "-geometry", "60x8+0+0", "-e", "sh", "-c", script])
    found = desktop.window("--onlyvisible", "--classname", "^xterm$")
    time.sleep(1.0)
    # Three clicks on the first line select it; xterm then owns PRIMARY.
    desktop.run(["xdotool", "mousemove", "--window", found, "30", "8", "click", "--repeat", "3", "--delay", "80", "1"])
    desktop.run(["xdotool", "windowfocus", "--sync", found])
    time.sleep(0.3)
    desktop.key("ctrl+alt+r")
    captured = probe.captured()
    check(captured is not None and captured.get("text", "").strip() == "SELECT_THESE_WORDS", "captured %r" % captured)
    check(captured.get("app") == "XTerm", "source application named: %r" % captured)

    # A terminal without a selection of its own gets no synthetic Ctrl+C.
    other = desktop.spawn(["xterm", "-geometry", "60x8+0+300", "-e", "sh", "-c", "sleep 120; touch %s" % marker])
    desktop.wait_for(lambda: len(desktop.run(["xdotool", "search", "--onlyvisible", "--classname", "^xterm$"]).stdout.split()) >= 2,
                     10, "second xterm")
    second = desktop.run(["xdotool", "search", "--onlyvisible", "--classname", "^xterm$"]).stdout.split()
    target = [w for w in second if w != found][0]
    desktop.run(["xdotool", "windowfocus", "--sync", target])
    time.sleep(0.3)
    desktop.key("ctrl+alt+r")
    desktop.wait_for(lambda: probe.count("captured") == 2, 15, "second capture")
    check(probe.lines()[-1] == "captured none", "nothing read from a terminal without a selection")
    time.sleep(0.5)
    check(alive(term) and alive(other), "both terminals keep running")
    check(not os.path.exists(marker), "the programs in the terminals were not interrupted")


def activation(desktop, probe_program, window_program):
    """Each change of the active window is told; a change of another root property is not."""
    probe = Probe(desktop, probe_program)
    window = desktop.spawn([window_program, "Words in a window.", "Words"])
    target = desktop.window("--onlyvisible", "--name", "^Selection window$")
    for times in (1, 2):
        desktop.run(["xprop", "-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW", target])
        desktop.wait_for(lambda: probe.count("activated") == times, 10, "activation %d told" % times)
    desktop.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0,0,800,600"])
    time.sleep(0.5)
    check(probe.count("activated") == 2, "another root property tells nothing")
    check(alive(window), "the window still runs")


def desktop_entry(desktop, probe_program, window_program):
    """The desktop entry declares the lumera scheme, and its words reach the running instance."""
    import configparser
    import shlex
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "lumera.desktop"))
    main = entry["Desktop Entry"]
    check("x-scheme-handler/lumera" in main["MimeType"].split(";"), "the entry handles lumera URLs")
    check(shlex.split(main["Exec"]) == ["lumera", "%U"], "URLs and files reach the program as arguments")
    probe = Probe(desktop, probe_program)
    for action in main["Actions"].strip(";").split(";"):
        words = shlex.split(entry["Desktop Action " + action]["Exec"])
        check(words[0] == "lumera" and words[1].startswith("lumera://"), "action %s opens a lumera URL" % action)
        if words[1] == "lumera://resume":
            check(probe.launch_again(words[1:]).returncode == 0, "the action's URL is handed over")
            probe.expect("notice Nothing to resume")


CASES = {f.__name__: f for f in (activation, desktop_entry, shortcuts, shortcut_taken, single_instance, url_consent, tray,
                                 capture_qt_window, capture_xterm)}


def main():
    probe_program, window_program = (os.path.abspath(path) for path in sys.argv[1:3])
    case = sys.argv[3]
    screenshots = sys.argv[4] if len(sys.argv) > 4 else None
    return run_case(case, lambda desktop: CASES[case](desktop, probe_program, window_program), screenshots)


if __name__ == "__main__":
    sys.exit(main())
