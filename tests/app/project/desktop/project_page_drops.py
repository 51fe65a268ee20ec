#!/usr/bin/env python3
"""Files and folders dragged from another program onto the project page, under Xvfb.

Usage: project_page_drops.py PAGE_WINDOW DRAG_SOURCE CASE

The page window runs on a scratch library; a second program drags file locations as a file
manager does, driven by xdotool; the page's log says what the veil named while the drag was
over it and what the page asked of its host.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from xvfb_desktop import check, run_case  # noqa: E402


def lines(log):
    try:
        with open(log) as file:
            return [line.rstrip("\n") for line in file]
    except FileNotFoundError:
        return []


def case(window, source, name):
    def body(desktop):
        log = os.path.join(desktop.root, "page.log")
        dropped = os.path.join(desktop.root, "drops")
        os.makedirs(os.path.join(dropped, "linked"))
        for file_name in ("a.md", "b.md"):
            with open(os.path.join(dropped, file_name), "w") as file:
                file.write("# A\n\nDropped from the file manager.\n")
        page, paths, veil, expected = {
            "file_on_project": ("project", ["a.md"], "veil Add to Alpha", ["import a.md -"]),
            "files_on_folder": ("folder", ["a.md", "b.md"], "veil Add to Essays",
                                ["import a.md Essays", "import b.md Essays"]),
            "folder_links": ("folder", ["linked"], "veil Add to Essays", ["link linked"]),
        }[name]
        desktop.spawn([window, page], env={"LUMERA_PROBE_LOG": log})
        desktop.wait_for(lambda: "ready" in lines(log), 60, "the page window")
        x, y = next(tuple(int(v) for v in l.split()[1:3]) for l in lines(log) if l.startswith("page "))
        # The press goes in once the source is drawn, and the moves once it started a drag.
        drags = os.path.join(desktop.root, "drag.log")
        desktop.spawn([source] + [os.path.join(dropped, p) for p in paths], env={"LUMERA_DRAG_LOG": drags})
        desktop.wait_for(lambda: "shown" in lines(drags), 30, "the drag source on screen")
        desktop.run(["xdotool", "mousemove", "700", "200", "mousedown", "1"])
        desktop.wait_for(lambda: "drag" in lines(drags), 10, "a press in the drag source starting its drag")
        for step in range(1, 11):
            desktop.run(["xdotool", "mousemove", str(700 + (x - 700) * step // 10), str(200 + (y - 200) * step // 10)])
            time.sleep(0.05)
        desktop.run(["xdotool", "mousemove", str(x + 1), str(y)])
        desktop.wait_for(lambda: veil in lines(log), 20, "%r while the drag is over the page: %r" % (veil, lines(log)))
        desktop.run(["xdotool", "mouseup", "1"])
        desktop.wait_for(lambda: all(e in lines(log) for e in expected), 20,
                         "%r in the page's log: %r" % (expected, lines(log)[-4:]))
        calls = [l for l in lines(log) if not l.startswith(("page ", "veil ")) and l != "ready"]
        check(calls == expected, "one action a location, in order: %r" % calls)
    return body


if __name__ == "__main__":
    window, source, name = sys.argv[1:4]
    sys.exit(run_case("project_page_" + name, case(window, source, name)))
