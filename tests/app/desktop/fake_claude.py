#!/usr/bin/env python3
"""A stand-in for the claude program, put first on PATH by a window test.

It answers as the real one does with --output-format json: a section plan with key ideas
for a text to plan, and a note citing the first passage for a margin question, though the
question "What happens next?" only after two minutes, so that it is still out when the test
needs it; any other request it refuses. Every run, its arguments and what it read, goes to "calls" beside it as
one line of JSON, so the test can tell what was asked and what was not.
"""
import fcntl
import json
import os
import re
import sys
import time

CALLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "calls")
# A candidate break in the planner's text: "[c7 · 1240]".
CANDIDATE = re.compile(" ?\\[c(\\d+) \u00b7 \\d+\\]")


def opening(text):
    """The first six words of the last line of text that is no heading: a sentence's start."""
    lines = [line for line in text.splitlines() if line.strip() and not line.startswith("#")]
    return " ".join(lines[-1].split()[:6]) if lines else ""


def plan(prompt):
    """One section for each headed part: each ends at the last candidate before a heading,
    the last at the end of the text; its key ideas quote the sentences its pieces start with."""
    pieces = CANDIDATE.split(prompt)
    texts, count = pieces[0::2], len(pieces) // 2
    sections, quotes = [], []
    for number in range(1, count + 1):
        if opening(texts[number - 1]):
            quotes.append(opening(texts[number - 1]))
        if number == count or "\n#" in texts[number]:
            part = len(sections) + 1
            ideas = [{"idea": "Planned idea %d.%d holds." % (part, n + 1), "sentence": quote}
                     for n, quote in enumerate(quotes[:2])]
            sections.append({"end": number, "title": "Planned part %d" % part, "key_ideas": ideas, "terms": [],
                             "shape": {"kind": "none", "sentence": ""}, "genre": "essay"})
            quotes = []
    return {"sections": sections}


def answer(prompt):
    """One sentence citing the first words of the first passage."""
    passage = re.search(r"^\[p1\] .*\n(.+)", prompt, re.M)
    cites = [{"passage": "p1", "quote": " ".join(passage.group(1).split()[:6])}] if passage else []
    return {"answerable": True, "unsaid": "",
            "sentences": [{"text": "The boats come home along the wall.", "cites": cites}]}


def record(arguments, prompt):
    with open(CALLS, "a") as calls:
        fcntl.flock(calls, fcntl.LOCK_EX)
        calls.write(json.dumps({"arguments": arguments, "stdin": prompt}) + "\n")


def main():
    arguments = sys.argv[1:]
    # The program's own questions read nothing from their input.
    if arguments[:1] in (["--version"], ["auth"]):
        record(arguments, "")
        print("2.1.0 (Claude Code)" if arguments[0] == "--version" else
              '{"loggedIn":true,"authMethod":"console","subscriptionType":"team"}')
        return 0
    prompt = sys.stdin.read()
    record(arguments, prompt)
    schema = json.loads(arguments[arguments.index("--json-schema") + 1]) if "--json-schema" in arguments else {}
    asked = schema.get("properties", {})
    if "sections" in asked:
        output = plan(prompt)
    elif "answerable" in asked:
        if "What happens next?" in prompt:
            time.sleep(120)
        output = answer(prompt)
    else:
        print(json.dumps({"type": "result", "is_error": True, "result": "The stand-in answers no such request."}))
        return 1
    print(json.dumps({"type": "result", "is_error": False, "stop_reason": "end_turn", "structured_output": output}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
