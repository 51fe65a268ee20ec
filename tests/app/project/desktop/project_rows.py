#!/usr/bin/env python3
"""Rows of the project page chosen with the pointer and deleted, under Xvfb.

Usage: project_rows.py ROWS_WINDOW

A click, a Shift-click and a Control-click choose four rows; the bar's Delete asks first and
deletes nothing; the question's Delete removes them from the last row up.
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


if __name__ == "__main__":
    sys.exit(run_case("project_rows", case(sys.argv[1])))
