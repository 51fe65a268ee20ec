#!/usr/bin/env python3
"""The lumera program walked the way a reader goes, under Xvfb, with a stand-in claude
program first on PATH (fake_claude.py) that plans long texts, answers margin questions with
a citation and writes down every call.

Usage: reading_walk.py LUMERA ATSPI_READER

A long document is planned; its page is entered from the overview by each way the overview
offers, the pointer passes over the key ideas beside it, and a cited answer's mark is
clicked. A highlighted sentence takes a typed reason: the keys go into the field, and none
starts a command or asks Claude. A folder named in the sidebar opens no reading tab. A
forget of the document, asked while Claude is still answering in its margin and followed at
once by the quit, lets the program end cleanly. Nowhere may it crash.
"""
import collections
import json
import os
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_start import library_rows  # noqa: E402
from lumera_window import ended_cleanly, grab, open_document, said, text_lines  # noqa: E402
from xvfb_desktop import Failure, check, run_case  # noqa: E402

FAKE_CLAUDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_claude.py")
# Typed into the "Why this?" field: on the page its letters are the keys that change a
# passage (w), explain it (e) and start speed reading (r).
REASON = "Where we were"
FOLDER = "Tide tables"
# What the stand-in reads when it is asked to explain words or to change a passage.
COMMAND_PROMPTS = ("Explain these words", "The reader asked: ")

Element = collections.namedtuple("Element", "role name description x y width height focused")


class Walk:
    """The running program as a screen reader hears it and a pointer reaches it; `road`
    names the part of the walk a failure happened on."""

    def __init__(self, desktop, process, reader):
        self.desktop, self.process, self.reader = desktop, process, reader
        self.road = "the start"

    def alive(self):
        if self.process.poll() is not None:
            raise Failure("the program ended with code %s on %s; it said: %s"
                          % (self.process.returncode, self.road, said(self.desktop)))

    def elements(self):
        """Every element shown on the screen, each with its place."""
        self.alive()
        result = self.desktop.run([self.reader, str(self.process.pid), "places"])
        self.alive()
        check(result.returncode == 0, "the reader found the window: %r %r" % (result.stdout, result.stderr))
        found = []
        for line in result.stdout.splitlines():
            row = line.split("\t")
            if len(row) == 6:
                x, y, width, height = (int(value) for value in row[4].split())
                if width > 0 and height > 0:
                    found.append(Element(row[1], row[2], row[3], x, y, width, height, row[5] == "focused"))
        return found

    def wait(self, test, what, seconds=90):
        """The shown elements that pass the test, once there are some."""
        seen = []

        def found():
            seen[:] = [element for element in self.elements() if test(element)]
            return bool(seen)
        self.desktop.wait_for(found, seconds, "%s on %s" % (what, self.road))
        return seen

    def point(self, element):
        self.desktop.run(["xdotool", "mousemove", "--sync", str(element.x + element.width // 2),
                          str(element.y + element.height // 2)])

    def click(self, element, button="1"):
        self.point(element)
        self.desktop.run(["xdotool", "click", button])

    def type(self, text):
        self.desktop.run(["xdotool", "type", "--delay", "80", text])

    def windows(self):
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), ""])
        return set(found.stdout.split())

    def choose(self, element, keys, button="3"):
        """Opens the element's menu and picks a line with the keys, once the menu shows (a
        window of its own, which the accessible tree does not list)."""
        before = self.windows()
        self.click(element, button)
        self.desktop.wait_for(lambda: self.windows() - before, 30, "the menu of %r on %s" % (element.name, self.road))
        self.desktop.key(*keys)


def named(name):
    return lambda element: element.name == name


def starting(*words):
    return lambda element: element.name.startswith(words)


def write_document(desktop):
    """Four headed parts of about 250 words: long enough to be planned, and each sentence
    told apart by its first words for the plan's key ideas."""
    path = os.path.join(desktop.root, "harbour-year.md")
    with open(path, "w") as file:
        file.write("# The Harbour Year\n\n")
        for season in ("Spring", "Summer", "Autumn", "Winter"):
            file.write("## %s\n\n" % season)
            for paragraph in range(3):
                file.write(" ".join("Boat %d of the %s fleet came in at dusk and tied up along the old stone wall."
                                    % (paragraph * 5 + n + 1, season.lower()) for n in range(5)) + "\n\n")
    return path


def asked(folder):
    """What the stand-in was given to read, one string a call, in order."""
    try:
        with open(os.path.join(folder, "calls")) as file:
            return [json.loads(line)["stdin"] for line in file if line.strip()]
    except FileNotFoundError:
        return []


def point_at_line(walk, index):
    """Rests the pointer inside one of the page's lines of text."""
    page = walk.wait(named("Page"), "the page")[0]
    lines = []

    def laid():
        lines[:] = text_lines(grab(walk.desktop), page.x + 40, page.x + page.width - 40, top=page.y + 100, least=20)
        return len(lines) > index
    walk.desktop.wait_for(laid, 60, "the page's lines on " + walk.road)
    top, bottom = lines[index]
    walk.desktop.run(["xdotool", "mousemove", "--sync", str(page.x + 200), str((top + bottom) // 2)])


def overview_shown(element):
    return element.description == "Starts reading here"


def enter_the_page(walk):
    """Return, Space and the Begin button each go from the overview to the page; Escape
    goes back."""
    walk.road = "the planned overview"
    walk.wait(starting("Planned part 1"), "the section plan on the overview", seconds=180)
    for way in ("Return", "space", "Begin"):
        walk.road = "entering the page with " + way
        if way == "Begin":
            walk.click(walk.wait(starting("Begin,", "Resume,"), "the overview's Begin")[0])
        else:
            walk.desktop.key(way)
        walk.wait(named("Page"), "the page")
        if way != "Begin":
            walk.desktop.key("Escape")
            walk.wait(overview_shown, "the overview again")


def pass_over_the_ideas(walk):
    walk.road = "the key ideas beside the page"
    ideas = walk.wait(lambda e: e.name.startswith("Planned idea") and e.description == "On this page",
                      "the key ideas")
    for idea in ideas:
        walk.point(idea)
        walk.elements()
    walk.desktop.run(["xdotool", "mousemove", "--sync", "640", "790"])
    walk.elements()


def open_a_citation(walk):
    walk.road = "a cited answer in the margin"
    point_at_line(walk, 4)
    walk.desktop.key("q")
    walk.wait(lambda e: e.name == "Ask about this" and e.focused, "the ask box")
    walk.type("Why do they come home")
    walk.desktop.key("Return")
    walk.click(walk.wait(named("Citation 1"), "the answer's citation mark")[0])
    walk.elements()


def give_a_reason(walk, support, folder):
    """Every key typed into the why field is the reason's; none is a command on the page."""
    walk.road = "a highlight's reason"
    calls_before = len(asked(folder))
    point_at_line(walk, 8)
    walk.desktop.key("h")
    walk.wait(named("Why this?"), "the why field")
    faults = []
    try:
        walk.wait(lambda e: e.name == "Why this?" and e.focused, "the why field taking the keys", seconds=30)
    except Failure:
        faults.append("the why field never took the keys")
    walk.type(REASON)
    walk.desktop.key("Return")
    query = "SELECT why FROM highlights WHERE why IS NOT NULL"
    try:
        walk.desktop.wait_for(lambda: library_rows(support, query), 30, "the reason stored")
    except Failure:
        pass
    stored = library_rows(support, query)
    if stored != [(REASON,)]:
        faults.append("the highlight's stored reason is %r" % (stored,))
    shown = walk.elements()
    if any(e.name == "Back to the page" for e in shown):
        faults.append("speed reading started")
    if any(e.name == "Change how" for e in shown):
        faults.append("a change was opened")
    commands = [call[:160] for call in asked(folder)[calls_before:]
                if any(words in call for words in COMMAND_PROMPTS)]
    if commands:
        faults.append("Claude was asked: %r" % commands)
    check(not faults, "typing %r into the why field: %s" % (REASON, "; ".join(faults)))


def reading(walk):
    """What shows of a reading tab: the overview's sections or the page."""
    return [e.name for e in walk.elements() if overview_shown(e) or e.name == "Page"]


def leave_the_reader(walk):
    """Escape, pressed again as each press is taken, steps back out of the margin, the page
    and the overview to the library."""
    for _ in range(6):
        shown = reading(walk)
        if not shown:
            return
        walk.desktop.key("Escape")
        try:
            walk.desktop.wait_for(lambda: reading(walk) != shown, 20, "")
        except Failure:
            pass
    raise Failure("Escape did not lead back to the library on " + walk.road)


def name_a_folder(walk, support):
    """Return in the sidebar's name field names the folder and opens nothing."""
    walk.road = "naming a folder in the sidebar"
    leave_the_reader(walk)
    project = walk.wait(lambda e: e.role == "push button" and e.name.startswith("Reading") and e.x < 40,
                        "the project in the sidebar")[0]
    walk.choose(project, ["Down", "Return"])  # the menu's first line, New Folder
    walk.wait(named("Untitled folder"), "the new folder")
    walk.type(FOLDER)
    walk.desktop.key("Return")
    walk.desktop.wait_for(lambda: library_rows(support, "SELECT name FROM project_folders") == [(FOLDER,)], 60,
                          "the folder's name stored")
    walk.wait(named(FOLDER), "the named folder in the sidebar")
    shown = reading(walk)
    check(not shown, "naming the folder opened a reading tab: %r" % shown)


def forget_and_quit(walk, window, folder):
    """The document's own tab asks to forget it while Claude is still answering in its
    margin; the quit comes as the forget starts."""
    walk.road = "forgetting a document and quitting"
    walk.click(walk.wait(starting("The Harbour Year, "), "the document's tab")[0])
    walk.wait(lambda e: overview_shown(e) or e.name == "Page", "the document's tab shown")
    if "Page" not in reading(walk):
        walk.desktop.key("Return")
    point_at_line(walk, 10)
    walk.desktop.key("q")
    walk.wait(lambda e: e.name == "Ask about this" and e.focused, "the ask box")
    walk.type("What happens next?")
    walk.desktop.key("Return")
    walk.desktop.wait_for(lambda: any("What happens next?" in call for call in asked(folder)), 60,
                          "the question sent to Claude")
    more = walk.wait(lambda e: e.name == "More" and e.description == "More", "the tab's More button")[0]
    walk.choose(more, ["Up", "Return"], button="1")  # the menu's last line, Forget Document…
    walk.point(walk.wait(lambda e: e.role == "push button" and e.name == "Forget", "the forget question")[0])
    # One command, so the quit follows the click at once; no window manager gives the window
    # back the keys when the question closes.
    walk.desktop.run(["xdotool", "click", "1", "windowfocus", "--sync", window, "key", "ctrl+q"])


def run(desktop, program, reader):
    desktop.start_session_bus(accessibility=True)
    desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    folder = os.path.join(desktop.env["HOME"], ".local", "bin")
    os.makedirs(folder)
    claude = shutil.copy(FAKE_CLAUDE, os.path.join(folder, "claude"))
    os.chmod(claude, os.stat(claude).st_mode | stat.S_IEXEC)
    desktop.env["PATH"] = folder + os.pathsep + desktop.env.get("PATH", "")
    process, window = open_document(desktop, program, write_document(desktop), "claudeCodePath=%s\n" % claude)
    support = os.path.join(desktop.root, "support")
    walk = Walk(desktop, process, reader)
    enter_the_page(walk)
    pass_over_the_ideas(walk)
    open_a_citation(walk)
    give_a_reason(walk, support, folder)
    name_a_folder(walk, support)
    forget_and_quit(walk, window, folder)
    ended_cleanly(desktop, process, 60)


def main():
    program = os.path.abspath(sys.argv[1])
    reader = os.path.abspath(sys.argv[2])
    return run_case("reading_walk", lambda desktop: run(desktop, program, reader))


if __name__ == "__main__":
    sys.exit(main())
