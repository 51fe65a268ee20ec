"""The section canvas read back over AT-SPI under Xvfb, as a screen reader reads it."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from xvfb_desktop import check, run_case  # noqa: E402

FIRST = "The harbour wakes before the town does."
ACTIONS = ["Select next sentence", "Select previous sentence", "Explain", "Ask", "Visualize", "Highlight", "Copy"]


def read_canvas(desktop, window_program, reader_program):
    desktop.start_session_bus(accessibility=True)
    window = desktop.spawn([window_program], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    desktop.window("--onlyvisible", "--name", "^Canvas window$")
    result = desktop.run([reader_program, str(window.pid)])
    lines = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition(" ")
        lines[key] = value
    check(result.returncode == 0, "the reader found the canvas: %r %r" % (result.stdout, result.stderr))
    check(lines.get("role") in ("text", "entry"), "a text area: %r" % lines.get("role"))
    check(lines.get("text", "").startswith(FIRST), "the words in view: %r" % lines.get("text"))
    check(lines.get("actions") == "|".join(ACTIONS), "the seven actions in order: %r" % lines.get("actions"))
    check(lines.get("before") == "", "nothing selected at first: %r" % lines.get("before"))
    check(lines.get("after") == FIRST, "the first sentence in view selected: %r" % lines.get("after"))

if __name__ == "__main__":
    window_program, reader_program = sys.argv[1:3]
    sys.exit(run_case("canvas_accessibility", lambda desktop: read_canvas(desktop, window_program, reader_program)))
