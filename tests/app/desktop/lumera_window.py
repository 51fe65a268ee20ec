"""The lumera program in a window of a test desktop: starting it on a document, grabbing the
screen and finding the page's text lines on it. Shared by the window tests that check what a
reader sees on the screen's pixels.
"""
import os
import subprocess
import time

from xvfb_desktop import Failure, alive, check

WIDTH, HEIGHT = 1280, 800


class Shot:
    """One grab of the whole screen, read pixel by pixel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return self.data[at], self.data[at + 1], self.data[at + 2]

    def rows(self, top, bottom):
        """The raw bytes of the rows top to bottom, to compare one grab with another."""
        return self.data[top * self.width * 3:bottom * self.width * 3]


def grab(desktop):
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=desktop.env, capture_output=True,
                          timeout=60).stdout
    parts = data.split(b"\n", 3)
    width, height = (int(value) for value in parts[1].split())
    return Shot(width, height, parts[3])


def settled_grab(desktop, seconds=30, apart=0.4):
    """The screen once two grabs `apart` seconds apart agree: a resized window has laid
    itself out and drawn what its new size asks."""
    shots = [grab(desktop)]

    def held():
        time.sleep(apart)
        shots.append(grab(desktop))
        return shots[-2].data == shots[-1].data
    desktop.wait_for(held, seconds, "the screen to hold still")
    return shots[-1]


def near(colour, wanted, slack):
    return all(abs(a - b) <= slack for a, b in zip(colour, wanted))


def text_lines(shot, left, right, top=120, foot=60, darkness=200, least=10, step=1, gap=2):
    """The (top, bottom) rows of the lines of dark text between x = left and right: rows with more
    than `least` pixels darker than `darkness` (summed RGB), one in every `step` looked at, and
    rows at most `gap` apart belonging to one line."""
    dark = [y for y in range(top, shot.height - foot)
            if sum(1 for x in range(left, right, step) if sum(shot.pixel(x, y)) < darkness) > least]
    lines, start, previous = [], None, None
    for y in dark:
        if start is None or y - previous > gap:
            if start is not None:
                lines.append((start, previous))
            start = y
        previous = y
    if start is not None:
        lines.append((start, previous))
    return lines


def harbour(desktop, parts=0, sentences=120, tail=""):
    """A Markdown document of like sentences about a harbour, in `parts` headed parts (none: one
    paragraph), written in the case's folder; gives its path."""
    path = os.path.join(desktop.root, "harbour.md")
    sentence = "The boats of row %d came in at dusk and the harbour lights went on" + tail + ". "
    with open(path, "w") as file:
        file.write("# The Harbour\n\n")
        for part in range(1, parts + 1) if parts else [None]:
            if part:
                file.write("## Part %d\n\n" % part)
            file.write("".join(sentence % n for n in range(sentences)))
            file.write("\n\n" if part else "\n")
    return path


def open_document(desktop, program, document, settings=""):
    """Starts the program on a document with its own support folder and, when given, lines of its
    settings file; places its window at the top left, 1280 by 800, and gives (process, window)."""
    if settings:
        folder = os.path.join(desktop.env["XDG_CONFIG_HOME"], "Lumera")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Lumera.conf"), "w") as file:
            file.write("[General]\n" + settings)
    support = os.path.join(desktop.root, "support")
    os.makedirs(support)
    said = os.path.join(desktop.root, "lumera.err")
    with open(said, "w") as errors:
        env = dict(desktop.env, LUMERA_SUPPORT_DIR=support)
        process = subprocess.Popen([program, document], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    desktop.processes.append(process)
    try:
        window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=90, shown_by=process)
    except Failure as failure:
        # The folder goes with the desktop: what the program said is kept in the failure.
        with open(said, errors="replace") as text:
            raise Failure("%s; it said: %s" % (failure, text.read()[-2000:] or "nothing")) from None
    desktop.run(["xdotool", "windowmove", "--sync", window, "0", "0"])
    desktop.run(["xdotool", "windowsize", "--sync", window, str(WIDTH), str(HEIGHT)])
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    return process, window


def wait_for_page(desktop, lines, seconds):
    """Waits until `lines(shot)` finds more than ten lines of text: the document's page. A Return
    pressed on the overview before it took the keys is lost, so Return is pressed again now and
    then while the page is not there."""
    tries = []

    def page_ready():
        found = len(lines(grab(desktop)))
        tries.append(found)
        if found <= 10 and len(tries) % 8 == 0:
            desktop.key("Return")
        return found > 10

    desktop.wait_for(page_ready, seconds, "the page's text")


def said(desktop, length=2500):
    """What the program wrote to its errors (the case folder's lumera.err): a sanitizer's
    report from its first line, which names the fault, or else the last of it."""
    with open(os.path.join(desktop.root, "lumera.err"), errors="replace") as file:
        errors = file.read()
    found = [at for at in (errors.find("ERROR: AddressSanitizer"), errors.find("runtime error:")) if at >= 0]
    return errors[min(found):][:length] if found else errors[-length:]


def ended_cleanly(desktop, process, seconds=20):
    """Waits for the program to end after a quit: it must end with code 0 and without a
    sanitizer report."""
    try:
        code = process.wait(seconds)
    except subprocess.TimeoutExpired:
        raise Failure("still running after the quit")
    errors = said(desktop)
    check(code == 0, "exit code %d; its errors: %s" % (code, errors))
    check("ERROR: AddressSanitizer" not in errors and "runtime error:" not in errors,
          "no sanitizer report: " + errors)
    check(not alive(process), "the program ended")
