#!/usr/bin/env python3
"""The lumera program started under Xvfb on a fresh support folder.

Usage: app_start.py LUMERA CASE

It must show its hub window on a library it made, and quit cleanly both from the
keyboard and when the session terminates it.
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_desktop import Failure, alive, check, run_case  # noqa: E402


def start(desktop, program):
    support = os.path.join(desktop.root, "support")
    os.makedirs(support)
    errors = open(os.path.join(desktop.root, "lumera.err"), "w")
    env = dict(desktop.env, LUMERA_SUPPORT_DIR=support)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    desktop.processes.append(process)
    window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=30)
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


CASES = {"quit_keys": quit_with_keys, "quit_signal": quit_with_signal}


def run(desktop, program, case):
    desktop.start_session_bus()
    process, window = start(desktop, program)
    CASES[case](desktop, process, window)
    try:
        code = process.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("still running after the quit")
    errors = open(os.path.join(desktop.root, "lumera.err")).read()
    check(code == 0, "exit code %d; its errors: %s" % (code, errors[-2000:]))
    check("ERROR: AddressSanitizer" not in errors and "runtime error:" not in errors,
          "no sanitizer report: " + errors[-2000:])
    check(not alive(process), "the program ended")


def main():
    program = os.path.abspath(sys.argv[1])
    case = sys.argv[2]
    return run_case(case, lambda desktop: run(desktop, program, case))


if __name__ == "__main__":
    sys.exit(main())
