#!/usr/bin/env python3
"""The reading aids of the lumera program, in a real window under Xvfb.

Usage: aids_desktop_tests.py LUMERA CASE

A document opens from the command line and is begun on its page.
  guide: the side panes fold for reading (the default) and the rail stands in the column
    beside the page. The guide is switched on from the rail with the pointer, moved a line
    down with the keyboard, switched off and on again with G; speed reading (R) and Escape
    bring the reader back to the page with the guide where it was.
  panel: the side panes stay; where the rail has no room beside the page, the aids button
    in the page's foot opens the aids panel, whose Start turns to speed reading.
The rules are about what the reader sees, so they are checked on the screen's pixels.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from lumera_window import grab, harbour, near, open_document, settled_grab, text_lines, wait_for_page  # noqa: E402
from xvfb_desktop import Failure, check, run_case  # noqa: E402

RED = (224, 69, 42)         # the guide icon's third line, light
STRONG_INK = (28, 26, 22)   # the name label, the Start button
SECONDARY = (107, 102, 92)  # the idle aids button


def blobs(shot, colour, area, slack=30):
    """Connected runs of one colour inside area (left, top, right, bottom), as boxes."""
    left, top, right, bottom = area
    seen, found = set(), []
    for y in range(max(top, 0), min(bottom, shot.height)):
        for x in range(max(left, 0), min(right, shot.width)):
            if (x, y) in seen or not near(shot.pixel(x, y), colour, slack):
                continue
            stack, xs, ys = [(x, y)], [], []
            seen.add((x, y))
            while stack:
                px, py = stack.pop()
                xs.append(px)
                ys.append(py)
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if left <= nx < right and top <= ny < bottom and (nx, ny) not in seen and \
                            near(shot.pixel(nx, ny), colour, slack):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            found.append((min(xs), min(ys), max(xs), max(ys)))
    return found


def page_lines(shot, left, right):
    """The y ranges of rows holding dark text between left and right."""
    return text_lines(shot, left, right, top=130, foot=80, darkness=250, least=12, gap=4)


def guide_icon(shot, right):
    """The guide tool's red line: a bar about 14 across and 2 high, left of the page."""
    bars = [b for b in blobs(shot, RED, (0, 60, right, shot.height)) if 11 <= b[2] - b[0] <= 16 and b[3] - b[1] <= 3]
    return bars[0] if bars else None


def foot_marks(shot, width):
    """The marks of the page's foot bar, the first row of quiet marks below the page's last
    line of text: a strip at the column's foot, while one shows, lies below the foot."""
    lines = text_lines(shot, width // 4, width * 3 // 4, top=130, foot=0, darkness=250, least=12, gap=4)
    # The page's lines run a line's spacing apart; the strip's words stand further down.
    below = 130
    for (top, bottom), following in zip(lines, lines[1:] + [None]):
        below = bottom + 1
        if following is None or following[0] - bottom > 30:
            break
    # The last line's faint descenders reach a few pixels below it, and are not marks.
    marks = [b for b in blobs(shot, SECONDARY, (width // 4, below + 4, width * 3 // 4, shot.height), slack=20)
             if b[3] - b[1] >= 3]
    # A row holding the page's ink is a line of text the lines above missed (a short last
    # line), not the foot: the foot's marks are all quiet.
    while marks:
        row = min(b[1] for b in marks)
        found = [b for b in marks if b[1] < row + 16]
        inked = any(sum(shot.pixel(x, y)) < 200 for y in range(row, min(row + 12, shot.height))
                    for x in range(width // 4, width * 3 // 4))
        if not inked:
            return found
        marks = [b for b in marks if b[1] >= row + 16]
    return []


def middle_group(marks, gap=30):
    """The box of the middle group of a row of marks, the groups parted by more than `gap`:
    the foot bar's aids button stands between its two labels."""
    groups = []
    for b in sorted(marks):
        if groups and b[0] - groups[-1][2] <= gap:
            last = groups[-1]
            groups[-1] = (last[0], min(last[1], b[1]), max(last[2], b[2]), max(last[3], b[3]))
        else:
            groups.append(b)
    return groups[len(groups) // 2]


def click(desktop, x, y):
    desktop.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])


def start(desktop, program, settings=""):
    desktop.start_session_bus()
    document = harbour(desktop, parts=3, sentences=40, tail=" one by one")
    _, window = open_document(desktop, program, document, settings)
    desktop.wait_for(lambda: len(page_lines(grab(desktop), 0, 1280)) > 3, 40, "the overview")
    desktop.key("Return")
    wait_for_page(desktop, lambda shot: page_lines(shot, 0, 1280), 40)
    return window


def guide(desktop, program):
    start(desktop, program)
    desktop.wait_for(lambda: guide_icon(grab(desktop), 1280) is not None, 20, "the aids rail beside the page")
    shot = grab(desktop)
    icon = guide_icon(shot, 1280)
    page_left, page_right = 0, 1280
    full = len(page_lines(shot, page_left, page_right))
    check(full > 10, "the page's lines at full strength: %d" % full)

    # The pointer: the rail's Guide tool turns the guide on; all but one line fades.
    icon_x, icon_y = (icon[0] + icon[2]) // 2, icon[1] - 4
    desktop.run(["xdotool", "mousemove", "--sync", str(icon_x), str(icon_y)])

    # Above the tool in the rail's row form, beside it in its column form.
    def name_plate():
        shot = grab(desktop)
        return [b for b in blobs(shot, STRONG_INK, (max(icon_x - 30, 0), icon_y - 50, icon_x + 260, icon_y + 30), slack=12)
                if b[2] - b[0] > 30 and 16 <= b[3] - b[1] <= 24]

    desktop.wait_for(name_plate, 20, "the Guide tool's name shows by it after a rest")
    desktop.run(["xdotool", "click", "1"])
    guided = []

    def guided_line():
        found = page_lines(grab(desktop), page_left, page_right)
        guided[:] = found
        return 1 <= len(found) <= 2

    desktop.wait_for(guided_line, 20, "the page faded but for the guided line: %r" % guided)
    first = guided[0][0]

    # The keyboard: Down moves the guide one line on.
    desktop.run(["xdotool", "mousemove", "--sync", "640", "780"])
    desktop.key("Down")
    desktop.wait_for(lambda: guided_line() and guided[0][0] > first + 10, 20, "the guide a line lower: %r" % guided)
    second = guided[0][0]
    check(second - first < 60, "one line, not more: %d to %d" % (first, second))

    # G switches it off (the page comes back whole) and on again.
    desktop.key("g")
    desktop.wait_for(lambda: len(page_lines(grab(desktop), page_left, page_right)) > 10, 20, "the page whole again")
    desktop.key("g")
    desktop.wait_for(guided_line, 20, "the guide on again with G")
    # Each key waits for the guide to land from the one before.
    before = guided[0][0]
    desktop.key("Down")
    desktop.wait_for(lambda: guided_line() and guided[0][0] > before + 10, 20, "one line down")
    once = guided[0][0]
    desktop.key("Down")
    desktop.wait_for(lambda: guided_line() and guided[0][0] > max(once + 10, first + 30), 20, "two lines down")
    where = guided[0][0]

    # Speed reading takes the page and the rail; Escape brings both back with the guide on.
    desktop.key("r")
    desktop.wait_for(lambda: guide_icon(grab(desktop), 1280) is None, 20, "the speed-read stage without the rail")
    desktop.key("Escape")
    desktop.wait_for(lambda: guide_icon(grab(desktop), 1280) is not None, 20, "the page and its rail again")
    # Back on the page the guide is still on, on the line that holds the reading position.
    desktop.wait_for(guided_line, 20, "the guide on the page again")
    check(guided[0][0] <= where, "the guide on the reading position's line: %r, was %d" % (guided, where))
    desktop.shot("aids-guide")


def panel(desktop, program):
    window = start(desktop, program, "foldPanes=false\n")

    # Narrower: the rail has no room, the page's foot holds the aids button.
    width = 1280
    button = None
    while width > 640 and button is None:
        width -= 80
        desktop.run(["xdotool", "windowsize", "--sync", window, str(width), "800"])
        shot = settled_grab(desktop)
        if guide_icon(shot, width) is not None:
            continue
        marks = foot_marks(shot, width)
        if marks:
            button = middle_group(marks)
    check(button is not None, "an aids button in the page's foot of a narrower window")
    starts = []

    def start_button():
        shot = grab(desktop)
        starts[:] = [b for b in blobs(shot, STRONG_INK, (0, 100, width, button[1]), slack=10)
                     if 24 <= b[3] - b[1] <= 28 and 40 <= b[2] - b[0] <= 90]
        return bool(starts)

    # The page's last line can still be drawing as the foot is looked for, and pass for it: a
    # click that opened nothing looks for the foot again.
    for attempt in range(3):
        click(desktop, (button[0] + button[2]) // 2, (button[1] + button[3]) // 2)
        try:
            desktop.wait_for(start_button, 10, "the aids panel above the button %r, with its Start" % (button,))
            break
        except Failure:
            if attempt == 2:
                raise
            marks = foot_marks(settled_grab(desktop), width)
            button = middle_group(marks) if marks else button
    desktop.shot("aids-panel")
    found = starts[-1]
    click(desktop, (found[0] + found[2]) // 2, (found[1] + found[3]) // 2)
    desktop.wait_for(lambda: not start_button(), 20, "the panel gone after Start")
    desktop.key("Escape")
    desktop.wait_for(lambda: len(page_lines(grab(desktop), 0, width)) > 10, 20, "back on the page")


if __name__ == "__main__":
    program, name = sys.argv[1:3]
    body = {"guide": guide, "panel": panel}[name]
    sys.exit(run_case("desktop_reading_aids_" + name, lambda desktop: body(desktop, program)))
