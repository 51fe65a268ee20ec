#!/usr/bin/env python3
"""A stopwatch for the outside benchmarks, apart from their code: it starts a program as a
reader does (its own HOME), grabs the screen in a loop, finds the window with xdotool, sends
keys through XTest and says how long the program took to show what the benchmark waits for.
Its own rules for text on a grab, so that a fault in the benchmark's does not hide in both.
The screen is grabbed every 5 ms through Xlib (ctypes), in memory shared with the X server
where it offers that: starting xwd for each grab took 50 ms. The program runs on the cores the
stopwatch was given and the stopwatch itself on the machine's other cores, or on STOPWATCH_CORE
when set, so that its grabs and its reading of them take no turns from what it times: in the
palette's loop of grabs on the program's two cores its p99 stood 70 % above the same run timed
from elsewhere. With STOPWATCH_STDERR the program's errors, and the moments of its exec and of
what was shown, go to that file.

Usage (under an X server, DISPLAY set):
  stopwatch.py pdf PROGRAM FILE [ROUNDS]     exec to a page of prose; Return pressed for lumera
  stopwatch.py window PROGRAM [ROUNDS]       exec to its window mapped and to text on it
  stopwatch.py list PROGRAM LIBRARY [ROUNDS] exec to the main area's lines as they finally stand
  stopwatch.py pair PROGRAM FILE [ROUNDS]    pdf for lumera and evince in turns, ratio of each pair
  stopwatch.py palette PROGRAM LIBRARY [TEXTS] the palette typed into, each key to its answer drawn;
                                             TEXTS: how many, or a file of the texts, one a line
"""
import ctypes
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

X = ctypes.CDLL("libX11.so.6")
XEXT = ctypes.CDLL("libXext.so.6")
XTEST = ctypes.CDLL("libXtst.so.6")
LIBC = ctypes.CDLL(None)
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultScreen.argtypes = [ctypes.c_void_p]
X.XRootWindow.restype = ctypes.c_ulong
X.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XDisplayWidth.argtypes = X.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
X.XFree.argtypes = [ctypes.c_void_p]
X.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
X.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XFlush.argtypes = [ctypes.c_void_p]
XTEST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XDefaultVisual.restype = ctypes.c_void_p
X.XDefaultVisual.argtypes = X.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XSetErrorHandler.restype = ctypes.c_void_p
X.XSetErrorHandler.argtypes = [ctypes.c_void_p]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
LIBC.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
LIBC.shmat.restype = ctypes.c_void_p
LIBC.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
LIBC.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]


class XShmSegmentInfo(ctypes.Structure):
    _fields_ = [("shmseg", ctypes.c_ulong), ("shmid", ctypes.c_int), ("shmaddr", ctypes.c_void_p),
                ("readOnly", ctypes.c_int)]


XEXT.XShmQueryExtension.argtypes = [ctypes.c_void_p]
XEXT.XShmCreateImage.restype = ctypes.c_void_p
XEXT.XShmCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_void_p,
                                 ctypes.POINTER(XShmSegmentInfo), ctypes.c_uint, ctypes.c_uint]
XEXT.XShmAttach.argtypes = [ctypes.c_void_p, ctypes.POINTER(XShmSegmentInfo)]
XEXT.XShmGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                              ctypes.c_ulong]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


DISPLAY = X.XOpenDisplay(None)
SCREEN = X.XDefaultScreen(DISPLAY)
ROOT = X.XRootWindow(DISPLAY, SCREEN)

DARK = bytes(1 if value < 100 else 0 for value in range(256))
LIMIT_S = 60
POLL_S = 0.005
PROGRAM_CORES = os.sched_getaffinity(0)
OTHER_CORES = set(range(os.cpu_count() or 1)) - PROGRAM_CORES
if os.environ.get("STOPWATCH_CORE"):
    os.sched_setaffinity(0, {int(os.environ["STOPWATCH_CORE"])})
elif OTHER_CORES:
    os.sched_setaffinity(0, OTHER_CORES)


SHARED = {}


def shared_image(width, height):
    """An image of that size in memory shared with the X server, made once; None where the
    server shares none. The X server runs on the program's cores: a grab of the screen over
    the socket cost it 1.8 ms of CPU, through shared memory 0.3 ms."""
    if (width, height) in SHARED:
        return SHARED[width, height]
    SHARED[width, height] = None
    if not XEXT.XShmQueryExtension(DISPLAY):
        return None
    segment = XShmSegmentInfo()
    pointer = XEXT.XShmCreateImage(DISPLAY, X.XDefaultVisual(DISPLAY, SCREEN), X.XDefaultDepth(DISPLAY, SCREEN), 2,
                                   None, ctypes.byref(segment), width, height)
    if not pointer:
        return None
    image = XImage.from_address(pointer)
    segment.shmid = LIBC.shmget(0, image.bytes_per_line * height, 0o1600)  # IPC_PRIVATE, IPC_CREAT | 0600
    address = LIBC.shmat(segment.shmid, None, 0) if segment.shmid >= 0 else None
    if address in (None, ctypes.c_void_p(-1).value):
        return None
    segment.shmaddr = image.data = address
    refused = []
    handler = ERROR_HANDLER(lambda display, error: refused.append(error) or 0)
    before = X.XSetErrorHandler(handler)
    XEXT.XShmAttach(DISPLAY, ctypes.byref(segment))
    X.XSync(DISPLAY, 0)
    X.XSetErrorHandler(before)
    LIBC.shmctl(segment.shmid, 0, None)  # IPC_RMID: freed once both sides let go
    if not refused:
        SHARED[width, height] = (pointer, image, segment)
    return SHARED[width, height]


def copy_of(x, y, width, height):
    """The pixels of an area of the screen, 32 bits each, blue first: bytes per line, data."""
    shared = shared_image(width, height)
    if shared:
        pointer, image, _ = shared
        XEXT.XShmGetImage(DISPLAY, ROOT, pointer, x, y, 0xFFFFFFFF)
        return image.bytes_per_line, ctypes.string_at(image.data, image.bytes_per_line * height)
    pointer = X.XGetImage(DISPLAY, ROOT, x, y, width, height, 0xFFFFFFFF, 2)  # all planes, ZPixmap
    image = XImage.from_address(pointer)
    data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    per_line = image.bytes_per_line
    X.XFree(image.data)
    X.XFree(pointer)
    return per_line, data


def grab():
    """The root window's pixels: width, height, bytes per line, data."""
    width, height = X.XDisplayWidth(DISPLAY, SCREEN), X.XDisplayHeight(DISPLAY, SCREEN)
    per_line, data = copy_of(0, 0, width, height)
    return width, height, per_line, data


def press_return(window):
    X.XSetInputFocus(DISPLAY, int(window), 2, 0)  # RevertToParent, CurrentTime
    key = X.XKeysymToKeycode(DISPLAY, 0xFF0D)
    XTEST.XTestFakeKeyEvent(DISPLAY, key, 1, 0)
    XTEST.XTestFakeKeyEvent(DISPLAY, key, 0, 0)
    X.XFlush(DISPLAY)


def grab_area(x, y, width, height):
    """The pixels of an area of the screen, and the moment halfway through the grab."""
    asked = time.monotonic()
    data = copy_of(x, y, width, height)[1]
    answered = time.monotonic()
    return (asked + answered) / 2, data


def press(keysym, held=None):
    """A key pressed and let go through XTest, with `held` down around it."""
    if held:
        XTEST.XTestFakeKeyEvent(DISPLAY, X.XKeysymToKeycode(DISPLAY, held), 1, 0)
    key = X.XKeysymToKeycode(DISPLAY, keysym)
    XTEST.XTestFakeKeyEvent(DISPLAY, key, 1, 0)
    XTEST.XTestFakeKeyEvent(DISPLAY, key, 0, 0)
    if held:
        XTEST.XTestFakeKeyEvent(DISPLAY, X.XKeysymToKeycode(DISPLAY, held), 0, 0)
    X.XFlush(DISPLAY)


def lines_of(shot, left=0.0, right=1.0):
    """Lines of text on the grab between fractions of its width: (lines, their widest steps)."""
    width, height, per_line, pixels = shot
    x0, x1 = int(width * left), int(width * right)
    found, widest, inside = [], 0, False
    for y in range(height):
        row = pixels[y * per_line + 4 * x0 + 1: y * per_line + 4 * x1: 4].translate(DARK)
        steps = row.count(b"\x00\x01")
        text = steps > 10
        if text:
            widest = max(widest, steps)
        elif inside:
            found.append(widest)
            widest = 0
        inside = text
    if inside:
        found.append(widest)
    return found


def home_for(kind):
    home = tempfile.mkdtemp(prefix="stopwatch-%s-" % kind)
    os.makedirs(home + "/.config/Lumera")
    os.makedirs(home + "/.local/share/Lumera")
    os.makedirs(home + "/.cache")
    os.makedirs(home + "/runtime", mode=0o700)
    with open(home + "/.config/Lumera/Lumera.conf", "w") as conf:
        conf.write("[General]\nsetupShown=true\nsetupDone=true\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
               XDG_CACHE_HOME=home + "/.cache", XDG_RUNTIME_DIR=home + "/runtime", GDK_GL="disable")
    return home, env


def window_of(pid):
    """The process's last visible window, or its child's (a program started under a profiler)."""
    children = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
    for candidate in [str(pid)] + children:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", candidate], capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[-1]
    return None


def settle():
    """Waits until two grabs a quarter second apart are alike: the last run's window gone."""
    last = None
    while True:
        now = grab()[3]
        if now == last:
            return
        last = now
        time.sleep(0.25)


def end(process, home):
    """Ends the program, killed if it does not end in 10 s, and removes its home."""
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    shutil.rmtree(home, ignore_errors=True)


def timed(program, arguments, home_kind, until, press=False, library=None):
    """Starts the program and grabs until `until(shot, ms)` says it is there: ms, or None."""
    settle()
    home, env = home_for(home_kind)
    if library:
        shutil.copy(library, home + "/.local/share/Lumera/library.sqlite")
    errors = open(os.environ["STOPWATCH_STDERR"], "a") if os.environ.get("STOPWATCH_STDERR") else subprocess.DEVNULL
    started = time.monotonic()
    if errors != subprocess.DEVNULL:
        errors.write("TRACE %.1f exec\n" % (started * 1000))
        errors.flush()
    process = subprocess.Popen([program] + arguments, env=env, stdout=subprocess.DEVNULL,
                               stderr=errors,
                               preexec_fn=lambda: os.sched_setaffinity(0, PROGRAM_CORES))
    shown, window, last_press, last_search = None, None, 0.0, 0.0
    try:
        while time.monotonic() - started < LIMIT_S and process.poll() is None:
            at = (time.monotonic() - started) * 1000
            shot = grab()
            if until(shot, at):
                shown = at
                if errors != subprocess.DEVNULL:
                    errors.write("TRACE %.1f shown\n" % (started * 1000 + at))
                    errors.flush()
                break
            if press and not window and time.monotonic() - last_search > 0.2:
                window = window_of(process.pid)
                last_search = time.monotonic()
            if press and window and time.monotonic() - last_press > 0.04:
                press_return(window)
                last_press = time.monotonic()
            time.sleep(POLL_S)
        time.sleep(1.5)
    finally:
        end(process, home)
    return shown


def page_of_prose(shot, at):
    return sum(1 for steps in lines_of(shot) if steps >= 60) >= 10


def pdf(program, path, rounds):
    press = os.path.basename(program) == "lumera"
    times = [timed(program, [path], "pdf", page_of_prose, press) for _ in range(rounds)]
    print("%s %s: exec to a page of prose %s ms, median %.0f ms" %
          (os.path.basename(program), os.path.basename(path), [round(t) for t in times if t],
           statistics.median(t for t in times if t)))
    return times


def pair(program, path, rounds):
    ours, theirs = [], []
    for _ in range(rounds):
        ours.append(timed(program, [path], "pdf", page_of_prose, True))
        theirs.append(timed("evince", [path], "pdf", page_of_prose))
        print("lumera %.0f ms, evince %.0f ms, ratio %.2f" % (ours[-1], theirs[-1], ours[-1] / theirs[-1]),
              flush=True)
    ratios = [a / b for a, b in zip(ours, theirs) if a and b]
    print("median: lumera %.0f ms, evince %.0f ms, median of the pairs' ratios %.2fx (%.2f-%.2f)" %
          (statistics.median(ours), statistics.median(theirs), statistics.median(ratios), min(ratios), max(ratios)))


def window(program, rounds):
    mapped, text = [], []
    for _ in range(rounds):
        marks = {}

        def until(shot, at):
            if "mapped" not in marks and shot[3] != first[3]:
                marks["mapped"] = at
            if len(lines_of(shot)) >= 3:
                marks["text"] = at
                return True
            # A window with no text of its own (the viewer without a file) is timed by its map.
            return "mapped" in marks and at - marks["mapped"] > 3000

        settle()
        first = grab()
        timed(program, [], "window", until)
        mapped.append(marks.get("mapped"))
        text.append(marks.get("text"))
    text = [t for t in text if t]
    print("%s: exec to the screen changed %s ms (median %.0f), to text %s ms (median %s)" %
          (os.path.basename(program), [round(t) for t in mapped], statistics.median(mapped),
           [round(t) for t in text], "%.0f" % statistics.median(text) if text else "-"))


def listed(program, library, rounds):
    """Grabs for 8 s and counts when the main area first had the lines it ends with."""
    times = []
    for _ in range(rounds):
        shots = []

        def until(shot, at):
            shots.append((at, len(lines_of(shot, 0.3, 1.0))))
            return at > 8000

        timed(program, [], "list", until, library=library)
        final = shots[-1][1]
        times.append(next(at for at, count in shots if count >= final))
    print("%s: exec to the main area's final %d lines %s ms, median %.0f ms" %
          (os.path.basename(program), final, [round(t) for t in times], statistics.median(times)))


def palette(program, library, count):
    """Opens the palette with Ctrl+K and types words of the library's titles a key at a time.
    Each key's answer is the last change of the card's rows, before they stay still for 300 ms,
    up to half a second after the key. The card is seen in the band of the window's middle half
    it may reach down to, as the lines that begin in its fill, the colour most lines there begin
    with once the palette is open: the dimmed window below a short card, which draws on its own,
    is not. Keys that leave the rows as they were have no answer and are not counted."""
    titles = subprocess.run(["sqlite3", "-readonly", library, "SELECT title FROM documents"],
                            capture_output=True, text=True).stdout.splitlines()
    chosen = random.Random(99)
    texts = []
    if not count.isdigit():
        with open(count) as given:
            texts = [line.rstrip("\n") for line in given if line.strip()]
    while len(texts) < (int(count) if count.isdigit() else 0):
        words = [w for w in chosen.choice(titles).lower().split() if len(w) >= 3 and w.isascii() and w.isalpha()]
        if words:
            at = chosen.randrange(len(words))
            two = at + 1 < len(words) and chosen.randrange(3) == 0
            texts.append(" ".join(words[at:at + 2]) if two else words[at])
    settle()
    home, env = home_for("palette")
    shutil.copy(library, home + "/.local/share/Lumera/library.sqlite")
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               preexec_fn=lambda: os.sched_setaffinity(0, PROGRAM_CORES))
    first, answers = [], []
    try:
        window = None
        while not window and process.poll() is None:
            time.sleep(0.2)
            window = window_of(process.pid)
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True).stdout.split())
        left, top = int(geometry["X"]), int(geometry["Y"])
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        # The card's band only: the card stands 70 px below the window's top and reaches at
        # most 464 px down. Each grab is work for the X server, on the program's cores.
        area = (left + width // 4, top + 60, width // 2, min(height - 60, 490))
        time.sleep(3)
        settle()
        X.XSetInputFocus(DISPLAY, int(window), 2, 0)
        press(0x6B, 0xFFE3)  # Ctrl+K
        time.sleep(1)
        settle()
        per_line = area[2] * 4
        starts = [grab_area(*area)[1][y * per_line: y * per_line + 4] for y in range(area[3])]
        fill = max(set(starts), key=starts.count)

        # The rows: the card's lines below the divider under its field, the first line after
        # the card's top that does not begin in its fill. A key that changes the field alone
        # is answered by nothing.
        rows_from = starts.index(fill)
        while rows_from < area[3] and starts[rows_from] == fill:
            rows_from += 1
        rows_from += 1

        # Only the rows' band is grabbed from here on, and a grab like the last is not read
        # again line by line: the loop turns faster, and finds a change sooner after it.
        band = (area[0], area[1] + rows_from, area[2], area[3] - rows_from)

        def card_of(data):
            lines = (data[y * per_line: (y + 1) * per_line] for y in range(band[3]))
            return [line for line in lines if line[:4] == fill]

        for text in texts:
            for letter in text:
                raw = grab_area(*band)[1]
                last = card_of(raw)
                pressed = time.monotonic()
                press(ord(letter))
                seen, changed, still = None, None, pressed
                while time.monotonic() - still < 0.3 and time.monotonic() - pressed < 3:
                    at, data = grab_area(*band)
                    if at - pressed > 0.45:
                        break
                    if data == raw:
                        continue
                    raw = data
                    now = card_of(data)
                    if now != last:
                        seen = seen or at
                        changed, still, last = at, at, now
                if changed:
                    first.append((seen - pressed) * 1000)
                    answers.append((changed - pressed) * 1000)
                if os.environ.get("STOPWATCH_EACH"):
                    print("key %r of %r: %s" % (letter, text, "%.1f ms" % ((changed - pressed) * 1000) if changed
                                                 else "rows as they were"))
            press(0x61, 0xFFE3)  # Ctrl+A, then Backspace
            press(0xFF08)
            time.sleep(0.5)
            settle()
    finally:
        end(process, home)

    def p(values, share):
        values = sorted(values)
        return values[min(len(values) - 1, int(share * len(values)))] if values else float("nan")

    print("%s palette, %d texts, %d keys that changed the rows: first change p50 %.1f ms; answer drawn "
          "p50 %.1f ms, p99 %.1f ms, slowest %s ms" %
          (os.path.basename(program), len(texts), len(answers), p(first, 0.5), p(answers, 0.5), p(answers, 0.99),
           [round(a) for a in sorted(answers)[-5:]]))


def main():
    mode, arguments = sys.argv[1], sys.argv[2:]
    if mode == "pdf":
        pdf(arguments[0], arguments[1], int(arguments[2]) if len(arguments) > 2 else 5)
    elif mode == "pair":
        pair(arguments[0], arguments[1], int(arguments[2]) if len(arguments) > 2 else 9)
    elif mode == "window":
        window(arguments[0], int(arguments[1]) if len(arguments) > 1 else 5)
    elif mode == "list":
        listed(arguments[0], arguments[1], int(arguments[2]) if len(arguments) > 2 else 5)
    elif mode == "palette":
        palette(arguments[0], arguments[1], arguments[2] if len(arguments) > 2 else "120")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
