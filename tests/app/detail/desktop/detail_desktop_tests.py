#!/usr/bin/env python3
"""The highlights page and a document's head in a real window under Xvfb, read back over
AT-SPI as a screen reader reads them and used with the pointer.

Usage: detail_desktop_tests.py DETAIL_WINDOW ATSPI_READER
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


def places(log, kind):
    found = {}
    for line in lines(log):
        if line.startswith(kind + " "):
            name, x, y = line[len(kind) + 1:].rsplit(" ", 2)
            found[name] = (int(x), int(y))
    return found


def read(desktop, reader, window):
    result = desktop.run([reader, str(window.pid)])
    check(result.returncode == 0, "the reader found the window: %r %r" % (result.stdout, result.stderr))
    # "DEPTH<tab>ROLE<tab>NAME<tab>DESCRIPTION" per element; the named ones, as role, name
    # and description.
    rows = [line.split("\t") for line in result.stdout.splitlines()]
    return [row[1:4] for row in rows if len(row) >= 4 and row[2]]


def click(desktop, at):
    desktop.run(["xdotool", "mousemove", str(at[0]), str(at[1])])
    time.sleep(0.2)
    desktop.run(["xdotool", "click", "1"])


def body(window_program, reader):
    def run(desktop):
        desktop.start_session_bus(accessibility=True)
        log = os.path.join(desktop.root, "detail.log")
        window = desktop.spawn([window_program], env={"LUMERA_PROBE_LOG": log,
                                                      "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        desktop.wait_for(lambda: "ready" in lines(log), 60, "the detail window")

        # A screen reader hears each highlight with its why and origin, and its hint.
        elements = read(desktop, reader, window)
        names = [name for _, name, _ in elements]
        check("Highlights, 3 highlights" in names, "the page's head: %r" % names)
        check("Worth checking. Tides turn twice a day. Notes · Selection" in names, "a row with its why: %r" % names)
        removed = [e for e in elements if e[1].startswith("Storms raise the water")]
        check(removed and removed[0][2] == "Its document was removed", "a removed document's hint: %r" % removed)
        check("Why the build broke" in names, "the head's title: %r" % names)
        check(any(n.startswith("Step 1 changed its flags.") for n in names), "the changed claim: %r" % names)

        rows, forgets = places(log, "row"), places(log, "forget")
        # A removed document's row opens nothing; another's opens its highlight.
        click(desktop, rows["Storms raise the water"])
        click(desktop, rows["The moon pulls the sea"])
        desktop.wait_for(lambda: "open The moon pulls the sea" in lines(log), 20, "the row opened")
        check("open Storms raise the water" not in lines(log), "the removed document's row stayed shut")

        # The forget button asks first; "Forget" forgets.
        click(desktop, forgets["The moon pulls the sea"])
        desktop.wait_for(lambda: "Forget" in places(log, "button"), 20, "the forget question")
        names = [name for _, name, _ in read(desktop, reader, window)]
        check("Forget this highlight?" in names, "the question is read: %r" % names)
        click(desktop, places(log, "button")["Forget"])
        desktop.wait_for(lambda: "forget The moon pulls the sea" in lines(log), 20, "the highlight forgotten")
        desktop.wait_for(lambda: "Highlights, 2 highlights" in [n for _, n, _ in read(desktop, reader, window)],
                         20, "the list without it")

        # A changed claim goes to the source pane.
        click(desktop, claim_place(log))
        desktop.wait_for(lambda: "claim c1" in lines(log), 20, "the claim shown beside the page")
    return run


def claim_place(log):
    for line in lines(log):
        if line.startswith("claim ") and line.count(" ") == 2:
            _, x, y = line.split(" ")
            return (int(x), int(y))
    raise AssertionError("no changed claim on screen")


if __name__ == "__main__":
    window_program, reader = sys.argv[1:3]
    sys.exit(run_case("detail_desktop", body(window_program, reader)))
