"""Every text the program shows speaks of Linux: no string in the application's sources or
its resources names a thing of the other platform (its computer, file manager, keys, shell,
build tools or system voice). Run with the repository's root as the one argument."""
import os
import re
import sys

# Words of the other platform, each with the Linux word that takes its place.
OTHER_PLATFORM = {
    "Mac": "computer", "Macs": "computers", "macOS": "Linux", "OS X": "Linux", "Finder": "Files",
    "Cmd": "Ctrl", "Option": "Alt", "Keychain": "keyring", "Dock": "panel", "iOS": "a Linux build",
    "zsh": "bash", "zshrc": "bashrc", "CocoaPods": "a Debian tool", "pod install": "make",
    "Xcode": "GCC", "Spotlight": "search", "Safari": "the browser", "Homebrew": "apt", "iCloud": "a folder",
    "App Store": "the package manager", "System Settings": "system settings",
    "System Preferences": "system settings", "Application Support": "~/.local/share",
    "system's voice": "the computer's voice",
}
GLYPHS = "⌘⌥⌃"
WORD = re.compile(r"(?<!\w)(%s)(?!\w)" % "|".join(re.escape(w) for w in OTHER_PLATFORM))
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def faults_in_line(text):
    found = [m.group(1) for m in WORD.finditer(text)]
    return found + [g for g in GLYPHS if g in text]


def source_faults(path):
    faults = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            if line.lstrip().startswith(("//", "#include", "*")):
                continue
            for literal in LITERAL.finditer(line):
                faults += [("%s:%d: \"%s\"" % (path, number, literal.group(1)), word)
                           for word in faults_in_line(literal.group(1))]
    return faults


def resource_faults(path):
    try:
        with open(path, encoding="utf-8") as resource:
            lines = resource.readlines()
    except UnicodeDecodeError:
        return []
    return [("%s:%d" % (path, number), word)
            for number, line in enumerate(lines, 1) for word in faults_in_line(line)]


def main(root):
    faults = []
    for folder, reader, endings in (("app", source_faults, (".cpp", ".h")),
                                    ("resources", resource_faults, (".md", ".desktop", ".json", ".txt"))):
        for place, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(endings):
                    faults += reader(os.path.join(place, name))
    for place, word in faults:
        print("%s: %s, say %s" % (place, word, OTHER_PLATFORM.get(word, "Ctrl+K style")))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
