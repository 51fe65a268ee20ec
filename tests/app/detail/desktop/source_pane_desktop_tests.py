#!/usr/bin/env python3
"""The source pane in a real window under Xvfb, read back over AT-SPI as a screen reader reads it.

Usage: source_pane_desktop_tests.py WINDOW READER

The window shows a claim whose cited line changed since its page was written; the pane must
name itself "Source", badge the claim "Changed", say which line changed, read the file's
lines with the change mark, and offer "Show in Files". Stepping to the next claim, whose
document is gone from the library, must say so above the stored quote.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from xvfb_desktop import check, run_case  # noqa: E402


def read_tree(desktop, reader, pid):
    result = desktop.run([reader, str(pid)])
    check(result.returncode == 0, "the reader found the window: %r %r" % (result.stdout, result.stderr))
    return [line.split("\t") for line in result.stdout.splitlines() if line.count("\t") == 3]


def names(rows):
    return [row[2] for row in rows]


def read_pane(desktop, window_program, reader):
    desktop.start_session_bus(accessibility=True)
    window = desktop.spawn([window_program], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, stdin=subprocess.PIPE)
    desktop.window("--onlyvisible", "--name", "^Source pane window$")
    rows = []
    deadline = time.time() + 20
    # The cited lines come in once the file is read off the main thread.
    while time.time() < deadline:
        rows = read_tree(desktop, reader, window.pid)
        if any(row[2] == "Lines" for row in rows):
            break
        time.sleep(0.3)
    shown = names(rows)
    check("Source" in shown, "the pane is named Source: %r" % shown)
    check("Changed" in shown, "the claim is badged Changed: %r" % shown)
    check("Line 20 changed since this page was written" in shown, "the changed line is said: %r" % shown)
    check("Show in Files" in shown, "Show in Files is offered: %r" % shown)
    for label in ("Previous citation  [", "Next citation  ]", "Close  Esc"):
        check(label in shown, "the %r button: %r" % (label, shown))
    lines = [row[3] for row in rows if row[2] == "Lines"]
    check(lines and "Changed 20 let tide = depth * 2;" in lines[0].split("|"), "the changed line is read with its mark: %r" % lines)
    check("Stored quote" not in shown, "the stored quote gives way to the lines: %r" % shown)

    window.stdin.write(b"next\n")
    window.stdin.flush()
    deadline = time.time() + 20
    while time.time() < deadline:
        shown = names(read_tree(desktop, reader, window.pid))
        if "Document removed from the library" in shown:
            break
        time.sleep(0.3)
    check("Document removed from the library" in shown, "a gone document is said: %r" % shown)
    check("Stored quote" in shown and "Sourced" in shown, "the stored quote and badge of the next claim: %r" % shown)


if __name__ == "__main__":
    window_program, reader_program = sys.argv[1:3]
    sys.exit(run_case("source_pane_accessibility", lambda desktop: read_pane(desktop, window_program, reader_program)))
