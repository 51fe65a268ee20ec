#!/usr/bin/env python3
"""Claude's notes beside the page of the lumera program, in a real window under Xvfb.

Usage: margin_desktop_tests.py LUMERA ATSPI_READER

A document opens from the command line; the pointer rests on three sentences in turn and
the E key asks Claude (a stand-in program) to explain each. The notes must stand in the
margin beside the page, each joined to its words by a line that touches its dot, and no
two notes may overlap. The rules are about pixels, so they are checked on the screen. A
screen reader, reading the window over AT-SPI, hears each note's words (markup as text)
and its state, and the margin's head.
"""
import os
import re
import stat
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from lumera_window import grab, harbour, near, open_document, text_lines, wait_for_page  # noqa: E402
from xvfb_desktop import check, run_case  # noqa: E402

FAKE_CLAUDE = r"""#!/bin/sh
case "$1" in
  --version) echo "2.1.0 (Claude Code)"; exit 0 ;;
  auth) echo '{"loggedIn":true,"authMethod":"console","subscriptionType":"team"}'; exit 0 ;;
esac
cat > /dev/null
here=$(dirname "$0")
echo run >> "$here/runs"
n=$(wc -l < "$here/runs")
printf '{"type":"result","is_error":false,"stop_reason":"end_turn","structured_output":{"answerable":true,"sentences":[{"text":"Note %s: the harbour keeps its <b>lights</b> as the boats come home, one by one, along the wall.","cites":[]}],"unsaid":""}}\n' "$n"
"""

CLAUDE_BLUE = (52, 67, 166)


def dots(shot, left):
    """Claude's marks right of x = left: solid blue blobs about 6 across, as (left, top, right, bottom)."""
    width, height = shot.width, shot.height
    seen = set()
    found = []
    for y in range(60, height):
        for x in range(left, width):
            if (x, y) in seen or not near(shot.pixel(x, y), CLAUDE_BLUE, 24):
                continue
            stack, blob = [(x, y)], []
            seen.add((x, y))
            while stack:
                px, py = stack.pop()
                blob.append((px, py))
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if 0 <= nx < width and 0 <= ny < height and (nx, ny) not in seen and \
                            near(shot.pixel(nx, ny), CLAUDE_BLUE, 24):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            xs = [p[0] for p in blob]
            ys = [p[1] for p in blob]
            box = (min(xs), min(ys), max(xs), max(ys))
            if 3 <= box[2] - box[0] <= 9 and 3 <= box[3] - box[1] <= 9:
                found.append(box)
    # The marks stand in one column at the cards' leading edge; Claude's words, in the same
    # blue, stand right of them.
    if found:
        leading = min(box[0] for box in found)
        found = [box for box in found if box[0] <= leading + 2]
    return sorted(found, key=lambda box: box[1])


def tinted(pixel):
    """A pixel of a faint blue line over the paper."""
    r, g, b = pixel
    return b - r >= 5 and b > g


def text_rows(shot, right):
    """The y of rows holding dark text left of x = right, grouped into lines."""
    return text_lines(shot, 0, right, least=20)


def first_dark_x(shot, y, right):
    for x in range(0, right):
        if sum(shot.pixel(x, y)) < 200:
            return x
    return None


def spoken(desktop, reader, pid):
    """What a screen reader finds in the program's windows: (role, name, description) each."""
    result = desktop.run([reader, str(pid)])
    check(result.returncode == 0, "the reader found the window: %r %r" % (result.stdout, result.stderr))
    # Each line: depth, role, name and description, tab-separated.
    return [tuple(line.split("\t", 3)[1:]) for line in result.stdout.splitlines() if line.count("\t") >= 3]


def run(desktop, program, reader):
    desktop.start_session_bus(accessibility=True)
    home = desktop.env["HOME"]
    bin_folder = os.path.join(home, ".local", "bin")
    os.makedirs(bin_folder)
    claude = os.path.join(bin_folder, "claude")
    with open(claude, "w") as file:
        file.write(FAKE_CLAUDE)
    os.chmod(claude, os.stat(claude).st_mode | stat.S_IEXEC)
    desktop.env["PATH"] = bin_folder + os.pathsep + desktop.env.get("PATH", "")
    desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    # The stand-in is the chosen Claude Code program.
    document = harbour(desktop, parts=3, sentences=40, tail=" one by one")
    process, _ = open_document(desktop, program, document, "claudeCodePath=%s\n" % claude)
    # The document opens on its overview; Return begins it on its page.
    desktop.wait_for(lambda: len(text_rows(grab(desktop), 900)) > 3, 40, "the overview")
    desktop.key("Return")

    def notes_heard(state):
        """How many note cards a screen reader hears in this state."""
        return sum(1 for role, name, description in spoken(desktop, reader, process.pid)
                   if description.startswith(state))

    # The page: its text left of the margin, which begins where the text ends.
    wait_for_page(desktop, lambda shot: text_rows(shot, 900), 40)
    shot = grab(desktop)
    lines = text_rows(shot, 900)
    # Three lines apart from one another, below the title.
    picks = [lines[len(lines) * k // 8] for k in (2, 4, 6)]
    for index, (top, bottom) in enumerate(picks):
        y = (top + bottom) // 2
        x = first_dark_x(shot, y, 900) + 30
        desktop.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        desktop.key("e")
        wanted = index + 1
        # The new note opens and dims the others; Escape folds it, whether or not its reply
        # has come, and the folded notes show their marks whole. Each key waits for the
        # margin to have acted on the one before.
        desktop.wait_for(lambda: notes_heard("Open note") == 1, 40, "note %d open" % wanted)
        desktop.key("Escape")
        desktop.wait_for(lambda: notes_heard("Note, press Return to open") == wanted and notes_heard("Open note") == 0,
                         40, "note %d folded" % wanted)
        desktop.wait_for(lambda: len(dots(grab(desktop), 700)) >= wanted, 40, "note %d beside its words" % wanted)
    # The pointer leaves the page so no line is bright for hovering.
    desktop.run(["xdotool", "mousemove", "--sync", "5", "790"])
    desktop.wait_for(lambda: len(dots(grab(desktop), 700)) == 3, 20, "three notes")

    def lines_drawn_in():
        """Each mark's line has drawn in to the page's edge: a loaded machine draws the last
        note's line in later than the second it takes."""
        shot = grab(desktop)
        marks = dots(shot, 700)
        return len(marks) == 3 and all(
            any(tinted(shot.pixel(left - 12, y)) for y in range((top + bottom) // 2 - 40, (top + bottom) // 2 + 40))
            for left, top, right, bottom in marks)

    desktop.wait_for(lines_drawn_in, 20, "the notes' lines drawn in")
    desktop.shot("margin-three-notes")
    shot = grab(desktop)
    marks = dots(shot, 700)
    check(len(marks) == 3, "three marks in the margin: %s" % (marks,))
    for left, top, right, bottom in marks:
        middle = (top + bottom) // 2
        touching = any(tinted(shot.pixel(x, y)) for x in range(left - 5, left) for y in range(middle - 2, middle + 3))
        check(touching, "the line touches the dot at %d,%d" % (left, middle))
        # The line runs from the page's edge, a little way left of the dot.
        reaching = any(tinted(shot.pixel(left - 12, y)) for y in range(middle - 40, middle + 40))
        check(reaching, "the line reaches 12 px left of the dot at %d,%d" % (left, middle))
    # Between one note and the next a blank band: the cards do not overlap.
    for (left, top, right, bottom), (nleft, ntop, nright, nbottom) in zip(marks, marks[1:]):
        card_top = ntop - 8
        check(card_top - bottom > 20, "the next note starts below the mark above: %s %s" % (top, ntop))
        band = range(card_top - 16, card_top)
        background = shot.pixel(nleft + 200, card_top - 18)
        blank = all(near(shot.pixel(x, y), background, 6) for y in band for x in range(nleft, nleft + 300))
        check(blank, "nothing overlaps the 16 px above the note at %d" % ntop)

    # Read back: every note card by its words, markup as text, with its state; the head's switch.
    def cards_heard():
        return [name for role, name, description in spoken(desktop, reader, process.pid)
                if "the harbour keeps its" in name and "Note, press Return to open" in description]

    desktop.wait_for(lambda: len(cards_heard()) == 3, 20, "three folded notes over AT-SPI")
    heard = cards_heard()
    # The stand-in numbers its answers in the order it ran, which the page's sections decide.
    whole = re.compile(r"Note (\d+): the harbour keeps its <b>lights</b> as the boats come home, one by one, "
                       r"along the wall\.")
    numbers = {match.group(1) for match in (whole.search(name) for name in heard) if match}
    check(len(numbers) == 3, "three notes are heard whole, their markup as text: %s" % heard)
    names = [name for _, name, _ in spoken(desktop, reader, process.pid)]
    check("Chat" in names, "the margin's head offers the chat: %s" % names)
    desktop.key("ctrl+q")
    process.wait(30)


def main():
    program = os.path.abspath(sys.argv[1])
    reader = os.path.abspath(sys.argv[2])
    return run_case("margin_notes", lambda desktop: run(desktop, program, reader))


if __name__ == "__main__":
    sys.exit(main())
