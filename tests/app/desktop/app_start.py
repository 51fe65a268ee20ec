#!/usr/bin/env python3
"""The lumera program started under Xvfb on a fresh support folder.

Usage: app_start.py LUMERA CASE

It must show its hub window on a library it made, and quit cleanly both from the
keyboard and when the session terminates it; an open document is read aloud into a sound
server of the case's own; a first launch walks through Setup to the sample document; files
handed to it from outside outlive its being killed before it read them; files whose names are
not UTF-8 are imported by their bytes; the web engine that
draws figures is loaded only once a page shows one.
"""
import os
import signal
import sqlite3
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lumera_window import ended_cleanly  # noqa: E402
from xvfb_desktop import check, run_case  # noqa: E402


def start(desktop, program, arguments=()):
    support = os.path.join(desktop.root, "support")
    os.makedirs(support, exist_ok=True)
    errors = open(os.path.join(desktop.root, "lumera.err"), "w")
    env = dict(desktop.env, LUMERA_SUPPORT_DIR=support)
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # the engine's sandbox refuses to start as root
    # The web engine's own code frees some objects through another type than it made them with.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":new_delete_type_mismatch=0:alloc_dealloc_mismatch=0"
    process = subprocess.Popen([program, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    desktop.processes.append(process)
    window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=90)
    desktop.wait_for(lambda: os.path.exists(os.path.join(support, "library.sqlite")), 15, "the library file")
    geometry = desktop.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout
    size = dict(line.split("=") for line in geometry.split())
    check(int(size["WIDTH"]) >= 600 and int(size["HEIGHT"]) >= 400, "the hub window has its size: " + geometry)
    desktop.shot("app-started")
    return process, window


def quit_with_keys(desktop, process, window):
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    desktop.key("ctrl+q")


def quit_with_signal(desktop, process, window):
    process.send_signal(signal.SIGTERM)


def opened_in_a_reading_tab(support):
    """True once a reading session has recorded that a document was opened."""
    try:
        with sqlite3.connect("file:%s?mode=ro" % os.path.join(support, "library.sqlite"), uri=True) as db:
            return db.execute("SELECT count(*) FROM read_documents WHERE opened_at IS NOT NULL").fetchone()[0] > 0
    except sqlite3.Error:
        return False


def maps_web_engine(process):
    """Whether the program has the web engine's libraries mapped."""
    with open("/proc/%d/maps" % process.pid) as maps:
        return "libQt6WebEngineCore" in maps.read()


def open_a_document(desktop, program):
    """A file given on the command line opens in a reading tab; then a clean quit."""
    document = os.path.join(desktop.root, "harbour.md")
    with open(document, "w") as file:
        file.write("# The Harbour\n\n")
        for part in range(1, 4):
            file.write("## Part %d\n\n" % part)
            file.write(("The boats came in at dusk and the harbour lights went on one by one. " * 60) + "\n\n")
    process, window = start(desktop, program, [document])
    support = os.path.join(desktop.root, "support")
    desktop.wait_for(lambda: opened_in_a_reading_tab(support), 30, "the reading tab's opening record")
    desktop.shot("app-reading-tab")
    check(not maps_web_engine(process), "the web engine is loaded though no figure was shown")
    return process, window


def show_a_figure(desktop, program):
    """A page with a diagram loads the web engine once it is shown (the overview's card of
    the section shows it too), and the diagram's page runs in the engine's own process; a
    document without one never loads it (open_a_document)."""
    document = os.path.join(desktop.root, "diagram.md")
    with open(document, "w") as file:
        file.write("# Rivers\n\nThe water goes one way.\n\n```mermaid\ngraph TD; Rain-->River; River-->Sea\n```\n\n"
                   "$$\nE = mc^2\n$$\n")
    process, window = start(desktop, program, [document])
    support = os.path.join(desktop.root, "support")
    desktop.wait_for(lambda: opened_in_a_reading_tab(support), 30, "the reading tab's opening record")
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    desktop.key("Return")  # from the document's overview to its page
    desktop.wait_for(lambda: maps_web_engine(process), 90, "the web engine loaded for the figure")

    def renderers():
        found = desktop.run(["pgrep", "-P", str(process.pid), "-f", "QtWebEngineProcess"]).stdout.split()
        return len(found)
    desktop.wait_for(lambda: renderers() > 0, 90, "the figure page's process")
    time.sleep(3)
    desktop.shot("app-figure")
    return process, window


def read_aloud(desktop, program):
    """Key A on the open page reads it aloud into the sound server; A again stops it at once."""
    desktop.start_sound_server()
    process, window = open_a_document(desktop, program)
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    desktop.key("Return")  # from the document's overview to its page
    time.sleep(1)
    started = time.time()
    desktop.key("a")
    desktop.wait_for(lambda: desktop.sound_since(started) > 1.0, 30, "a second of speech at the sound server")
    desktop.shot("app-reading-aloud")
    desktop.key("a")
    stopped = time.time()
    time.sleep(1.5)
    heard = desktop.sound_since(stopped + 0.5)
    check(heard == 0, "%.2f s of sound after the stop" % heard)
    return process, window


def stored_settings(desktop):
    """The application's settings file as key and value, empty before it is written."""
    path = os.path.join(desktop.env["XDG_CONFIG_HOME"], "Lumera", "Lumera.conf")
    try:
        with open(path) as file:
            return dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line and not line.startswith("["))
    except FileNotFoundError:
        return {}


def walk_setup(desktop, program):
    """A fresh home opens Setup; Return walks every step and reads the sample on its first section."""
    process, window = start(desktop, program)
    desktop.wait_for(lambda: stored_settings(desktop).get("setupShown") == "true", 15, "the first launch's mark")
    desktop.run(["xdotool", "windowactivate", "--sync", window])
    time.sleep(1)
    desktop.shot("setup-welcome")
    for step in ("agents", "page", "capture", "ready"):
        desktop.key("Return")
        desktop.wait_for(lambda: stored_settings(desktop).get("setupStep") == step, 15,
                         "the %s step: %r" % (step, stored_settings(desktop)))
        desktop.shot("setup-" + step)
    desktop.key("Return")
    desktop.wait_for(lambda: stored_settings(desktop).get("setupDone") == "true", 15, "setup finished")
    support = os.path.join(desktop.root, "support")
    desktop.wait_for(lambda: opened_in_a_reading_tab(support), 30, "the sample's reading tab")
    with sqlite3.connect("file:%s?mode=ro" % os.path.join(support, "library.sqlite"), uri=True) as db:
        titles = [row[0] for row in db.execute("SELECT title FROM documents")]
    check(len(titles) == 1, "the sample alone is in the library: %r" % titles)
    settings = stored_settings(desktop)
    check(settings.get("setupStep") == "welcome" and settings.get("setupReached") == "4",
          "setup back at its welcome with every step reached: %r" % settings)
    desktop.shot("setup-sample")
    return process, window


CASES = {"quit_keys": quit_with_keys, "quit_signal": quit_with_signal}


def library_rows(support, query, values=()):
    try:
        with sqlite3.connect("file:%s?mode=ro" % os.path.join(support, "library.sqlite"), uri=True) as db:
            return db.execute(query, values).fetchall()
    except sqlite3.Error:
        return []


# A scanned page read by text recognition, many times over: a file whose reading lasts.
SCANNED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "pdf",
                       "scanned.pdf")
LONG_SCAN_PAGES = 200


def handed_files_resume(desktop, program):
    """Files handed over are queued before they are read: killed while the first (a long scan
    read by text recognition) holds the import, the program leaves the second queued, and the
    next start imports it, once."""
    process, window = start(desktop, program)
    support = os.path.join(desktop.root, "support")
    stuck = os.path.join(desktop.root, "stuck.pdf")
    subprocess.run(["pdfunite"] + [SCANNED] * LONG_SCAN_PAGES + [stuck], check=True, timeout=60)
    kept = os.path.join(desktop.root, "kept.md")
    with open(kept, "w") as file:
        file.write("# Kept Through A Kill\n\nA file handed over while the program was busy.\n")
    env = dict(desktop.env, LUMERA_SUPPORT_DIR=support)
    second = subprocess.run([program, stuck, kept], env=env, capture_output=True, timeout=60)
    check(second.returncode == 0, "the second start hands over and ends: %r" % second.stderr[-800:])

    def queued():
        rows = library_rows(support, "SELECT location, state, in_hand FROM import_items ORDER BY id")
        return [(os.path.basename(location), state, in_hand) for location, state, in_hand in rows]
    desktop.wait_for(lambda: queued() == [("stuck.pdf", "pending", 1), ("kept.md", "pending", 0)], 20,
                     "both files queued, the scan in hand: %r" % (queued(),))
    time.sleep(0.5)
    check(queued()[1] == ("kept.md", "pending", 0), "the second file still waits")
    process.kill()
    process.wait(10)

    process, window = start(desktop, program)
    titled = "SELECT count(*) FROM documents WHERE title = 'Kept Through A Kill'"
    desktop.wait_for(lambda: library_rows(support, titled) == [(1,)], 30, "the queued file imported")
    time.sleep(1.5)
    check(library_rows(support, titled) == [(1,)], "imported once")
    states = dict((name, state) for name, state, _ in queued())
    check(states == {"stuck.pdf": "failed", "kept.md": "imported"}, "the queue settled: %r" % states)
    desktop.shot("app-handed-files")
    return process, window


def odd_names(desktop, program):
    """Files whose names hold a byte that is not UTF-8 (Linux names are bytes) are opened by
    those bytes: one given to the first launch, one a later launch hands over, and one named
    relative to a later launch's working folder whose name is not UTF-8 either. The library
    keeps each address with its bytes; a title taken from a name shows what decodes."""
    root = os.fsencode(desktop.root)
    first = os.path.join(root, b"first-\xe9.md")
    with open(first, "wb") as file:
        file.write(b"A file whose name is not UTF-8, given at the start.\n")
    process, window = start(desktop, program, [first])
    support = os.path.join(desktop.root, "support")

    def sources():
        return sorted(url for url, in library_rows(support, "SELECT source_url FROM documents"))
    first_url = "file://" + urllib.parse.quote(first)
    desktop.wait_for(lambda: first_url in sources(), 30, "the first file imported: %r" % (sources(),))
    titled = "SELECT title FROM documents WHERE source_url = ?"
    check(library_rows(support, titled, (first_url,)) == [("first-\ufffd",)],
          "titled by its name as it decodes: %r" % library_rows(support, titled, (first_url,)))

    handed = os.path.join(root, b"name-\xe9.md")
    with open(handed, "wb") as file:
        file.write(b"# Named In Latin One\n\nA file whose name is not UTF-8.\n")
    folder = os.path.join(root, b"folder-\xe9")
    os.mkdir(folder)
    with open(os.path.join(folder, b"inside.md"), "wb") as file:
        file.write(b"# Inside A Latin One Folder\n\nNamed relative to the working folder.\n")
    env = dict(desktop.env, LUMERA_SUPPORT_DIR=support)
    for arguments, cwd in (([handed], None), ([b"inside.md"], folder)):
        second = subprocess.run([os.fsencode(program), *arguments], env=env, cwd=cwd, capture_output=True,
                                timeout=60)
        check(second.returncode == 0, "the later start hands over and ends: %r" % second.stderr[-800:])
    wanted = sorted([first_url, "file://" + urllib.parse.quote(handed),
                     "file://" + urllib.parse.quote(os.path.join(folder, b"inside.md"))])
    desktop.wait_for(lambda: sources() == wanted, 30, "the handed files imported: %r" % (sources(),))
    titles = sorted(title for title, in library_rows(support, "SELECT title FROM documents"))
    check(titles == ["Inside A Latin One Folder", "Named In Latin One", "first-\ufffd"], "titled: %r" % titles)
    desktop.shot("app-odd-names")
    return process, window


def desktop_entry_kept(desktop, program):
    """The program writes its desktop entry into the scratch data folder's applications and
    puts itself in the Exec lines of one left by a program that moved; then the database is
    read again."""
    applications = os.path.join(desktop.env["XDG_DATA_HOME"], "applications")
    entry = os.path.join(applications, "com.orvanek.lumera.dev.desktop")
    os.makedirs(applications)
    with open(entry, "w") as stale:
        stale.write("[Desktop Entry]\nType=Application\nName=Lumera Dev\nExec=/gone/lumera %U\n")
    tools = os.path.join(desktop.root, "tools")
    os.makedirs(tools)
    asked = os.path.join(tools, "asked")
    with open(os.path.join(tools, "update-desktop-database"), "w") as tool:
        tool.write("#!/bin/sh\necho \"$1\" >> %s\n" % asked)
    os.chmod(os.path.join(tools, "update-desktop-database"), 0o755)
    desktop.env["PATH"] = tools + ":" + desktop.env.get("PATH", "")
    process, window = start(desktop, program)

    def execs():
        with open(entry) as written:
            return [line for line in written.read().splitlines() if line.startswith("Exec=")]
    desktop.wait_for(lambda: len(execs()) == 3, 15, "the entry rewritten")
    check(all(line.startswith('Exec=%s ' % os.path.realpath(program)) for line in execs()), "the program where it is: %r" % execs())
    desktop.wait_for(lambda: os.path.exists(asked), 15, "the desktop database read again")
    # No database here names the entry for lumera:// links: the program makes it their handler.
    defaults = os.path.join(desktop.env["XDG_CONFIG_HOME"], "mimeapps.list")

    def handler():
        if not os.path.exists(defaults):
            return None
        with open(defaults) as listed:
            return "x-scheme-handler/lumera=com.orvanek.lumera.dev.desktop;" in listed.read().splitlines()
    desktop.wait_for(handler, 15, "the entry made the handler of lumera:// links")
    with open(asked) as told:
        check(set(told.read().split()) == {applications}, "the applications folder read again")
    return process, window


def run(desktop, program, case):
    desktop.start_session_bus()
    if case == "open_document":
        process, window = open_a_document(desktop, program)
        quit_with_keys(desktop, process, window)
    elif case == "setup_walk":
        process, window = walk_setup(desktop, program)
        quit_with_keys(desktop, process, window)
    elif case == "show_figure":
        process, window = show_a_figure(desktop, program)
        quit_with_keys(desktop, process, window)
    elif case == "read_aloud":
        process, window = read_aloud(desktop, program)
        quit_with_keys(desktop, process, window)
    elif case == "desktop_entry":
        process, window = desktop_entry_kept(desktop, program)
        quit_with_keys(desktop, process, window)
    elif case == "odd_names":
        process, window = odd_names(desktop, program)
        quit_with_keys(desktop, process, window)
    elif case == "handed_files":
        process, window = handed_files_resume(desktop, program)
        quit_with_keys(desktop, process, window)
    else:
        process, window = start(desktop, program)
        CASES[case](desktop, process, window)
    ended_cleanly(desktop, process)


def main():
    program = os.path.abspath(sys.argv[1])
    case = sys.argv[2]
    return run_case(case, lambda desktop: run(desktop, program, case))


if __name__ == "__main__":
    sys.exit(main())
