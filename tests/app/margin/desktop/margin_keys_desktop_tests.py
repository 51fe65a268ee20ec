#!/usr/bin/env python3
"""What the reader types into the margin's why note lands in the note, in a real window under
Xvfb.

Usage: margin_keys_desktop_tests.py LUMERA ATSPI_READER

The H key highlights the sentence under the pointer and opens its "Why this?" field. The
reader types a reason made of the page's own one-key commands (E asks Claude to explain, W
opens Change, R turns to speed reading) and presses Return. The reason must be kept as the
highlight's note, the page must still be the page, no box must have opened and the stand-in
claude program must never have run.
"""
import os
import stat
import sys

# The notes case is imported for its stand-in and readers; it leaves no bytecode behind.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lumera_window import grab, harbour, open_document, wait_for_page  # noqa: E402
from margin_desktop_tests import FAKE_CLAUDE, first_dark_x, spoken, text_rows  # noqa: E402
from xvfb_desktop import check, run_case  # noqa: E402

REASON = "key option wrong place keep reread"


def run(desktop, program, reader):
    desktop.start_session_bus(accessibility=True)
    home = desktop.env["HOME"]
    bin_folder = os.path.join(home, ".local", "bin")
    os.makedirs(bin_folder)
    claude = os.path.join(bin_folder, "claude")
    with open(claude, "w") as file:
        file.write(FAKE_CLAUDE)
    os.chmod(claude, os.stat(claude).st_mode | stat.S_IEXEC)
    runs = os.path.join(bin_folder, "runs")
    desktop.env["PATH"] = bin_folder + os.pathsep + desktop.env.get("PATH", "")
    desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    document = harbour(desktop, parts=3, sentences=40, tail=" one by one")
    process, _ = open_document(desktop, program, document, "claudeCodePath=%s\n" % claude)
    desktop.wait_for(lambda: len(text_rows(grab(desktop), 900)) > 3, 40, "the overview")
    desktop.key("Return")
    wait_for_page(desktop, lambda shot: text_rows(shot, 900), 40)

    def heard():
        return spoken(desktop, reader, process.pid)

    def names():
        return [name for _, name, _ in heard()]

    def claude_runs():
        """How often the stand-in ran: opening the document may ask for its gist."""
        if not os.path.exists(runs):
            return 0
        with open(runs) as file:
            return len(file.readlines())

    shot = grab(desktop)
    lines = text_rows(shot, 900)
    top, bottom = lines[len(lines) // 3]
    y = (top + bottom) // 2
    desktop.run(["xdotool", "mousemove", "--sync", str(first_dark_x(shot, y, 900) + 30), str(y)])
    before = claude_runs()
    desktop.key("h")
    desktop.wait_for(lambda: "Why this?" in names(), 40, "the why field")
    desktop.run(["xdotool", "type", "--delay", "40", REASON])
    desktop.key("Return")
    desktop.wait_for(lambda: "Why: " + REASON in names(), 40, "the reason kept as the highlight's note")

    # An E would have opened an explained note at once, before Claude answered it.
    shown = heard()
    names_shown = [name for _, name, _ in shown]
    check("Why this?" not in names_shown, "the field closed on Return")
    check("Change how" not in names_shown and "Ask about this" not in names_shown, "no box opened: %s" % names_shown)
    notes = [name for _, name, description in shown if description.startswith(("Open note", "Note"))]
    check(not notes, "no note was asked for: %s" % notes)
    check(len(text_rows(grab(desktop), 900)) > 10, "the page is still the page, not speed reading")
    check(claude_runs() == before, "nothing typed asked Claude")
    desktop.key("ctrl+q")
    process.wait(30)


def main():
    program = os.path.abspath(sys.argv[1])
    reader = os.path.abspath(sys.argv[2])
    return run_case("margin_why_keys", lambda desktop: run(desktop, program, reader))


if __name__ == "__main__":
    sys.exit(main())
