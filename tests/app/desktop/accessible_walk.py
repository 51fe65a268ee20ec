#!/usr/bin/env python3
"""Every place of the hub window read over AT-SPI, as a screen reader reads it, under Xvfb.

Usage: accessible_walk.py HUB_SHOTS PART

The picture program (tests/tools/hub_shots) shows the window's places of one part on a
sample library and holds at each picture until the test lets it go on. At each place the
accessible tree is walked: an element a reader can press (a button, a toggle, an option, a
tab, a row, a menu line) must have a name and an action, and the places that show a choice
(the chosen rows, tab, pill, card or step, the open chapter of a book's contents) must report
it as selected, checked or expanded. Some
places are also worked through AT-SPI actions alone: a held question sent anyway, an edit
accepted and undone, speed reading played and paced, rows chosen and opened, a settings tab
and the theme switched, the setup walked by its rail.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_desktop import Failure, check, run_case  # noqa: E402

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Roles of elements that are pressed, toggled or chosen.
PRESSED = {"push button", "toggle button", "check box", "radio button", "menu item", "check menu item",
           "radio menu item", "page tab", "list item", "link", "tree item", "push button menu", "combo box"}
ADJUSTED = {"spin button", "slider"}
STATE = Atspi.StateType


class Element:
    """One showing element of the tree, read once."""

    def __init__(self, node, depth, path):
        self.node, self.depth, self.path = node, depth, path
        self.role = node.get_role_name() or ""
        self.name = node.get_name() or ""
        self.description = node.get_description() or ""
        states = node.get_state_set()
        self.selected = states.contains(STATE.SELECTED)
        self.checked = states.contains(STATE.CHECKED)
        self.expandable = states.contains(STATE.EXPANDABLE)
        self.expanded = states.contains(STATE.EXPANDED)
        interfaces = node.get_interfaces()
        count = Atspi.Action.get_n_actions(node) if "Action" in interfaces else 0
        self.actions = [Atspi.Action.get_action_name(node, i) for i in range(count)]
        self.value = Atspi.Value.get_current_value(node) if "Value" in interfaces else None

    def __repr__(self):
        return "%s %r %s" % (self.role, self.name, self.actions)

    def act(self, action):
        check(action in self.actions, "%r has the action %s" % (self, action))
        Atspi.Action.do_action(self.node, self.actions.index(action))


class Reader:
    """The program's accessible tree as a screen reader reads it: kept as first read, and
    changed only by what the program tells."""

    def __init__(self, desktop, process):
        self.desktop, self.process = desktop, process
        self.app = None
        # A popup menu is no child of the application's tree: it is met as it shows.
        self.popups = []
        # The children the program told of as they came: (parent, child).
        self.joined = []
        self.listener = Atspi.EventListener.new(self.heard)
        # What it keeps is kept right by all the program tells: it listens to all of it.
        for kind in ("object:", "window:", "focus:"):
            self.listener.register(kind)

    def heard(self, event):
        if event.type.startswith("object:children-changed:add"):
            if isinstance(event.any_data, Atspi.Accessible):
                self.joined.append((event.source, event.any_data))
            return
        if not event.type.startswith(("object:state-changed:showing", "window:create", "window:activate")):
            return
        try:
            source = event.source
            if source is not None and source.get_process_id() == self.process.pid and \
                    source.get_role_name() in ("menu", "popup menu", "window") and source not in self.popups:
                self.popups.append(source)
        except GLib.Error:
            pass

    def application(self):
        if self.app is None:
            root = Atspi.get_desktop(0)
            for i in range(root.get_child_count()):
                app = root.get_child_at_index(i)
                if app is not None and app.get_process_id() == self.process.pid:
                    self.app = app
                    app.set_cache_mask(Atspi.Cache.DEFAULT)
        return self.app

    def elements(self):
        if self.process.poll() is not None:
            raise Failure("the program ended with code %s" % self.process.returncode)
        app = self.application()
        if app is None:
            return []
        # What the program told since the last reading changes what is kept.
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        found = []

        def visit(node, depth, path):
            if node is None or depth > 60:
                return
            try:
                states = node.get_state_set()
                if depth > 1 and not states.contains(STATE.SHOWING):
                    return
                element = Element(node, depth, path)
                count = node.get_child_count()
            except GLib.Error:
                return  # gone while it was read
            found.append(element)
            for i in range(count):
                try:
                    child = node.get_child_at_index(i)
                except GLib.Error:
                    continue
                visit(child, depth + 1, path + [element.name or element.role])

        visit(app, 0, [])
        while context.pending():
            context.iteration(False)
        for popup in list(self.popups):
            try:
                popup.clear_cache()
                showing = popup.get_state_set().contains(STATE.SHOWING)
            except GLib.Error:
                showing = False
            if not showing:
                self.popups.remove(popup)
            elif not any(e.node == popup for e in found):
                visit(popup, 2, ["popup"])
        return found

    def wait(self, test, what, seconds=60):
        """The elements that pass the test, once there are some."""
        seen = []

        def found():
            seen[:] = [e for e in self.elements() if test(e)]
            return bool(seen)
        self.desktop.wait_for(found, seconds, what)
        return seen

    def named(self, name, what=None, seconds=60):
        return self.wait(lambda e: e.name == name, what or repr(name), seconds)[0]


def faults_of(elements):
    """The elements a reader can press but not hear or not press."""
    faults = []
    for e in elements:
        where = " in " + " / ".join(p for p in e.path[-3:] if p)
        if e.role in PRESSED and not e.name:
            faults.append("a nameless %s%s" % (e.role, where))
        elif e.role in PRESSED and not e.actions:
            faults.append("%r has no action%s" % (e, where))
        elif e.role in ADJUSTED and not e.name:
            faults.append("a nameless %s%s" % (e.role, where))
        elif e.role in ADJUSTED and e.value is None and not e.actions:
            faults.append("%r has neither value nor action%s" % (e, where))
        elif [a for a in e.actions if a != "SetFocus"] and not e.name:
            faults.append("a nameless %s with actions %s%s" % (e.role, e.actions, where))
    return faults


def pressable(elements, name):
    return [e for e in elements if e.name == name and "Press" in e.actions]


def children_of(parent):
    kids = []
    for i in range(parent.node.get_child_count()):
        child = parent.node.get_child_at_index(i)
        if child is not None:
            kids.append(Element(child, parent.depth + 1, parent.path + [parent.name]))
    return kids


def page_rows(elements):
    """The project page's rows: the children of the list whose children open."""
    for e in elements:
        if e.role == "list":
            kids = children_of(e)
            if kids and all("Open" in k.actions for k in kids):
                return kids
    return []


def chosen_among(elements, container, names, state="selected"):
    """The names of the container's children that report `state`; the container must hold a
    pressable child for each of `names`."""
    holders = [e for e in elements if e.name == container]
    check(holders, "%r is shown" % container)
    kids = children_of(holders[0])
    missing = [n for n in names if not any(k.name == n and "Press" in k.actions for k in kids)]
    check(not missing, "%r holds pressable %r (it holds %r)" % (container, missing, kids))
    return [k.name for k in kids if getattr(k, state)]


# What each place must offer beyond the walk's rules: names that must be pressable.
EXPECTED = {
    "margin-hold": ["Send anyway", "Don\u2019t send"],
    "margin-edit": ["Accept", "Reject", "Comparing"],
    "margin-ask": [],
    "speed-paused": ["Play", "Previous sentence", "Slower", "Faster", "Back to the page"],
    "aids-panel": ["Read aloud", "Start"],
    "margin-notes": ["Citation 1"],
    "margin-marks": ["Open note"],
    "margin-starters": ["What have we figured out so far?", "What am I still missing?", "What should I reread?"],
    "setup-welcome-send": ["Send again"],
    "setup-welcome-read": ["Figure for this sentence", "Guide", "Speed read"],
    "setup-welcome-ask": ["Explain again"],
    "sidebar-project-menu": ["Add Document\u2026", "Rename"],
    "sidebar-menu": ["Rename", "Delete Folder"],
}

# Names a place must show, whatever the element's role.
SHOWN = {
    "speed-paused": ["Keys: Space play, Left and Right Arrows sentence, Up and Down Arrows speed", "Speed"],
    "setup-welcome-send": ["Send", "Explain what happens when I press Return, in Lumera"],
    "book-overview": ["Contents"],
    "contents": ["Contents"],
}

SETTINGS_TABS = ["Reading", "Appearance", "Agents", "General"]
RAIL = ["Agents, step 1 of 4", "Page, step 2 of 4", "Capture, step 3 of 4", "Ready, step 4 of 4"]
RAIL_STEPS = {"agents": 0, "page": 1, "capture": 2, "ready": 3}


class Walk:
    def __init__(self, reader):
        self.reader = reader
        self.done = set()

    def faults_at(self, key, elements):
        faults = faults_of(elements)
        for wanted in EXPECTED.get(key, []):
            if not pressable(elements, wanted):
                faults.append("no pressable %r" % wanted)
        for wanted in SHOWN.get(key, []):
            if not any(e.name == wanted for e in elements):
                faults.append("nothing named %r" % wanted)
        return faults

    def place(self, name):
        """Walks the place the picture `name` shows; works it once."""
        key = name[:-len("-light")] if name.endswith("-light") else name
        elements, faults = [], []

        # A list rebuilt while it is read (it says so, and a reader reads it again) can give
        # an element of the old list with nothing left to name: only what lasts is a fault.
        def sound():
            elements[:] = self.reader.elements()
            faults[:] = self.faults_at(key, elements)
            return elements and not faults
        try:
            self.reader.desktop.wait_for(sound, 5, "a sound tree at %s" % name)
        except Failure:
            pass
        check(elements, "the program's tree is read at %s" % name)
        if os.environ.get("LUMERA_WALK_VERBOSE"):
            print("%s: %d elements" % (name, len(elements)))
            for e in elements:
                if e.actions or e.role in PRESSED or e.role in ADJUSTED or os.environ["LUMERA_WALK_VERBOSE"] == "all":
                    print("   ", "  " * e.depth, e, "selected" if e.selected else "", "checked" if e.checked else "",
                          "" if e.value is None else e.value)
        check(not faults, "at %s: %s" % (name, "; ".join(faults[:12])))
        self.states(key, elements)
        if key not in self.done:
            self.done.add(key)
            work = getattr(self, "work_" + key.replace("-", "_"), None)
            if work:
                work()

    def states(self, key, elements):
        if key.startswith("settings-") and key[len("settings-"):] in {t.lower() for t in SETTINGS_TABS}:
            shown = key[len("settings-"):].capitalize()
            chosen = chosen_among(elements, "Settings groups", SETTINGS_TABS)
            check(chosen == [shown], "the chosen tab %r alone is selected: %r" % (shown, chosen))
        if key.startswith("setup-") and key[len("setup-"):] in RAIL_STEPS:
            chosen = chosen_among(elements, "Set up steps", RAIL)
            want = RAIL[RAIL_STEPS[key[len("setup-"):]]]
            check(chosen == [want], "the current step %r alone is selected: %r" % (want, chosen))
        if key == "project-choice":
            chosen = [e.name for e in page_rows(elements) if e.selected]
            check(len(chosen) == 3, "the three chosen rows are selected: %r" % chosen)
        if key == "aids-panel":
            chosen = [e.name for e in elements if e.name in ("Off", "Self-paced", "Timed") and e.selected]
            check(len(chosen) == 1, "the guide's pace is selected: %r" % chosen)
        if key == "contents":
            # The open chapter shows its sections, the others can: each says which.
            chapters = [e for e in elements if e.expandable and e.name.startswith("Chapter ")]
            opened = [e.name for e in chapters if e.expanded]
            check(len(chapters) > 1 and len(opened) == 1,
                  "the open chapter alone is expanded: %r of %r" % (opened, [e.name for e in chapters]))
        if key == "setup-welcome-read":
            chosen = [e.name for e in elements if e.name in ("Guide", "Speed read") and e.selected]
            check(len(chosen) == 1, "the demonstration's aid is selected: %r" % chosen)
        if key == "settings-appearance":
            chosen = [e.name for e in elements if e.name in ("System", "Light", "Dark") and e.selected]
            check(len(chosen) == 1, "one theme is selected: %r" % chosen)

    # The places worked through AT-SPI actions alone.

    def work_margin_hold(self):
        self.reader.named("Send anyway").act("Press")
        self.reader.desktop.wait_for(lambda: not pressable(self.reader.elements(), "Send anyway"), 60,
                                     "the held question sent")

    def work_margin_edit(self):
        self.reader.named("Accept").act("Press")
        self.reader.named("Undo", "the edit accepted").act("Press")
        self.reader.named("Accept", "the edit undone")

    def work_speed_paused(self):
        speed = self.reader.wait(lambda e: e.name == "Speed" and e.value is not None, "the speed's value")[0]
        before = speed.value
        self.reader.named("Faster").act("Press")
        self.reader.wait(lambda e: e.name == "Speed" and e.value == before + 25, "the speed one step faster")
        speed = self.reader.wait(lambda e: e.name == "Speed" and "Decrease" in e.actions, "the speed's decrement")[0]
        speed.act("Decrease")
        self.reader.wait(lambda e: e.name == "Speed" and e.value == before, "the speed back")
        self.reader.named("Play").act("Press")
        self.reader.named("Pause", "playing").act("Press")
        self.reader.named("Play", "paused")

    def work_project_choice(self):
        rows = page_rows(self.reader.elements())
        check(len(rows) >= 5, "the rows can be opened: %r" % rows)
        first = rows[0].name
        rows[0].act("Press")
        self.reader.desktop.wait_for(
            lambda: [e.name for e in page_rows(self.reader.elements()) if e.selected] == [first], 30,
            "only the pressed row %r chosen" % first)

    def work_project_delete(self):
        rows = page_rows(self.reader.elements())
        check(rows, "the rows can be opened")
        before = sorted(e.name for e in rows)
        # A folder's row opens the folder's page, whose rows are others.
        folders = [e for e in rows if e.name.startswith("Folder ")]
        (folders or rows)[0].act("Open")
        self.reader.desktop.wait_for(lambda: sorted(e.name for e in page_rows(self.reader.elements())) != before,
                                     30, "the row opened")

    def work_contents(self):
        def chapter(opened):
            return lambda e: e.expandable and e.expanded == opened and e.name.startswith("Chapter 2, ")
        self.reader.wait(chapter(False), "the second chapter closed")[0].act("Press")
        self.reader.wait(chapter(True), "the second chapter opened")

    def work_settings_reading(self):
        self.choose("Settings groups", "Appearance")
        for name in ("Dark", "Light"):
            self.choose_pill(name)

    def work_setup_agents(self):
        for step in RAIL[1:] + RAIL[:1]:
            self.choose("Set up steps", step)

    def choose(self, container, name):
        holder = self.reader.named(container)
        kids = children_of(holder)
        target = [k for k in kids if k.name == name]
        check(target, "%r holds %r" % (container, name))
        target[0].act("Press")
        self.reader.desktop.wait_for(lambda: chosen_among(self.reader.elements(), container, [name]) == [name], 30,
                                     "%r chosen" % name)

    def choose_pill(self, name):
        self.reader.wait(lambda e: e.name == name and "Press" in e.actions, "the %r pill" % name)[0].act("Press")
        self.reader.wait(lambda e: e.name == name and e.selected, "the %r pill chosen" % name)


def run(desktop, program, part):
    desktop.start_session_bus(accessibility=True)
    desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    os.environ.update({k: desktop.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
    hold = os.path.join(desktop.root, "hold")
    out = os.path.join(desktop.root, "shots")
    os.makedirs(hold)
    env = {"LUMERA_SHOTS_HOLD": hold, "XDG_RUNTIME_DIR": desktop.env["XDG_RUNTIME_DIR"],
           "ASAN_OPTIONS": "detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0"}
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    errors = open(os.path.join(desktop.root, "shots.err"), "w")
    process = subprocess.Popen([program, out, part], env=dict(desktop.env, **env), stdout=subprocess.PIPE,
                               stderr=errors, text=True)
    desktop.processes.append(process)
    Atspi.init()
    reader = Reader(desktop, process)
    walk = Walk(reader)
    walked = []
    for line in process.stdout:
        name = os.path.splitext(os.path.basename(line.strip()))[0]
        if not name:
            continue
        try:
            walk.place(name)
            walked.append(name)
        finally:
            open(os.path.join(hold, name + ".go"), "w").close()
    code = process.wait(120)
    with open(os.path.join(desktop.root, "shots.err"), errors="replace") as said:
        check(code == 0, "the picture program ended with %s: %s" % (code, said.read()[-2000:]))
    check(walked, "places were walked")
    print("walked " + ", ".join(walked))


def main():
    program = os.path.abspath(sys.argv[1])
    part = sys.argv[2]
    return run_case("accessible_walk_" + part, lambda desktop: run(desktop, program, part))


if __name__ == "__main__":
    sys.exit(main())
