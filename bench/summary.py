#!/usr/bin/env python3
"""The closing table of scripts/bench: every figure a benchmark printed beside its goal.

Usage: summary.py LOG_FOLDER
The folder holds NAME.log (what the benchmark printed) and NAME.status (its exit status)
for each benchmark. A line states a goal as "(goal under 30 ms)", "goal < 8 ms",
"target 20 ms", "goal at most 1", "goal under 3x"; its figure is the last number before the
goal in the goal's unit (the last bare number when the goal has none), leaving out a peer's
figure in brackets. A line may state several goals, each after its own figure.
"""
import os
import re
import sys

NUMBER = r"(\d+(?:,\d{3})*(?:\.\d+)?)"
UNITS = r"(ms|s|MB/s|MB|KB|GB|x|%)?"
GOAL = re.compile(r"\b(?:goal|target)s?:?\s*(<=|>=|<|>|under|below|over|above|at most|at least|within)?\s*"
                  + NUMBER + r"\s*" + UNITS + r"(?![\w/])")
FIGURE = re.compile(NUMBER + r"\s*" + UNITS + r"(?![\w/])")
AT_MOST = {None, "<", "<=", "under", "below", "at most", "within"}


def value(text):
    return float(text.replace(",", ""))


def closed_brackets(text):
    """The spans of the bracketed asides that close within text."""
    spans, opened = [], []
    for at, character in enumerate(text):
        if character == "(":
            opened.append(at)
        elif character == ")" and opened:
            spans.append((opened.pop(), at))
    return spans


def figure_before(text, unit):
    """The last number in text carrying unit (or none), with its unit. A number in an aside
    that closes before the goal, as a peer's "(bare SQLite 44.7 ms, ratio 2.81)", is not the
    figure while there is one outside it."""
    asides = closed_brackets(text)
    found = outside = None
    for match in FIGURE.finditer(text):
        if (match.group(2) or None) == unit:
            found = match
            if not any(start < match.start() < end for start, end in asides):
                outside = match
    return outside or found


def rows_of(name, lines):
    """The goals the lines state, a row each: benchmark, what, figure, goal, verdict.

    >>> rows_of("b", ["save 244.0 ms  (bare SQLite 190.5 ms, ratio 1.28)  target < 150 ms"])
    [('b', 'save', '244.0ms', '< 150ms', 'NOT MET')]
    >>> rows_of("b", ["search 25.1 ms for 80 hits (goal under 30 ms); first 31.0 ms"])
    [('b', 'search', '25.1ms', 'under 30ms', 'met')]
    >>> rows_of("b", ["scroll step median 2.6 ms (p99 8.7 ms, goal under 4 ms)"])
    [('b', 'scroll step median 2.6 ms (p99)', '8.7ms', 'under 4ms', 'NOT MET')]
    """
    rows = []
    for line in lines:
        # A line may state several goals; each one's figure stands between it and the goal before.
        start = 0
        prefix = None
        for goal in GOAL.finditer(line):
            relation, limit, unit = goal.group(1), value(goal.group(2)), goal.group(3) or None
            # A bracket opened just before the goal is no part of it.
            before = line[start:goal.start()]
            figure = figure_before(before, unit)
            label = re.sub(r"\s+", " ", before[:figure.start() if figure else len(before)]).strip(" :(;,)")
            if label.count("(") > label.count(")"):
                label += ")"  # the strip took the close of an aside such as "(5327 found)"
            if prefix is None:
                # Later goals of the line keep what names the line ("report-456: ...").
                prefix = label.split(":")[0]
            elif prefix and not label.startswith(prefix):
                label = (prefix + ": " + label).strip(" :")
            start = goal.end()
            # A rate's bare goal is a floor: "goal 100 MB/s" asks for that speed or more.
            if relation is None and unit == "MB/s":
                relation = "at least"
            goal_text = "%s %s%s" % (relation or "at most", goal.group(2), unit or "")
            if figure is None:
                rows.append((name, label[:60], "?", goal_text, "?"))
                continue
            amount = value(figure.group(1))
            met = amount <= limit if relation in AT_MOST else amount >= limit
            rows.append((name, label[:60], figure.group(1) + (unit or ""), goal_text, "met" if met else "NOT MET"))
    return rows


def main():
    folder = sys.argv[1]
    rows = []
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".log"):
            continue
        name = entry[:-4]
        with open(os.path.join(folder, entry), errors="replace") as log:
            lines = log.read().splitlines()
        status_path = os.path.join(folder, name + ".status")
        status = open(status_path).read().strip() if os.path.exists(status_path) else "?"
        found = rows_of(name, lines)
        if status != "0":
            found.append((name, "the benchmark failed (exit status %s)" % status, "-", "-", "FAILED"))
        elif not found:
            found.append((name, "no stated goal; figures above", "-", "-", "-"))
        rows.extend(found)
    headers = ("benchmark", "what", "figure", "goal", "")
    widths = [max(len(str(row[i])) for row in rows + [headers]) for i in range(5)]
    for row in [headers] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    print("%d goals met, %d not met, %d benchmarks failed"
          % (sum(row[4] == "met" for row in rows), sum(row[4] == "NOT MET" for row in rows),
             sum(row[4] == "FAILED" for row in rows)))


if __name__ == "__main__":
    main()
