"""page_freshness against real files: a written page cites lines of a file in the folder it
was written in and a passage of a library document imported from a file; the files are
edited, moved and deleted, the document re-imported and deleted, and each state and line
read back from the program's JSON.

    page_freshness_test.py PAGE_FRESHNESS LIBRARY_TOOL
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import uuid

page_freshness, library_tool = sys.argv[1], sys.argv[2]
scratch = tempfile.mkdtemp(prefix="page_freshness_test-")
support = os.path.join(scratch, "support")
folder = os.path.join(scratch, "project")
os.makedirs(os.path.join(folder, "src"))
cited = os.path.join(folder, "src", "tides.c")
notes = os.path.join(scratch, "notes.md")
failures = []


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    # A later modification time, as an editor leaves it.
    later = os.stat(path).st_mtime + 60
    os.utime(path, (later, later))


def record(path):
    with open(path, "rb") as f:
        data = f.read()
    stat = os.stat(path)
    return {"at": 0, "size": len(data), "modified": stat.st_mtime_ns / 1e9,
            "hash": hashlib.sha256(data).hexdigest()}


def save(document):
    path = os.path.join(scratch, "document.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(document, out)
    subprocess.run([library_tool, "save", support, path], check=True, capture_output=True)


def check(what, expected_states, expected_line):
    shown = subprocess.run([page_freshness, support, page_id], capture_output=True, text=True)
    if shown.returncode != 0:
        failures.append(f"{what}: exit {shown.returncode}: {shown.stderr}")
        return
    result = json.loads(shown.stdout)
    states = [(s["state"], s.get("line", s.get("lines"))) for c in result["claims"] for s in c["sources"]]
    if states != expected_states:
        failures.append(f"{what}: states {states}, expected {expected_states}")
    if result["line"] != expected_line:
        failures.append(f"{what}: line {result['line']!r}, expected {expected_line!r}")
    if result["claims"][0]["sentence"] != "Tides turn twice a day.":
        failures.append(f"{what}: sentence {result['claims'][0]['sentence']!r}")


lines = [f"int step_{n} = {n};" for n in range(1, 21)]
write(cited, "\n".join(lines) + "\n")
write(notes, "# Notes\n\nThe moon pulls the sea.\n")

notes_id = str(uuid.uuid4()).upper()
save({"id": notes_id, "title": "Notes", "createdAt": 0,
      "source": {"kind": "file", "url": "file://" + notes, "record": record(notes)},
      "blocks": [{"id": "b1", "kind": {"paragraph": {}},
                  "runs": [{"text": "The moon pulls the sea.", "marks": 0}]}]})

page_id = str(uuid.uuid4()).upper()
text = "Tides turn twice a day. The moon pulls them."
save({"id": page_id, "title": "Tides", "createdAt": 0,
      "source": {"kind": "research", "app": "Claude"},
      "blocks": [{"id": "b1", "kind": {"paragraph": {}}, "runs": [{"text": text, "marks": 0}]}],
      "generated": {"question": "Why tides?", "path": folder, "provider": "Claude",
                    "model": "m1", "format": "Answer", "startedAt": 0},
      "claims": [
          {"id": "c1", "anchor": {"text": {"block": "b1", "start": 0, "length": 23}},
           "isInference": False,
           "sources": [{"path": "src/tides.c", "from": 10, "to": 12, "quote": "int step_11 = 11;",
                        "check": {"passed": {"_0": "code"}},
                        "file": {"record": record(cited), "lines": lines[9:12], "places": 1}}]},
          {"id": "c2", "anchor": {"text": {"block": "b1", "start": 24, "length": 20}},
           "isInference": False,
           "sources": [{"path": "", "from": 0, "to": 0, "quote": "moon pulls the sea",
                        "check": {"passed": {"_0": "doc"}},
                        "passage": {"file": "notes.txt", "document": notes_id, "title": "Notes",
                                    "block": "b1"}}]},
      ]})

try:
    check("as written", [("current", None), ("current", None)], "No cited line changed")
    write(cited, "// new\n" + "\n".join(lines) + "\n")
    check("a line inserted above", [("moved", 11), ("current", None)],
          "No cited line changed · 1 moved")
    write(cited, "\n".join(lines).replace("step_11 = 11", "step_11 = 12") + "\n")
    check("a cited line edited", [("changed", [11]), ("current", None)], "1 claim changed")
    os.rename(cited, cited + ".moved")
    check("the file moved away", [("sourceGone", None), ("current", None)], "1 claim changed")
    os.rename(cited + ".moved", cited)
    write(notes, "# Notes\n\nThe moon pushes the sea.\n")
    check("the document's file re-imported with other words",
          [("changed", [11]), ("fileChanged", None)],
          "1 claim changed · notes.md changed · 1 claim cites it")
    os.remove(notes)
    check("the document's file deleted", [("changed", [11]), ("fileGone", None)],
          "1 claim changed · notes.md gone · 1 claim cites it")
    shutil.rmtree(folder)
    check("the folder deleted", [("unknown", None), ("fileGone", None)],
          "Not checked. Folder moved or deleted. Locate it from the project · notes.md gone · "
          "1 claim cites it")
finally:
    shutil.rmtree(scratch, ignore_errors=True)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
