#!/usr/bin/env python3
"""A margin answer kept as a page, walked in the lumera program under Xvfb with the stand-in
claude (fake_claude.py), read and pointed at over AT-SPI.

Usage: answer_page_walk.py LUMERA ATSPI_READER

A question asked in the margin of a planned document is answered with a citation; the open
note offers "Make page", which files the answer as a page and opens it in a tab of its own.
Back in the document the note offers "Open page" instead, and that brings the page's tab
forward without writing a second page. On the page the source pane steps to the claim and
shows the cited passage with its check, and a question asked there goes with the passage
the page cites as its evidence. Once the file the page cites loses the quoted words, the
reopened page flags its claim in the source pane and in the overview's detail, and a
question on it says the cited text is the old one; forgetting the document takes the page
along. With LUMERA_SHOTS set, the note, the page and the flagged page are kept as pictures.
"""
import os
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_start import library_rows  # noqa: E402
from lumera_window import ended_cleanly, open_document  # noqa: E402
from reading_walk import FAKE_CLAUDE, Walk, asked, named, point_at_line, starting, write_document  # noqa: E402
from xvfb_desktop import Failure, check, run_case  # noqa: E402

QUESTION = "Why do they come home"
FOLLOW_UP = "Where do they tie up"
LATER = "Is the skiff new"
PAGES = "SELECT count(*) FROM documents WHERE title = '%s'" % QUESTION


def shown_names(walk):
    return sorted({"%s|%s|%s" % (e.role, e.name, e.description) for e in walk.elements()})


def open_the_note(walk):
    """Opens the answered note beside the page: its actions show only while it is open."""
    walk.road = "opening the answered note"
    note = walk.wait(lambda e: e.description.startswith(("Note, press Return to open", "Open note"))
                     and "The boats come home" in e.name, "the answered note")[0]
    if not note.description.startswith("Open note"):
        walk.click(note)
    walk.wait(lambda e: e.description.startswith("Open note") and "The boats come home" in e.name,
              "the note open")


def ask(walk):
    walk.road = "a question in the margin"
    walk.wait(starting("Planned part 1"), "the section plan on the overview", seconds=180)
    walk.desktop.key("Return")
    walk.wait(named("Page"), "the page")
    point_at_line(walk, 4)
    walk.desktop.key("q")
    walk.wait(lambda e: e.name == "Ask about this" and e.focused, "the ask box")
    walk.type(QUESTION)
    walk.desktop.key("Return")
    walk.wait(named("Citation 1"), "the answer's citation mark")


def make_the_page(walk, support):
    open_the_note(walk)
    walk.road = "making a page of the answer"
    maker = walk.wait(named("Make page"), "the note's Make page")[0]
    walk.desktop.shot("answer-note")
    walk.click(maker)
    walk.wait(starting(QUESTION + ","), "the page's tab")
    walk.desktop.wait_for(lambda: library_rows(support, PAGES) == [(1,)], 60, "the page stored")
    query = "SELECT count(*) FROM margin_threads WHERE body LIKE '%pageID%'"
    walk.desktop.wait_for(lambda: library_rows(support, query) == [(1,)], 60, "the page kept on its thread")


def read_the_page(walk):
    """The page's claim steps into the source pane with the passage it cites."""
    walk.road = "the answer's page"
    if not any(e.name == "Page" for e in walk.elements()):
        walk.desktop.key("Return")
    walk.wait(named("Page"), "the page's text")
    walk.desktop.key("bracketright")
    walk.wait(lambda e: "quote found in this passage" in e.name, "the cited passage and its check")
    opener = walk.wait(named("Open in reader"), "the passage's Open in reader")[0]
    walk.desktop.shot("answer-page")
    walk.click(opener)
    walk.road = "the cited passage opened in the reader"
    walk.wait(lambda e: e.name.startswith("Section 1 of 4"), "the source's tab at the cited section")
    walk.click(walk.wait(starting(QUESTION + ","), "the page's tab")[0])
    walk.wait(lambda e: e.name.startswith("Section ") and e.name.endswith(": The answer"), "the page again")


def ask_on_the_page(walk, folder, support):
    """A question asked on the page rests on the passage the page cites, named by its own
    document, and the answer cites that document, not the page."""
    walk.road = "a question on the answer's page"
    point_at_line(walk, 0)
    walk.desktop.key("q")
    walk.wait(lambda e: e.name == "Ask about this" and e.focused, "the ask box")
    walk.type(FOLLOW_UP)
    walk.desktop.key("Return")
    walk.desktop.wait_for(lambda: any(FOLLOW_UP in call for call in asked(folder)), 60, "the question sent")
    prompt = [call for call in asked(folder) if FOLLOW_UP in call][-1]
    evidence = prompt[prompt.index("Passages:"):] if "Passages:" in prompt else ""
    check(evidence.startswith("Passages:\n[p1] The Harbour Year") and "tied up along the old stone wall" in evidence,
          "the cited passage was not the evidence: %r" % prompt[:1500])
    check(QUESTION not in evidence, "the page went as its own evidence: %r" % evidence[:1500])
    query = ("SELECT t.body FROM margin_threads t JOIN documents d ON d.key = t.document_key "
             "WHERE d.title = '%s'" % QUESTION)

    def answered():
        return any('"The boats come home along the wall."' in body and '"The Harbour Year"' in body
                   for (body,) in library_rows(support, query))
    walk.desktop.wait_for(answered, 90, "the answer on the page citing the harbour document")
    walk.desktop.key("Escape")


def change_the_source(walk, document):
    """The file the document came from loses the cited words; the page is closed, to be
    checked again when it opens."""
    walk.road = "the cited file changing"
    with open(document) as file:
        text = file.read()
    with open(document, "w") as file:
        file.write(text.replace("Boat 1 of the spring fleet", "A skiff of the spring fleet"))
    walk.desktop.key("ctrl+w")
    walk.desktop.wait_for(lambda: not any(e.name.startswith(QUESTION + ",") for e in walk.elements()), 30,
                          "the page's tab closed")


def see_what_changed(walk):
    """The reopened page flags its claim: its overview lists the claim under the heading of a
    changed import, and on the page the source pane says the file changed."""
    walk.road = "the page after its source changed"
    walk.wait(named("Changed since import"), "the changed claims' heading on the overview")
    walk.wait(named("The boats come home along the wall., The Harbour Year"), "the changed claim")
    walk.desktop.shot("answer-page-changed")
    walk.desktop.key("Return")
    walk.wait(named("Page"), "the page")
    walk.desktop.key("bracketright")
    walk.wait(named("Its file changed since import. This is the text as imported"), "the pane's changed-file line")
    walk.desktop.shot("answer-page-changed-pane")


def ask_after_the_change(walk, folder):
    """A question on the page now tells Claude that the cited passage is the old text."""
    walk.road = "a question on the page after its source changed"
    point_at_line(walk, 0)
    walk.desktop.key("q")
    walk.wait(lambda e: e.name == "Ask about this" and e.focused, "the ask box")
    walk.type(LATER)
    walk.desktop.key("Return")
    walk.desktop.wait_for(lambda: any(LATER in call for call in asked(folder)), 60, "the question sent")
    prompt = [call for call in asked(folder) if LATER in call][-1]
    check("[p1] The Harbour Year · Spring · File changed since this was imported; this is the old text" in prompt,
          "the evidence did not say its file changed: %r" % prompt[:1500])
    walk.desktop.key("Escape")


def open_it_again(walk, support):
    walk.road = "the note of a thread that has its page"
    walk.click(walk.wait(starting("The Harbour Year, "), "the document's tab")[0])
    walk.wait(named("Page"), "the document's page")
    open_the_note(walk)
    opener = walk.wait(named("Open page"), "the note's Open page")[0]
    check(not any(e.name == "Make page" for e in walk.elements()), "the note still offers Make page")
    walk.click(opener)
    walk.road = "opening the page from its note"
    walk.wait(lambda e: (e.name.startswith("Section ") and e.name.endswith(": The answer"))
              or (e.name == QUESTION and e.description == "Heading"), "the page's tab forward again")
    check(library_rows(support, PAGES) == [(1,)], "opening the page wrote a second one")


def forget_the_source(walk, support):
    """Forgetting the document takes its page along: the page's tab closes and neither it nor
    the thread that made it stays in the library."""
    walk.road = "forgetting the page's source"
    walk.click(walk.wait(starting("The Harbour Year, "), "the document's tab")[0])
    more = walk.wait(lambda e: e.name == "More" and e.description == "More", "the tab's More button")[0]
    walk.choose(more, ["Up", "Return"], button="1")  # the menu's last line, Forget Document…
    walk.click(walk.wait(lambda e: e.role == "push button" and e.name == "Forget", "the forget question")[0])
    walk.desktop.wait_for(lambda: library_rows(support, "SELECT count(*) FROM documents") == [(0,)], 90,
                          "the document and its page forgotten")
    check(library_rows(support, "SELECT count(*) FROM margin_threads") == [(0,)], "a margin thread stayed")
    walk.desktop.wait_for(lambda: not any(e.name.startswith((QUESTION + ",", "The Harbour Year, "))
                                          for e in walk.elements()), 30, "the tabs closed")


def run(desktop, program, reader):
    desktop.start_session_bus(accessibility=True)
    desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    folder = os.path.join(desktop.env["HOME"], ".local", "bin")
    os.makedirs(folder)
    claude = shutil.copy(FAKE_CLAUDE, os.path.join(folder, "claude"))
    os.chmod(claude, os.stat(claude).st_mode | stat.S_IEXEC)
    desktop.env["PATH"] = folder + os.pathsep + desktop.env.get("PATH", "")
    theme = os.environ.get("LUMERA_THEME", "light")
    document = write_document(desktop)
    process, window = open_document(desktop, program, document,
                                    "claudeCodePath=%s\ntheme=%s\n" % (claude, theme))
    support = os.path.join(desktop.root, "support")
    walk = Walk(desktop, process, reader)
    try:
        ask(walk)
        make_the_page(walk, support)
        read_the_page(walk)
        ask_on_the_page(walk, folder, support)
        change_the_source(walk, document)
        open_it_again(walk, support)
        see_what_changed(walk)
        ask_after_the_change(walk, folder)
        forget_the_source(walk, support)
    except Failure as failure:
        try:
            names = shown_names(walk)
        except Failure:
            names = []
        raise Failure("%s; shown: %s" % (failure, "; ".join(names)[:4000])) from None
    desktop.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"])
    ended_cleanly(desktop, process, 60)


def main():
    program = os.path.abspath(sys.argv[1])
    reader = os.path.abspath(sys.argv[2])
    return run_case("answer_page_walk", lambda desktop: run(desktop, program, reader))


if __name__ == "__main__":
    sys.exit(main())
