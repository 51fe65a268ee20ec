#!/usr/bin/env python3
"""The speed-read screen of the lumera program, in a real window under Xvfb.

Usage: speed_read_desktop_tests.py LUMERA

A document opens from the command line and its page is shown; R brings the speed-read
screen. Its words stand with their red pivot letter on a fixed line; Space plays and the
words change while that line stays put; Space pauses and the words hold still; Right Arrow
steps one sentence on; Escape goes back to the page. All of it is checked on the screen.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from lumera_window import grab, harbour, near, open_document, text_lines, wait_for_page  # noqa: E402
from xvfb_desktop import check, run_case  # noqa: E402

PIVOT_RED = (224, 69, 42)


def pivot(shot):
    """The red pivot letter: the tallest run of rows holding red pixels, as (x centre, top, bottom)."""
    rows = {}
    for y in range(120, shot.height - 120):
        xs = [x for x in range(120, shot.width - 120, 2) if near(shot.pixel(x, y), PIVOT_RED, 40)]
        if xs:
            rows[y] = xs
    bands, band = [], []
    for y in sorted(rows):
        if band and y != band[-1] + 1:
            bands.append(band)
            band = []
        band.append(y)
    if band:
        bands.append(band)
    if not bands:
        return None
    tallest = max(bands, key=len)
    if len(tallest) < 12:
        return None
    xs = [x for y in tallest for x in rows[y]]
    return (sum(xs) / len(xs), tallest[0], tallest[-1])


def ink_span(shot, letter):
    """The leftmost and rightmost x of the words in the rows of the pivot letter."""
    xs = [x for y in range(letter[1], letter[2] + 1) for x in range(0, shot.width)
          if sum(shot.pixel(x, y)) < 400 or near(shot.pixel(x, y), PIVOT_RED, 40)]
    return min(xs), max(xs)


def word_band(shot, letter, below=20):
    """The ink of the band the words stand in, to compare one frame with another: the desk's
    light drifts slowly behind the stage, so its own pixels are no sign of a change. `below`
    takes in the paused sentence under the words too."""
    return tuple(tuple(x for x in range(0, shot.width)
                       if sum(shot.pixel(x, y)) < 400 or near(shot.pixel(x, y), PIVOT_RED, 40))
                 for y in range(letter[1] - 20, letter[2] + below + 1))


def words(shot, below=20):
    """The word band about the pivot letter found in this grab, or None without one. The stage
    centres its words in the room the column leaves it, and a notice at the column's foot takes
    room and gives it back (an open that ends late says "Ready", cleared 6 s on): the words then
    stand higher or lower as a whole, and only their band about the pivot letter must hold."""
    letter = pivot(shot)
    return None if letter is None else word_band(shot, letter, below)


def text_rows(shot, right):
    return text_lines(shot, 0, right, step=2)


def run(desktop, program):
    desktop.start_session_bus()
    process, _ = open_document(desktop, program, harbour(desktop))
    # The page, from the overview when the document opens on one.
    wait_for_page(desktop, lambda shot: text_rows(shot, 900), 60)

    # R: the speed-read screen, paused, its pivot letter on the line.
    desktop.key("r")
    found = []
    desktop.wait_for(lambda: found.append(pivot(grab(desktop))) or found[-1] is not None, 20, "the stage's words")
    desktop.shot("speed-paused")
    first = found[-1]

    # Under load a key or the stage's fade may land a moment late: first the words come to
    # rest, then they must stay. A word at a sentence's end is held longer than half a second
    # while playing, so rest is a band unchanged over a second and a half.
    def at_rest():
        before = words(grab(desktop))
        for _ in range(3):
            time.sleep(0.5)
            if before is None or words(grab(desktop)) != before:
                return False
        return True

    def held(before, what, below=20):
        check(before is not None and words(grab(desktop), below) == before, what)

    desktop.wait_for(at_rest, 20, "paused: the words come to rest")
    time.sleep(1.0)
    still = grab(desktop)
    check(pivot(still) is not None and abs(pivot(still)[0] - first[0]) <= 3, "paused: the pivot stays")
    held(words(still), "paused: the words hold still")

    # Space plays: the words change, the pivot letter stays on its line. A frame whose words
    # before the pivot are wider than the room left of the line starts at the stage's left
    # margin instead, and one too long after it ends at the right margin; every frame so moved
    # meets the same margin, and no frame reaches past it.
    desktop.key("space")
    seen, frames = set(), []
    # Each grab is slow on a loaded machine: the frames are looked for over a long while.
    deadline = time.time() + 30
    while time.time() < deadline and (len(seen) < 4 or len(frames) < 12):
        shot = grab(desktop)
        letter = pivot(shot)
        if letter is not None:
            frames.append((letter[0],) + ink_span(shot, letter))
            seen.add(word_band(shot, letter))
    check(len(seen) >= 4, "playing: the words change (%d frames seen)" % len(seen))
    line = sorted(frame[0] for frame in frames)[len(frames) // 2]
    left = min(frame[1] for frame in frames)
    right = max(frame[2] for frame in frames)
    for centre, start, end in frames:
        check(abs(centre - line) <= 6 or (centre > line and start - left <= 2) or (centre < line and right - end <= 2),
              "playing: the pivot at %.0f stays on its line at %.0f, or its words meet a margin (%d to %d of %d to %d)"
              % (centre, line, start, end, left, right))
    desktop.shot("speed-playing")

    # Space pauses: nothing moves any more.
    desktop.key("space")

    desktop.wait_for(at_rest, 20, "paused again: the words come to rest")
    paused = words(grab(desktop), 140)
    time.sleep(1.0)
    held(paused, "paused again: the words hold still", 140)

    # Right Arrow steps one sentence on, still paused.
    # Every sentence begins with the same words: the sentence shown under them tells the step.
    desktop.key("Right")
    desktop.wait_for(lambda: words(grab(desktop), 140) not in (None, paused), 20, "a step by sentence")
    desktop.wait_for(at_rest, 20, "the step's words drawn")
    stepped = words(grab(desktop))
    time.sleep(0.8)
    held(stepped, "a step does not play")

    # Escape: back to the page.
    desktop.key("Escape")
    desktop.wait_for(lambda: len(text_rows(grab(desktop), 900)) > 10, 20, "the page again")
    desktop.shot("speed-left")
    desktop.key("ctrl+q")
    process.wait(30)


def main():
    program = os.path.abspath(sys.argv[1])
    return run_case("speed_read", lambda desktop: run(desktop, program))


if __name__ == "__main__":
    sys.exit(main())
