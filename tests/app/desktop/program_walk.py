#!/usr/bin/env python3
"""The lumera program itself read over AT-SPI as a screen reader reads it and worked by its
actions, under Xvfb with a window manager, the accessibility bus on before it starts.

Usage: program_walk.py LUMERA PART

The picture program's walk (accessible_walk.py) builds each place in its own order; this one
goes where a reader goes, in the program a reader starts, with a stand-in claude first on PATH
(fake_claude.py). At every place each element a reader can press must have a name and an
action, and help text must belong to something named. The parts:

  setup     the first launch: the rail's steps chosen, a shortcut recorded and let go on the
            capture step, the walk finished to the sample's page.
  reading   words chosen with the pointer on a page; the selection menu's Highlight takes its
            reason in the "Why this?" field (no key of it runs a page command), Ask sends a
            question whose cited answer is pressed in the margin, Explain asks Claude; the aids,
            and speed reading played, paced and left.
  sidebar   the sidebar's lines pressed, opened and folded, a project's menu making a folder,
            a folder's menu; then settings' tabs, theme and shortcuts.
  project   the project page, its documents' tabs closed: a folder made from it, its rows
            read, one chosen, a document opened.
"""
import glob
import json
import os
import shutil
import sqlite3
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessible_walk import (RAIL, SETTINGS_TABS, STATE, Reader, chosen_among, children_of,  # noqa: E402
                             faults_of, page_rows)
from lumera_window import grab, said, text_lines  # noqa: E402
from xvfb_desktop import Failure, check, run_case  # noqa: E402

from gi.repository import Atspi, GLib  # noqa: E402

FAKE_CLAUDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_claude.py")
# Typed into the "Why this?" field: on the page its letters are the keys that change a
# passage (w), explain it (e) and start speed reading (r).
REASON = "Where we were"
SECOND_REASON = "Where the boats were"
QUESTION = "Why do they come home"
FOLDER = "Moorings"
SECOND_FOLDER = "Slipway"
# What the stand-in reads when it is asked to explain words or to change a passage.
COMMAND_PROMPTS = ("Explain these words", "The reader asked: ")
DONE = "setupShown=true\nsetupDone=true\n"


def help_faults(elements):
    """Help text heard on an element that has neither a name nor an action: the reader hears
    what to do but not what it is about, and can do nothing with it."""
    faults = []
    for e in elements:
        if e.description and not e.name and not [a for a in e.actions if a != "SetFocus"]:
            faults.append("a nameless %s whose help says %r, with no action" % (e.role, e.description))
    return faults


class Program:
    """The running program, its accessible tree and the files it keeps."""

    def __init__(self, desktop, process, reader):
        self.desktop, self.process, self.reader = desktop, process, reader
        self.road = "the start"
        self.places = 0

    def elements(self):
        if self.process.poll() is not None:
            raise Failure("the program ended with code %s on %s; it said: %s"
                          % (self.process.returncode, self.road, said(self.desktop)))
        return self.reader.elements()

    def wait(self, test, what, seconds=60):
        seen = []

        def found():
            seen[:] = [e for e in self.elements() if test(e)]
            return bool(seen)
        self.desktop.wait_for(found, seconds, "%s on %s" % (what, self.road))
        return seen

    def named(self, name, role=None, seconds=60):
        return self.wait(lambda e: e.name == name and (role is None or e.role == role), repr(name), seconds)[0]

    def press(self, name, action="Press", role=None):
        self.wait(lambda e: e.name == name and action in e.actions and (role is None or e.role == role),
                  "%r with %s" % (name, action))[0].act(action)

    def expect(self, select, good, what, seconds=30):
        """The elements `select` picks from the tree, once there are some and each is `good`; a
        list read while it is rebuilt can give a line with nothing to press for a moment. Fails
        with `what` and the elements last heard."""
        seen = []

        def heard():
            seen[:] = select(self.elements())
            return seen and all(good(e) for e in seen)
        try:
            self.desktop.wait_for(heard, seconds, what)
        except Failure:
            raise Failure("%s on %s: %r" % (what, self.road, seen))
        return seen

    def choose(self, container, name):
        """Presses the container's child `name`; it alone is chosen then."""
        target = [k for k in children_of(self.named(container)) if k.name == name]
        check(target, "%r holds %r" % (container, name))
        target[0].act("Press")
        self.desktop.wait_for(lambda: chosen_among(self.elements(), container, [name]) == [name], 30,
                              "%r chosen on %s" % (name, self.road))

    def sound(self, place):
        """The place's tree, once it holds still without faults; its faults otherwise."""
        self.road = place
        elements, faults = [], []

        def held():
            elements[:] = self.elements()
            faults[:] = faults_of(elements) + help_faults(elements)
            return elements and not faults
        try:
            self.desktop.wait_for(held, 30, "a sound tree at " + place)
        except Failure:
            pass
        # With LUMERA_SHOTS, each place's screen is kept, numbered in the walk's order.
        self.places += 1
        self.desktop.shot("%02d-%s" % (self.places, "".join(c if c.isalnum() else "-" for c in place)))
        if os.environ.get("LUMERA_WALK_VERBOSE"):
            print("%s: %d elements" % (place, len(elements)))
            for e in elements:
                print("   ", "  " * e.depth, e, "selected" if e.selected else "")
        check(not faults, "at %s: %s" % (place, "; ".join(faults[:12])))
        return elements

    def rows(self, sql):
        for path in glob.glob(os.path.join(self.desktop.root, "**", "library.sqlite"), recursive=True):
            try:
                with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
                    return db.execute(sql).fetchall()
            except sqlite3.Error:
                return []
        return []

    def asked(self):
        """What the stand-in claude was given to read, one string a call."""
        try:
            with open(os.path.join(self.desktop.env["HOME"], ".local", "bin", "calls")) as file:
                return [json.loads(line)["stdin"] for line in file if line.strip()]
        except FileNotFoundError:
            return []

    def type(self, text):
        self.desktop.run(["xdotool", "type", "--delay", "80", text])

    def extents(self, element):
        box = Atspi.Component.get_extents(element.node, Atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

    def right_click(self, element):
        x, y, width, height = self.extents(element)
        self.desktop.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "3"])


def focused(name):
    return lambda e: e.name == name and e.node.get_state_set().contains(STATE.FOCUSED)


# The first launch.

def walk_setup(program):
    program.sound("the welcome")
    program.press("Begin  \u21a9")
    program.wait(lambda e: e.name == RAIL[0] and e.selected, "the agents step")
    for step in RAIL[1:] + RAIL[:1] + RAIL[2:3]:
        program.sound("setup before " + step)
        program.choose("Set up steps", step)
    record_a_shortcut(program, "setup's capture step")
    for step in ("Ready", "the sample"):
        program.sound("setup before " + step)
        program.wait(lambda e: e.name.startswith(("Continue", "Read a sample", "Skip")) and "Press" in e.actions,
                     "the step's button")[0].act("Press")
    program.wait(lambda e: e.name.startswith("Why some customers got two receipts") and e.role == "page tab",
                 "the sample's tab", seconds=90)
    program.sound("the sample")


def record_a_shortcut(program, place):
    """Each recorder is named by its shortcut; its field records and stops when pressed."""
    program.sound(place)
    for name in ("Resume reading", "Read selection"):
        recorder = program.expect(lambda elements: [e for e in elements if e.name == name and e.role == "panel"],
                                  lambda e: True, "the %r recorder heard by its name" % name)[0]
    fields = [k for k in children_of(recorder) if "Press" in k.actions]
    check(fields, "the recorder's field can be pressed at %s" % place)
    shown = fields[0].name
    fields[0].act("Press")
    program.wait(lambda e: e.name == "Type shortcut\u2026" and "Press" in e.actions, "the recorder recording")
    program.press("Type shortcut\u2026")
    program.named(shown)


# The reading page.

def start_reading(program):
    program.road = "the overview"
    program.press(program.wait(lambda e: e.name.startswith(("Begin,", "Resume,")) and "Press" in e.actions,
                               "the overview's Begin", seconds=90)[0].name)
    program.wait(lambda e: e.name == "Section" and "Highlight" in e.actions, "the page")


def choose_words(program, line):
    """Drags the pointer over the start of one of the page's lines, as a reader chooses words;
    the selection menu shows."""
    section = program.wait(lambda e: e.name == "Section" and "Highlight" in e.actions, "the page")[0]
    x, y, width, height = program.extents(section)
    lines = []

    def laid():
        lines[:] = text_lines(grab(program.desktop), x + 20, x + width - 20, top=y + 80, least=20)
        return len(lines) > line
    program.desktop.wait_for(laid, 60, "the page's lines on " + program.road)
    middle = str((lines[line][0] + lines[line][1]) // 2)
    program.desktop.run(["xdotool", "mousemove", "--sync", str(x + 48), middle, "mousedown", "1"])
    program.desktop.run(["xdotool", "mousemove", "--sync", str(x + 140), middle])
    program.desktop.run(["xdotool", "mousemove", "--sync", str(x + 220), middle, "mouseup", "1"])
    program.wait(lambda e: e.name == "Highlight" and e.role == "menu item", "the selection menu")
    program.sound(program.road + ", the selection menu")
    for name in ("Explain", "Ask", "Visualize", "Change", "Highlight"):
        program.expect(lambda elements: [e for e in elements if e.name == name and e.role == "menu item"],
                       lambda e: "Press" in e.actions, "the selection menu's %r pressed" % name)


def highlight_with_a_reason(program):
    program.road = "the selection menu's Highlight"
    before = len(program.asked())
    choose_words(program, 3)
    program.press("Highlight", role="menu item")
    faults = []
    try:
        program.wait(focused("Why this?"), "the why field taking the keys", seconds=30)
    except Failure as failure:
        faults.append(str(failure))
    program.sound("the why field")
    program.type(REASON)
    program.desktop.key("Return")
    query = "SELECT why FROM highlights WHERE why IS NOT NULL"
    try:
        program.desktop.wait_for(lambda: program.rows(query), 30, "the reason stored")
    except Failure:
        pass
    stored = program.rows(query)
    if stored != [(REASON,)]:
        faults.append("the highlight's stored reason is %r" % (stored,))
    shown = program.elements()
    if any(e.name == "Back to the page" for e in shown):
        faults.append("speed reading started")
    commands = [call[:120] for call in program.asked()[before:] if any(words in call for words in COMMAND_PROMPTS)]
    if commands:
        faults.append("Claude was asked: %r" % commands)
    check(not faults, "typing %r after pressing Highlight: %s" % (REASON, "; ".join(faults)))


def reason_typed_at_once(program):
    """A reader types the reason as soon as Highlight is pressed, while another program holds
    the library a moment and the highlight waits to be stored: the keys are the reason's, not
    page commands."""
    program.road = "Highlight with the library held a moment"
    before = len(program.asked())
    choose_words(program, 12)
    library = glob.glob(os.path.join(program.desktop.root, "**", "library.sqlite"), recursive=True)
    check(library, "the library is on disk")
    holder = sqlite3.connect(library[0], timeout=30, isolation_level=None)
    holder.execute("BEGIN IMMEDIATE")
    # Held only while the first word is typed: the store waits at most five seconds.
    try:
        program.press("Highlight", role="menu item")
        program.type(SECOND_REASON[:6])
    finally:
        holder.execute("ROLLBACK")
        holder.close()
    program.type(SECOND_REASON[6:])
    program.desktop.key("Return")
    query = "SELECT why FROM highlights WHERE why IS NOT NULL ORDER BY why"
    try:
        program.desktop.wait_for(lambda: len(program.rows(query)) == 2, 30, "the second reason stored")
    except Failure:
        pass
    faults = []
    stored = program.rows(query)
    if stored != sorted([(REASON,), (SECOND_REASON,)]):
        faults.append("the stored reasons are %r" % (stored,))
    if any(e.name == "Back to the page" for e in program.elements()):
        faults.append("speed reading started")
    commands = [call[:120] for call in program.asked()[before:] if any(words in call for words in COMMAND_PROMPTS)]
    if commands:
        faults.append("Claude was asked: %r" % commands)
    check(not faults, "typing %r at once after pressing Highlight: %s" % (SECOND_REASON, "; ".join(faults)))
    program.sound("the page after a reason typed at once")


def ask_and_explain(program):
    program.road = "the selection menu's Ask"
    choose_words(program, 6)
    program.press("Ask", role="menu item")
    program.wait(focused("Ask about this"), "the ask box taking the keys", seconds=30)
    program.sound("the ask box")
    program.type(QUESTION)
    program.desktop.key("Return")
    program.desktop.wait_for(lambda: any(QUESTION in call for call in program.asked()), 60,
                             "the question sent to Claude")
    program.press("Citation 1")
    program.sound("the margin's answer")

    program.road = "the selection menu's Explain"
    choose_words(program, 9)
    before = len(program.asked())
    program.press("Explain", role="menu item")
    program.desktop.wait_for(lambda: any("Explain these words" in call for call in program.asked()[before:]), 60,
                             "Claude asked to explain the words")
    program.sound("the margin explaining")


def aids_and_speed(program):
    program.road = "the aids"
    program.press("Guide")
    program.sound("the guide")
    program.press("Speed read")
    speed = program.wait(lambda e: e.name == "Speed" and e.value is not None, "the speed's value")[0]
    program.sound("speed reading")
    for name in ("Play", "Slower", "Faster", "Back to the page"):
        program.expect(lambda elements: [e for e in elements if e.name == name],
                       lambda e: "Press" in e.actions, "%r pressed" % name)
    program.press("Faster")
    program.wait(lambda e: e.name == "Speed" and e.value == speed.value + 25, "the speed one step faster")
    program.press("Play")
    program.press("Pause")
    program.named("Play")
    program.press("Back to the page")
    program.wait(lambda e: e.name == "Section" and "Highlight" in e.actions, "the page again")
    program.sound("the page after speed reading")


# The library: sidebar, project page, settings.

def sidebar_lines(program):
    return [e for e in program.elements() if e.path[-1:] == ["Projects"]]


def project_line(program):
    return program.wait(lambda e: e.name.startswith("Reading") and e.path[-1:] == ["Projects"], "the project line")[0]


def make_a_folder(program, name=FOLDER):
    """The project's menu, as a right click on its line opens it, makes a folder named there."""
    program.right_click(project_line(program))
    program.wait(lambda e: e.name == "Add Document\u2026" and "Press" in e.actions, "the project's menu")
    program.sound("the project's menu")
    # A line pressed over AT-SPI leaves the menu open over the name field: the keys choose it.
    program.desktop.key("Down", "Return")
    program.wait(lambda e: e.name == "Untitled folder", "the new folder's name field")
    program.type(name)
    program.desktop.key("Return")
    program.desktop.wait_for(lambda: (name,) in program.rows("SELECT name FROM project_folders"), 60,
                             "the folder's name stored")


def told_of(program, holder, name):
    """Waits until the program told that a child named like `name` came into a `holder`: a
    screen reader that keeps what it read learns of a new line no other way."""
    def heard():
        program.elements()
        for parent, child in program.reader.joined:
            try:
                if holder(parent) and name in child.get_name():
                    return True
            except GLib.Error:
                continue
        return False
    program.desktop.wait_for(heard, 30, "the program telling of %r on %s" % (name, program.road))


def show_sidebar(program):
    # The page hides the panes while it is read.
    program.wait(lambda e: e.name.startswith("Show or hide the sidebar"), "the sidebar's button")[0].act("Press")
    project_line(program)


def walk_sidebar(program):
    program.road = "the sidebar"
    show_sidebar(program)
    program.expect(lambda elements: [e for e in elements if e.name.startswith("Reading") and e.path[-1:] == ["Projects"]],
                   lambda e: e.role == "push button" and "Press" in e.actions and ({"Open", "Fold"} & set(e.actions)),
                   "the project's line a button that is pressed, opened and folded")[0].act("Press")
    program.wait(lambda e: e.name in ("Add document", "New folder"), "the project's page")
    program.sound("the sidebar")
    make_a_folder(program)
    program.wait(lambda e: FOLDER in e.name and e.path[-1:] == ["Projects"], "the folder in the sidebar")
    told_of(program, lambda parent: parent.get_name() == "Projects", FOLDER)
    for action, shown in (("Fold", False), ("Open", True)):
        program.wait(lambda e: e.name.startswith("Reading") and e.path[-1:] == ["Projects"] and action in e.actions,
                     "the project's %s" % action)[0].act(action)
        program.desktop.wait_for(lambda: any(FOLDER in e.name for e in sidebar_lines(program)) == shown,
                                 30, "the folder %s in the sidebar" % ("shown" if shown else "folded away"))
    project = project_line(program)
    program.sound("the sidebar with its folder")
    folder = program.expect(lambda elements: [e for e in elements if FOLDER in e.name and e.path[-1:] == ["Projects"]],
                            lambda e: "Press" in e.actions, "the folder's line pressed")[0]
    program.right_click(folder)
    program.wait(lambda e: e.name == "Rename" and "Press" in e.actions, "the folder's menu")
    program.sound("the folder's menu")
    program.desktop.key("Escape")
    program.press(project.name)


def walk_project_page(program):
    program.road = "the project page"
    show_sidebar(program)
    make_a_folder(program)
    # The documents' tabs closed, the project's page shows.
    def tabs():
        return [e for e in program.elements() if e.role == "page tab" and "Close" in e.actions]
    for _ in range(6):
        shown = tabs()
        if not shown:
            break
        shown[0].act("Close")
        program.desktop.wait_for(lambda: shown[0].name not in [e.name for e in tabs()], 30,
                                 "the tab %r closed" % shown[0].name)
    program.wait(lambda e: e.name == "New folder" and "Press" in e.actions, "the project's page")
    check(not tabs(), "every tab closed: %r" % tabs())
    program.desktop.wait_for(lambda: len(page_rows(program.elements())) >= 3, 60,
                             "the project page's rows, which open")
    program.sound("the project page")
    rows = page_rows(program.elements())
    names = [e.name for e in rows]
    check(any(FOLDER in n for n in names), "the folder is a row: %r" % names)
    # A folder made while the page is read is a row the reader is told of.
    make_a_folder(program, SECOND_FOLDER)
    told_of(program, lambda parent: parent.get_role_name() == "list" and parent.get_name() != "Projects",
            SECOND_FOLDER)
    program.desktop.wait_for(lambda: any(SECOND_FOLDER in e.name for e in page_rows(program.elements())), 30,
                             "the second folder a row")
    first = rows[-1].name
    rows[-1].act("Press")
    program.desktop.wait_for(lambda: [e.name for e in page_rows(program.elements()) if e.selected] == [first], 30,
                             "only the pressed row %r chosen" % first)
    program.sound("the project page with a row chosen")
    document = [e for e in page_rows(program.elements()) if FOLDER not in e.name and SECOND_FOLDER not in e.name][0]
    document.act("Open")
    program.wait(lambda e: e.role == "page tab" and e.selected and e.name.split(",")[0] in document.name,
                 "the opened document's tab")


def walk_settings(program):
    program.road = "settings"
    program.desktop.key("ctrl+comma")
    program.wait(lambda e: e.name == "Settings groups", "the settings")
    for tab in SETTINGS_TABS[1:] + SETTINGS_TABS[:1]:
        program.choose("Settings groups", tab)
        program.sound("settings, " + tab)
        if tab == "Appearance":
            for theme in ("Dark", "Light"):
                program.press(theme)
                program.wait(lambda e: e.name == theme and e.selected, "the %r theme chosen" % theme)
        if tab == "General":
            record_a_shortcut(program, "settings, General")


def documents(desktop):
    """Three short documents a reader hands the program, the first long enough to read."""
    paths = []
    for title, parts in (("The Harbour Year", 3), ("Tide Tables", 1), ("Night Boats", 1)):
        path = os.path.join(desktop.root, title.lower().replace(" ", "-") + ".md")
        with open(path, "w") as file:
            file.write("# %s\n\n" % title)
            for part in range(1, parts + 1):
                file.write("## Part %d\n\n" % part)
                for paragraph in range(3):
                    file.write(" ".join("Boat %d of part %d came in at dusk and tied up along the old stone wall."
                                        % (paragraph * 5 + n + 1, part) for n in range(5)) + "\n\n")
        paths.append(path)
    return paths


def start(desktop, program_path, part):
    desktop.start_session_bus(accessibility=True)
    desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    if shutil.which("openbox"):
        desktop.spawn(["openbox", "--sm-disable"])
        desktop.wait_for(lambda: "window id" in desktop.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout,
                         20, "the window manager")
    os.environ.update({k: desktop.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
    folder = os.path.join(desktop.env["HOME"], ".local", "bin")
    os.makedirs(folder)
    claude = shutil.copy(FAKE_CLAUDE, os.path.join(folder, "claude"))
    os.chmod(claude, os.stat(claude).st_mode | stat.S_IEXEC)
    desktop.env["PATH"] = folder + os.pathsep + desktop.env.get("PATH", "")
    settings = os.path.join(desktop.env["XDG_CONFIG_HOME"], "Lumera")
    os.makedirs(settings)
    with open(os.path.join(settings, "Lumera.conf"), "w") as file:
        file.write("[General]\nclaudeCodePath=%s\n%s" % (claude, "" if part == "setup" else DONE))
    env = dict(desktop.env)
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    env["ASAN_OPTIONS"] = "detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0"
    # A screen reader listens to all the program tells from before it starts: while one listens,
    # the toolkit asks for a widget's accessible interface as the widget is made.
    Atspi.init()
    listener = Atspi.EventListener.new(lambda event: None)
    for kind in ("object:", "window:", "focus:"):
        listener.register(kind)
    arguments = [] if part == "setup" else documents(desktop)[:1] if part == "reading" else documents(desktop)
    with open(os.path.join(desktop.root, "lumera.err"), "w") as errors:
        process = subprocess.Popen([program_path, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    desktop.processes.append(process)
    window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=90, shown_by=process)
    desktop.run(["xdotool", "windowsize", "--sync", window, "1280", "800"])
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    reader = Reader(desktop, process)
    reader.everything = listener
    return Program(desktop, process, reader), window


def run(desktop, program_path, part):
    program, window = start(desktop, program_path, part)
    if part == "setup":
        walk_setup(program)
    elif part == "reading":
        start_reading(program)
        program.sound("the page")
        highlight_with_a_reason(program)
        reason_typed_at_once(program)
        ask_and_explain(program)
        aids_and_speed(program)
    else:
        program.wait(lambda e: e.role == "page tab" and e.name.startswith("Night Boats"), "the last document's tab",
                     seconds=90)
        if part == "sidebar":
            walk_sidebar(program)
            walk_settings(program)
        else:
            walk_project_page(program)
    desktop.run(["xdotool", "windowactivate", "--sync", window, "key", "ctrl+q"])
    try:
        code = program.process.wait(60)
    except subprocess.TimeoutExpired:
        raise Failure("still running after the quit")
    check(code == 0, "the program ended with %s: %s" % (code, said(desktop)))


def main():
    program_path = os.path.abspath(sys.argv[1])
    part = sys.argv[2]
    return run_case("program_walk_" + part, lambda desktop: run(desktop, program_path, part))


if __name__ == "__main__":
    sys.exit(main())
