#!/usr/bin/env python3
"""The speed-read screen of the lumera program, in a real window under Xvfb.

Usage: speed_read_desktop_tests.py LUMERA

A document opens from the command line and its page is shown; R brings the speed-read
screen. Its words stand with their red pivot letter on a fixed line; Space plays and the
words change while that line stays put; Space pauses and the words hold still; Right Arrow
steps one sentence on; Escape goes back to the page. All of it is checked on the screen.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from xvfb_desktop import Failure, check, run_case  # noqa: E402

PIVOT_RED = (224, 69, 42)


def screen(desktop):
    """The screen as (width, height, raw RGB bytes)."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=desktop.env, capture_output=True,
                          timeout=60).stdout
    parts = data.split(b"\n", 3)
    width, height = (int(value) for value in parts[1].split())
    return width, height, parts[3]


def pixel(shot, x, y):
    width, _, data = shot
    at = (y * width + x) * 3
    return data[at], data[at + 1], data[at + 2]


def near(colour, wanted, slack=40):
    return all(abs(a - b) <= slack for a, b in zip(colour, wanted))


def pivot(shot):
    """The red pivot letter: the tallest run of rows holding red pixels, as (x centre, top, bottom)."""
    width, height, _ = shot
    rows = {}
    for y in range(120, height - 120):
        xs = [x for x in range(120, width - 120, 2) if near(pixel(shot, x, y), PIVOT_RED)]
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


def word_band(shot, letter):
    """The pixels of the band the words stand in, to compare one frame with another."""
    width, _, data = shot
    top, bottom = letter[1] - 20, letter[2] + 20
    return data[top * width * 3:bottom * width * 3]


def text_rows(shot, right):
    """The y of rows holding dark text left of x = right, grouped into lines."""
    width, height, _ = shot
    dark = [y for y in range(120, height - 60)
            if sum(1 for x in range(0, right, 2) if sum(pixel(shot, x, y)) < 200) > 10]
    lines, start, previous = [], None, None
    for y in dark:
        if start is None or y - previous > 2:
            if start is not None:
                lines.append((start, previous))
            start = y
        previous = y
    if start is not None:
        lines.append((start, previous))
    return lines


def run(desktop, program):
    desktop.start_session_bus()
    document = os.path.join(desktop.root, "harbour.md")
    with open(document, "w") as file:
        file.write("# The Harbour\n\n")
        for sentence in range(120):
            file.write("The boats of row %d came in at dusk and the harbour lights went on. " % sentence)
        file.write("\n")
    support = os.path.join(desktop.root, "support")
    os.makedirs(support)
    errors = open(os.path.join(desktop.root, "lumera.err"), "w")
    env = dict(desktop.env, LUMERA_SUPPORT_DIR=support)
    process = subprocess.Popen([program, document], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    desktop.processes.append(process)
    window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=30)
    desktop.run(["xdotool", "windowmove", "--sync", window, "0", "0"])
    desktop.run(["xdotool", "windowsize", "--sync", window, "1280", "800"])
    desktop.run(["xdotool", "windowactivate", "--sync", window])

    # The page, from the overview when the document opens on one.
    tries = []

    def page_ready():
        found = len(text_rows(screen(desktop), 900))
        tries.append(found)
        if found <= 10 and len(tries) % 8 == 0:
            desktop.key("Return")
        return found > 10

    desktop.wait_for(page_ready, 60, "the page's text")

    # R: the speed-read screen, paused, its pivot letter on the line.
    desktop.key("r")
    found = []
    desktop.wait_for(lambda: found.append(pivot(screen(desktop))) or found[-1] is not None, 20, "the stage's words")
    desktop.shot("speed-paused")
    first = found[-1]
    time.sleep(1.0)
    still = screen(desktop)
    check(pivot(still) is not None and abs(pivot(still)[0] - first[0]) <= 3, "paused: the pivot stays")
    check(word_band(still, first) == word_band(screen(desktop), first), "paused: the words hold still")

    # Space plays: the words change, the pivot letter stays on its line.
    desktop.key("space")
    seen, frames = set(), []
    deadline = time.time() + 6
    while time.time() < deadline and len(seen) < 4:
        shot = screen(desktop)
        letter = pivot(shot)
        if letter is not None:
            frames.append(letter)
            seen.add(word_band(shot, first))
    check(len(seen) >= 4, "playing: the words change (%d frames seen)" % len(seen))
    centres = [letter[0] for letter in frames]
    # A grab can catch the window between two paints under a loaded machine; every other frame
    # must hold the line.
    middle = sorted(centres)[len(centres) // 2]
    astray = [c for c in centres if abs(c - middle) > 6]
    check(len(centres) >= 4 and len(astray) <= 1, "playing: the pivot stays on its line: %s" % centres)
    desktop.shot("speed-playing")

    # Space pauses: nothing moves any more.
    desktop.key("space")
    time.sleep(0.6)
    paused = screen(desktop)
    time.sleep(1.0)
    check(word_band(paused, first) == word_band(screen(desktop), first), "paused again: the words hold still")

    # Right Arrow steps one sentence on, still paused.
    desktop.key("Right")
    desktop.wait_for(lambda: word_band(screen(desktop), first) != word_band(paused, first), 5, "a step by sentence")
    stepped = screen(desktop)
    time.sleep(0.8)
    check(word_band(stepped, first) == word_band(screen(desktop), first), "a step does not play")

    # Escape: back to the page.
    desktop.key("Escape")
    desktop.wait_for(lambda: len(text_rows(screen(desktop), 900)) > 10, 20, "the page again")
    desktop.shot("speed-left")
    desktop.key("ctrl+q")
    process.wait(30)


def main():
    program = os.path.abspath(sys.argv[1])
    return run_case("speed_read", lambda desktop: run(desktop, program))


if __name__ == "__main__":
    sys.exit(main())
