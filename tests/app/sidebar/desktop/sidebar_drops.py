#!/usr/bin/env python3
"""Files and folders dragged from another program onto the sidebar, and the sidebar's own
lines dragged within it, under Xvfb.

Usage: sidebar_drops.py SIDEBAR_WINDOW DRAG_SOURCE CASE

The sidebar window runs on a scratch library; a second program drags file locations as a
file manager does, driven by xdotool; the sidebar's log says what it asked of its host.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from xvfb_desktop import check, run_case  # noqa: E402


def lines(log):
    try:
        with open(log) as file:
            return [line.rstrip("\n") for line in file]
    except FileNotFoundError:
        return []


def started(desktop, window, log):
    """Starts the sidebar window and returns where it drew each line, by title."""
    desktop.spawn([window], env={"LUMERA_PROBE_LOG": log})
    desktop.wait_for(lambda: "ready" in lines(log), 60, "the sidebar window")
    rows = {}
    for line in lines(log):
        if line.startswith("row "):
            title, x, y = line[4:].rsplit(" ", 2)
            rows[title] = (int(x), int(y))
    return rows


def case(window, source, name):
    def body(desktop):
        log = os.path.join(desktop.root, "sidebar.log")
        dropped = os.path.join(desktop.root, "drops")
        os.makedirs(os.path.join(dropped, "linked"))
        with open(os.path.join(dropped, "a.md"), "w") as file:
            file.write("# A\n\nDropped from the file manager.\n")
        target, path, expected = {
            "file_on_folder": ("Essays", os.path.join(dropped, "a.md"), "import a.md "),
            "folder_on_folder": ("Essays", os.path.join(dropped, "linked"), "project drop linked"),
            "file_on_project": ("Alpha", os.path.join(dropped, "a.md"), "project drop a.md"),
        }[name]
        rows = started(desktop, window, log)
        check(target in rows, "no line %s in %r" % (target, rows))
        # The press goes in once the source is drawn, and the moves once it started a drag.
        drags = os.path.join(desktop.root, "drag.log")
        desktop.spawn([source, path], env={"LUMERA_DRAG_LOG": drags})
        desktop.wait_for(lambda: "shown" in lines(drags), 30, "the drag source on screen")
        desktop.run(["xdotool", "mousemove", "700", "200", "mousedown", "1"])
        desktop.wait_for(lambda: "drag" in lines(drags), 10, "a press in the drag source starting its drag")
        x, y = rows[target]
        for step in range(1, 11):
            desktop.run(["xdotool", "mousemove", str(700 + (x - 700) * step // 10), str(200 + (y - 200) * step // 10)])
            time.sleep(0.05)
        desktop.run(["xdotool", "mousemove", str(x + 1), str(y)])
        time.sleep(0.3)
        desktop.run(["xdotool", "mouseup", "1"])
        desktop.wait_for(lambda: any(l.startswith(expected) for l in lines(log)), 20,
                         "%r in the sidebar's log: %r" % (expected, lines(log)[-4:]))
        calls = [l for l in lines(log) if not l.startswith(("row ", "folded ", "line ", "over "))
                 and l not in ("ready", "dragging")]
        check(len(calls) == 1, "one action for one location: %r" % calls)
    return body


def row_drag(window, name):
    """A line dragged with the mouse onto a folder's line: the document moves into the folder;
    a folder that would end four levels deep is refused with the store's sentence and stays."""
    moved, target, expected = {
        "row_on_folder": ("Essay", "Essays", ("line Essay 2",)),
        "folder_too_deep": ("Essays", "Three", ("line Essays 1",)),
    }[name]

    def body(desktop):
        log = os.path.join(desktop.root, "sidebar.log")
        rows = started(desktop, window, log)
        check(moved in rows and target in rows, "lines %s and %s in %r" % (moved, target, rows))
        (x0, y0), (x1, y1) = rows[moved], rows[target]
        desktop.run(["xdotool", "mousemove", str(x0), str(y0)])
        desktop.run(["xdotool", "mousedown", "1"])
        # Small steps until the drag has begun, then on to the target until it is over it.
        step = 0
        while "dragging" not in lines(log) and step < 40:
            step += 1
            desktop.run(["xdotool", "mousemove", str(x0 + step), str(y0)])
            time.sleep(0.05)
        desktop.wait_for(lambda: "dragging" in lines(log), 10, "the drag to begin")
        for part in range(1, 11):
            desktop.run(["xdotool", "mousemove", str(x0 + (x1 - x0) * part // 10),
                         str(y0 + (y1 - y0) * part // 10)])
        desktop.wait_for(lambda: "over " + target in lines(log), 10,
                         "the drag over %s: %r" % (target, [l for l in lines(log) if l.startswith("over")]))
        desktop.run(["xdotool", "mouseup", "1"])
        desktop.wait_for(lambda: any(l.startswith("moveRows ") for l in lines(log)), 20,
                         "the drop asked for a move: %r" % lines(log)[-6:])
        desktop.wait_for(lambda: all(e in lines(log) for e in expected), 10,
                         "%r after the drop: %r" % (expected, [l for l in lines(log) if l.startswith("line")]))
        notices = [l for l in lines(log) if l.startswith("notice ")]
        if name == "folder_too_deep":
            check(len(notices) == 1, "the refusal is said once: %r" % notices)
        else:
            check(not notices, "no refusal: %r" % notices)
    return body


def accessible_fold(window, reader):
    """A screen reader finds the folder's line, with a press and the named action "Fold",
    and folding through it folds the folder."""
    def body(desktop):
        desktop.start_session_bus(accessibility=True)
        log = os.path.join(desktop.root, "sidebar.log")
        shown = desktop.spawn([window], env={"LUMERA_PROBE_LOG": log, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        desktop.wait_for(lambda: "ready" in lines(log), 60, "the sidebar window")
        desktop.wait_for(lambda: "folded 0" in lines(log), 10, "nothing folded at first: %r" % lines(log))
        result = desktop.run([reader, str(shown.pid), "Essays", "Fold"])
        said = dict(line.partition(" ")[::2] for line in result.stdout.splitlines())
        check(result.returncode == 0, "the reader found the line: %r %r" % (result.stdout, result.stderr))
        check("Fold" in said.get("actions", "").split("|"), "a Fold action: %r" % said)
        check(said.get("done") == "yes", "the action ran: %r" % said)
        desktop.wait_for(lambda: "folded 1" in lines(log), 10, "the folder folded: %r" % lines(log)[-3:])
    return body


if __name__ == "__main__":
    window, source, name = sys.argv[1:4]
    if name == "accessible_fold":
        body = accessible_fold(window, source)
    elif name.startswith(("row_", "folder_too")):
        body = row_drag(window, name)
    else:
        body = case(window, source, name)
    sys.exit(run_case("sidebar_" + name, body))
