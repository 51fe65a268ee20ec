#!/usr/bin/env python3
"""The settings place in the lumera window under Xvfb.

Usage: settings_window.py LUMERA

Ctrl+, opens Settings on the stored tab; choosing Dark on the Appearance tab stores the
theme and the window turns dark at once; the shortcut field records the keys pressed, and
those keys, pressed through the X server over another program's window, read its selection.
"""
import glob
import os
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "desktop"))
from xvfb_desktop import check, run_case  # noqa: E402


def brightness(desktop, x, y):
    """The grey level (0-255) of one pixel of the screen."""
    shot = os.path.join(desktop.root, "screen.png")
    desktop.run(["import", "-window", "root", shot])
    pixel = desktop.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "-colorspace", "gray",
                         "-format", "%[fx:int(255*p{0,0}.r)]", "info:"]).stdout
    return int(pixel.strip() or "-1")


def contrast(desktop, x, y, width, height):
    """The span of grey levels (0-255) in a rectangle of the screen: how far its brightest
    pixel stands from its darkest, its words from their ground."""
    shot = os.path.join(desktop.root, "screen.png")
    desktop.run(["import", "-window", "root", shot])
    span = desktop.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "-colorspace", "gray",
                        "-format", "%[fx:int(255*(maxima-minima))] %[fx:int(255*mean)]", "info:"]).stdout.split()
    return (int(span[0]), int(span[1])) if len(span) == 2 else (-1, -1)


def documents_titled(desktop, words):
    """How many documents of the library have `words` in their title."""
    for path in glob.glob(os.path.join(desktop.root, "data", "**", "library.sqlite"), recursive=True):
        try:
            with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
                return db.execute("SELECT count(*) FROM documents WHERE title LIKE ?",
                                  ("%" + words + "%",)).fetchone()[0]
        except sqlite3.Error:
            return 0
    return 0


def open_settings(desktop, program, general):
    """Starts lumera on a fresh support folder with the [General] lines given and opens the
    settings place: its settings file, process, window and the file its log goes to."""
    desktop.start_session_bus()
    config = os.path.join(desktop.root, "config", "Lumera")
    os.makedirs(config)
    settings = os.path.join(config, "Lumera.conf")
    with open(settings, "w") as file:
        file.write("[General]\n" + general)
    env = dict(desktop.env, QT_LOGGING_RULES="com.orvanek.lumera.windows.info=true")
    errors = os.path.join(desktop.root, "lumera.err")
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=open(errors, "w"))
    desktop.processes.append(process)
    window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=90)
    time.sleep(2)
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    desktop.key("ctrl+comma")
    desktop.wait_for(lambda: "settings shown in" in open(errors).read(), 20, "the settings place")
    time.sleep(1.5)
    return settings, process, window, errors


def settings_follow_the_theme(desktop, program):
    # A build from the tree grabs global keys only when asked to.
    settings, process, window, errors = open_settings(
        desktop, program, "setupShown=true\nsettingsTab=appearance\ntheme=light\nDevShortcuts=true\n")
    desktop.shot("settings-light")
    check(brightness(desktop, 640, 700) > 200, "a light window")
    # The palette, opened once while light, is made again dark below.
    desktop.key("ctrl+k")
    time.sleep(1)
    desktop.key("Escape")
    time.sleep(0.5)
    # The Dark pill, last at the right end of the first row of the 600-wide column.
    desktop.run(["xdotool", "mousemove", "905", "255", "click", "1"])
    desktop.wait_for(lambda: "theme=dark" in open(settings).read(), 10, "the stored theme")
    time.sleep(1)
    desktop.shot("settings-dark")
    check(brightness(desktop, 640, 700) < 80, "the window turned dark at once")
    # The menu bar's File menu, made while the window was light, is dark with light words; so
    # is the command palette.
    desktop.run(["xdotool", "mousemove", "122", "28", "click", "1"])
    time.sleep(1)
    desktop.shot("settings-dark-menu")
    span, mean = contrast(desktop, 110, 48, 250, 130)
    check(mean < 90 and span > 150, "the File menu dark with words that stand out: span %d, mean %d" % (span, mean))
    desktop.key("Escape")
    time.sleep(0.5)
    desktop.key("ctrl+k")
    time.sleep(1)
    desktop.run(["xdotool", "type", "--delay", "30", "impo"])
    time.sleep(1)
    desktop.shot("settings-dark-palette")
    span, mean = contrast(desktop, 370, 120, 200, 36)
    check(mean < 90 and span > 150, "the palette's field dark with light words: span %d, mean %d" % (span, mean))
    desktop.key("Escape")
    time.sleep(0.5)
    # The General tab's Read selection field records Ctrl+Alt+K; the stored form keeps the
    # Mac key numbering.
    desktop.run(["xdotool", "mousemove", "654", "190", "click", "1"])
    desktop.wait_for(lambda: "settingsTab=general" in open(settings).read(), 10, "the General tab")
    time.sleep(1)
    desktop.run(["xdotool", "mousemove", "855", "281", "click", "1"])
    time.sleep(0.5)
    desktop.shot("settings-recording")
    desktop.key("ctrl+alt+k")
    desktop.wait_for(lambda: "selectionHotKey=40:6144" in open(settings).read(), 10, "the recorded shortcut")
    time.sleep(0.5)
    # The recorded keys are grabbed at once: pressed over a terminal that holds a selection,
    # they read it into the library.
    term = desktop.spawn(["xterm", "-geometry", "60x8+0+0", "-e", "sh", "-c", "echo GLOBAL_KEY_WORDS; sleep 120"])
    found = desktop.window("--onlyvisible", "--classname", "^xterm$")
    time.sleep(1.0)
    desktop.run(["xdotool", "mousemove", "--window", found, "30", "8", "click", "--repeat", "3", "--delay", "80", "1"])
    desktop.run(["xdotool", "windowfocus", "--sync", found])
    time.sleep(0.3)
    check(documents_titled(desktop, "GLOBAL_KEY_WORDS") == 0, "nothing read before the keys")
    desktop.key("ctrl+alt+k")
    desktop.wait_for(lambda: documents_titled(desktop, "GLOBAL_KEY_WORDS") == 1, 20,
                     "the selection read by the recorded global keys")
    term.kill()
    time.sleep(1)
    desktop.shot("settings-global-key-read")
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    desktop.key("ctrl+q")
    # A reading tab is open now: its quit saves it, slow under the sanitizers on a busy machine.
    process.wait(60)


def differing_pixels(desktop, first, second, area):
    """How many pixels of a rectangle (x, y, width, height) differ between two pictures by more
    than a slow drift of the desk's light would."""
    crop = "%dx%d+%d+%d" % (area[2], area[3], area[0], area[1])
    result = desktop.run(["compare", "-metric", "AE", "-fuzz", "6%", "(", first, "-crop", crop, ")",
                          "(", second, "-crop", crop, ")", "null:"])
    return int(float((result.stderr or "-1").split()[0]))


def scrolling_leaves_no_ghosts(desktop, program):
    """The wheel scrolls the General tab down to its Data rows and back; the rows are drawn once
    where they are, so the tab looks as it did before."""
    _, process, window, errors = open_settings(
        desktop, program, "setupShown=true\nsettingsTab=general\ntheme=light\n")
    before = os.path.join(desktop.root, "before.png")
    desktop.run(["import", "-window", "root", before])
    desktop.run(["xdotool", "mousemove", "640", "500"])
    for button in ["5"] * 6 + ["4"] * 6:
        desktop.run(["xdotool", "click", button])
        time.sleep(0.15)
    time.sleep(1.5)
    after = os.path.join(desktop.root, "after.png")
    desktop.run(["import", "-window", "root", after])
    desktop.shot("settings-scrolled-back")
    # The settings column, beside the sidebar and short of the preview.
    changed = differing_pixels(desktop, before, after, (300, 60, 660, 720))
    check(0 <= changed < 200, "the column is as it was before the scroll: %d pixels differ" % changed)
    desktop.key("ctrl+q")
    process.wait(60)


CASES = {"settings_window": settings_follow_the_theme, "settings_scroll": scrolling_leaves_no_ghosts}

if __name__ == "__main__":
    case = sys.argv[2] if len(sys.argv) > 2 else "settings_window"
    sys.exit(run_case(case, lambda desktop: CASES[case](desktop, sys.argv[1])))
