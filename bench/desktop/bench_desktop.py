#!/usr/bin/env python3
"""Figures of the desktop layers under Xvfb: the time from the Read Selection shortcut to
the captured text of a 5,000-word selection, and the probe's resident memory once started.

Usage: bench_desktop.py PROBE SELECTION_WINDOW
scripts/bench builds both programs optimised and runs this under its own X server.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app", "desktop"))
import desktop_tests  # noqa: E402  (the same probe harness as the tests)
import xvfb_desktop  # noqa: E402  (and the same X server and bus)


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def words(count):
    stock = ("reading margin claude library section passage highlight folder project quiet "
             "page guide speed voice answer note").split()
    return " ".join(stock[(i * 7 + i // 3) % len(stock)] for i in range(count))


def capture_rounds(desktop, probe, window_program, rounds=5):
    text = words(5000)
    window = desktop.spawn([window_program, text, text], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    found = desktop.window("--onlyvisible", "--name", "^Selection window$")
    desktop.run(["xdotool", "windowfocus", "--sync", found])
    time.sleep(1.5)
    times = []
    for round_number in range(rounds):
        before = probe.count("captured")
        start = time.perf_counter()
        desktop.key("ctrl+alt+r")
        desktop.wait_for(lambda: probe.count("captured") > before, 30, "capture %d" % round_number)
        times.append(time.perf_counter() - start)
        line = probe.lines()[-1]
        if "captured none" == line:
            raise xvfb_desktop.Failure("nothing captured")
    window.terminate()
    return times


def main():
    probe_program, window_program = (os.path.abspath(path) for path in sys.argv[1:3])
    desktop = xvfb_desktop.Desktop()
    try:
        desktop.start_session_bus(accessibility=True)
        start = time.perf_counter()
        probe = desktop_tests.Probe(desktop, probe_program)
        started = time.perf_counter() - start
        time.sleep(1.0)
        print("desktop layers: launch to ready %.0f ms, resident memory %.1f MB"
              % (started * 1000, resident_mb(probe.process.pid)))
        times = capture_rounds(desktop, probe, window_program)
        print("capture of a 5,000-word selection, shortcut to captured text: median %.0f ms, best %.0f ms, worst %.0f ms"
              % (statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000))
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
