#!/usr/bin/env python3
"""Rows of the project page chosen with the pointer and deleted, under Xvfb.

Usage: project_rows.py ROWS_WINDOW [ROWS_READER]

A click, a Shift-click and a Control-click choose four rows; the bar's Delete asks first and
deletes nothing; the question's Delete removes them from the last row up. Given a reader,
the rows are read over AT-SPI instead, as a screen reader meets them, and one is pressed.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from xvfb_desktop import check, run_case  # noqa: E402


def state(log, tries=50):
    """What the window wrote last; the log is rewritten in place, so a read may catch it empty."""
    for _ in range(tries):
        seen = read(log)
        if seen:
            return seen
        time.sleep(0.05)
    return None


def read(log):
    try:
        with open(log) as file:
            lines = [line.rstrip("\n") for line in file]
    except FileNotFoundError:
        return None
    if "ready" not in lines:
        return None
    seen = {"row": {}, "button": {}, "chosen": "", "question": None, "deleted": ""}
    for line in lines:
        kind, _, rest = line.partition(" ")
        if kind in ("row", "button"):
            title, x, y = rest.rsplit(" ", 2)
            seen[kind][title] = (int(x), int(y))
        elif kind in ("chosen", "question", "deleted"):
            seen[kind] = rest
    return seen


def case(window):
    def body(desktop):
        log = os.path.join(desktop.root, "rows.log")
        desktop.spawn([window], env={"LUMERA_PROBE_LOG": log})
        desktop.wait_for(lambda: read(log), 60, "the rows window")
        rows = state(log)["row"]
        check(list(rows) == ["Archive", "Alpha", "Bravo", "Charlie", "Delta", "Echo"], "rows %r" % rows)

        def click(point, modifier=None):
            command = ["xdotool", "mousemove", str(point[0]), str(point[1])]
            if modifier:
                command += ["keydown", modifier]
            command += ["click", "1"]
            if modifier:
                command += ["keyup", modifier]
            desktop.run(command)
            time.sleep(0.6)  # never two clicks within the double-click time

        click(rows["Alpha"])
        click(rows["Charlie"], "shift")
        click(rows["Echo"], "ctrl")
        desktop.wait_for(lambda: state(log)["chosen"] == "Alpha,Bravo,Charlie,Echo", 10,
                         "four rows chosen: %r" % state(log)["chosen"])
        # Control on a chosen row takes it out again.
        click(rows["Bravo"], "ctrl")
        desktop.wait_for(lambda: state(log)["chosen"] == "Alpha,Charlie,Echo", 10,
                         "three rows chosen: %r" % state(log)["chosen"])

        buttons = state(log)["button"]
        check("Delete" in buttons, "the bar's buttons: %r" % buttons)
        click(buttons["Delete"])
        desktop.wait_for(lambda: state(log)["question"], 10, "the bar's question")
        now = state(log)
        check(now["question"] == "Delete 3 documents? Their highlights stay.", now["question"])
        check(now["deleted"] == "", "nothing deleted before the answer: %r" % now["deleted"])
        desktop.shot("question")
        click(now["button"]["Keep"])
        desktop.wait_for(lambda: state(log)["question"] is None, 10, "the question withdrawn")
        check(state(log)["chosen"] == "Alpha,Charlie,Echo", "Keep keeps the choice")

        click(state(log)["button"]["Delete"])
        desktop.wait_for(lambda: state(log)["question"], 10, "the question again")
        click(state(log)["button"]["Delete"])
        desktop.wait_for(lambda: state(log)["deleted"], 10, "the rows deleted")
        now = state(log)
        check(now["deleted"] == "Echo,Charlie,Alpha", "deleted from the last row up: %r" % now["deleted"])
        check(list(now["row"]) == ["Archive", "Bravo", "Delta"], "rows left: %r" % list(now["row"]))
        check(now["chosen"] == "", "the choice empties")
    return body


def accessible_case(window, reader):
    def rows_read(desktop, pid):
        result = desktop.run([reader, str(pid)])
        if result.returncode != 0:
            return []
        found = [line.split("\t")[1:] for line in result.stdout.splitlines() if line.startswith("button\t")]
        return [(name, mark == "selected") for name, mark in found
                if name.startswith("Folder ") or ", Unread" in name]

    def body(desktop):
        desktop.start_session_bus(accessibility=True)
        log = os.path.join(desktop.root, "rows.log")
        process = desktop.spawn([window], env={"LUMERA_PROBE_LOG": log, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        desktop.wait_for(lambda: read(log), 60, "the rows window")
        desktop.wait_for(lambda: len(rows_read(desktop, process.pid)) == 6, 30,
                         "six rows over AT-SPI: %r" % (rows_read(desktop, process.pid),))
        rows = rows_read(desktop, process.pid)
        names = [name for name, _ in rows]
        check(names == ["Folder Archive, 0 documents", "Alpha, Unread", "Bravo, Unread", "Charlie, Unread",
                        "Delta, Unread", "Echo, Unread"], "the rows in page order: %r" % names)
        check(not any(chosen for _, chosen in rows), "none chosen at first: %r" % rows)

        result = desktop.run([reader, str(process.pid), "press", "Charlie, Unread"])
        check(result.returncode == 0, "Charlie pressed: %r" % result.stdout)
        desktop.wait_for(lambda: state(log)["chosen"] == "Charlie", 10, "Charlie chosen: %r" % state(log)["chosen"])
        desktop.wait_for(lambda: dict(rows_read(desktop, process.pid)).get("Charlie, Unread"), 10,
                         "Charlie read as selected")
        chosen = [name for name, on in rows_read(desktop, process.pid) if on]
        check(chosen == ["Charlie, Unread"], "only Charlie selected: %r" % chosen)
        check(state(log)["deleted"] == "", "pressing a row deletes nothing")
    return body


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit(run_case("project_rows_accessible", accessible_case(sys.argv[1], sys.argv[2])))
    sys.exit(run_case("project_rows", case(sys.argv[1])))
