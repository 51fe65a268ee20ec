"""The section canvas under Xvfb: read back over AT-SPI, as a screen reader reads it, and its
selected words offered as the X11 PRIMARY selection."""
import os
import subprocess
import sys
import time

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

def primary_selection(desktop):
    """What another X11 program pastes with a middle click: the PRIMARY selection's text."""
    script = ("import tkinter\nroot = tkinter.Tk()\nroot.withdraw()\n"
              "try:\n    print(root.selection_get(selection='PRIMARY'), end='')\nexcept tkinter.TclError:\n    pass\n")
    return desktop.run([sys.executable, "-c", script]).stdout


def select_for_middle_click(desktop, window_program):
    """Words selected on the page with the mouse become the PRIMARY selection."""
    desktop.spawn([window_program])
    window = desktop.window("--onlyvisible", "--name", "^Canvas window$")
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    time.sleep(1)
    check(primary_selection(desktop) == "", "nothing selected yet")
    # The page's first line starts near the window's top left; its second word is "harbour".
    desktop.run(["xdotool", "mousemove", "--window", window, "272", "48", "click", "--repeat", "2", "--delay", "80", "1"])
    desktop.wait_for(lambda: primary_selection(desktop) == "harbour", 15,
                     "the double-clicked word as PRIMARY: %r" % primary_selection(desktop))
    desktop.run(["xdotool", "mousemove", "--window", window, "300", "108", "click", "--repeat", "3", "--delay", "80", "1"])
    sentence = "Fishermen read the tide the way others read a clock."
    desktop.wait_for(lambda: primary_selection(desktop) == sentence, 15,
                     "the triple-clicked sentence as PRIMARY: %r" % primary_selection(desktop))


if __name__ == "__main__":
    window_program, reader_program = sys.argv[1:3]
    case = sys.argv[3] if len(sys.argv) > 3 else "canvas_accessibility"
    if case == "primary_selection":
        sys.exit(run_case(case, lambda desktop: select_for_middle_click(desktop, window_program)))
    sys.exit(run_case("canvas_accessibility", lambda desktop: read_canvas(desktop, window_program, reader_program)))
