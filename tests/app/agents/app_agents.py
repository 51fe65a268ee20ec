#!/usr/bin/env python3
"""lumera-mcp relaying to the lumera program running under Xvfb.

Usage: app_agents.py LUMERA LUMERA_MCP CASE

relay: the running application answers the relayed tool calls through its app model: a
published page lands in the named project and folder, the listing shows it at once, and
quitting removes the socket.
launch: with nothing listening, the first tool call starts the lumera installed beside
lumera-mcp, which answers it (or, when it starts slower than the relay waits, the next call).
launch_path, launch_entry: lumera-mcp installed apart from lumera starts the lumera on PATH,
or else the one its desktop entry names.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys

DESKTOP = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "desktop")
sys.path.insert(0, DESKTOP)
from xvfb_desktop import Failure, check, run_case  # noqa: E402


def relay(desktop, bridge, support, messages, env=None):
    """Runs lumera-mcp over the messages from a working folder; its replies by id."""
    work = os.path.join(desktop.root, "work")
    os.makedirs(work, exist_ok=True)
    lines = "".join(json.dumps(message) + "\n" for message in messages)
    result = subprocess.run([bridge], input=lines, cwd=work, capture_output=True, text=True, timeout=120,
                            env=dict(desktop.env, LUMERA_SUPPORT_DIR=support, **(env or {})))
    check(result.returncode == 0, "lumera-mcp ended with %d: %s" % (result.returncode, result.stderr[-2000:]))
    return {reply.get("id"): reply for reply in map(json.loads, result.stdout.splitlines())}


def call(id, tool, arguments):
    return {"jsonrpc": "2.0", "id": id, "method": "tools/call", "params": {"name": tool, "arguments": arguments}}


def text(reply, error=False):
    result = reply.get("result")
    check(result is not None, "a tool result: %r" % reply)
    check(result["isError"] == error, "isError %s: %r" % (error, result))
    return result["content"][0]["text"]


INITIALIZE = {"jsonrpc": "2.0", "id": 0, "method": "initialize",
              "params": {"protocolVersion": "2025-06-18", "capabilities": {},
                         "clientInfo": {"name": "claude-code", "version": "1"}}}


def start_lumera(desktop, program, support):
    errors = open(os.path.join(desktop.root, "lumera.err"), "w")
    process = subprocess.Popen([program], env=dict(desktop.env, LUMERA_SUPPORT_DIR=support),
                               stdout=subprocess.DEVNULL, stderr=errors)
    desktop.processes.append(process)
    desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=90)
    return process


def sanitizer_clean(desktop):
    errors = open(os.path.join(desktop.root, "lumera.err")).read()
    check("ERROR: AddressSanitizer" not in errors and "runtime error:" not in errors,
          "no sanitizer report: " + errors[-2000:])


def relay_case(desktop, program, bridge, support):
    process = start_lumera(desktop, program, support)
    socket = os.path.join(support, "agent.sock")
    desktop.wait_for(lambda: os.path.exists(socket), 30, "the agent socket")
    check(os.stat(socket).st_mode & 0o777 == 0o600, "the socket is private")

    replies = relay(desktop, bridge, support, [
        INITIALIZE,
        call(1, "create_project", {"name": "Field Notes"}),
        call(2, "publish_page", {"markdown": "# Tide pools\n\nAnemones close when the water leaves them.",
                                 "project": "field notes", "folder": "Shore / Rocks"}),
        call(3, "list_projects", {"project": "Field Notes"}),
        call("four", "publish_page", {"markdown": "# Deeper\n\nNo.", "folder": "A / B / C / D"}),
    ])
    check(text(replies[1]) == "Made project Field Notes.", "made: %r" % replies[1])
    published = text(replies[2])
    check(re.fullmatch(r'Open in Lumera: "Tide pools", in Field Notes / Shore / Rocks\. \d+ words\.', published),
          "published: " + published)
    listing = json.loads(text(replies[3]))
    shore = listing["projects"][0]["folders"][0]
    check(shore["name"] == "Shore" and shore["folders"][0]["name"] == "Rocks", "folders: %r" % listing)
    check([page["title"] for page in shore["folders"][0]["documents"]] == ["Tide pools"], "page: %r" % listing)
    check(text(replies["four"], error=True) == "Folders nest at most 3 levels.", "refused: %r" % replies["four"])
    desktop.shot("agents-published")

    process.send_signal(signal.SIGTERM)
    try:
        code = process.wait(30)
    except subprocess.TimeoutExpired:
        raise Failure("still running after SIGTERM")
    check(code == 0, "exit code %d" % code)
    check(not os.path.exists(socket), "quitting removes the socket")
    sanitizer_clean(desktop)


def ended(pid):
    """True once the process is gone or only a zombie waiting for its reaper."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def launch_case(desktop, program, bridge, support):
    # The lumera-mcp of the build sits beside the lumera it starts.
    check(os.path.samefile(os.path.join(os.path.dirname(bridge), "lumera"), program), "lumera beside lumera-mcp")
    launched(desktop, bridge, support)


def apart(desktop, bridge):
    """A copy of lumera-mcp in a folder of its own, with no lumera beside it."""
    folder = os.path.join(desktop.root, "mcp-apart")
    os.makedirs(folder)
    return shutil.copy2(bridge, folder)


def launch_path_case(desktop, program, bridge, support):
    found = os.path.join(desktop.root, "bin")
    os.makedirs(found)
    os.symlink(program, os.path.join(found, "lumera"))
    launched(desktop, apart(desktop, bridge), support,
             {"PATH": found + os.pathsep + desktop.env.get("PATH", os.environ.get("PATH", ""))})


def launch_entry_case(desktop, program, bridge, support):
    data = os.path.join(desktop.root, "entry-data")
    os.makedirs(os.path.join(data, "applications"))
    with open(os.path.join(data, "applications", "lumera.desktop"), "w") as entry:
        entry.write('[Desktop Entry]\nType=Application\nName=Lumera\nExec="%s" %%U\n' % program)
    launched(desktop, apart(desktop, bridge), support, {"XDG_DATA_HOME": data})


def launched(desktop, bridge, support, env=None):
    """The first call starts lumera in the background, which answers it or the next one."""
    replies = relay(desktop, bridge, support, [INITIALIZE, call(1, "create_project", {"name": "Started"})], env)
    result = replies[1].get("result") or {}
    if result.get("isError"):
        # A start slower than the relay's ten seconds (a loaded machine, a sanitizer build) is
        # answered as not running; the launched application must still come up and answer next.
        check(text(replies[1], error=True) == "Lumera is not running. Open it, then ask again.",
              "not running: %r" % replies[1])
        print("started after the relay gave up; asking again")
        desktop.wait_for(lambda: os.path.exists(os.path.join(support, "agent.sock")), 60, "the agent socket")
        replies = relay(desktop, bridge, support, [INITIALIZE, call(1, "create_project", {"name": "Started"})], env)
    check(text(replies[1]) == "Made project Started.", "answered by the started app: %r" % replies[1])
    window = desktop.window("--onlyvisible", "--name", "^Lumera$", seconds=90)
    windows = desktop.run(["xdotool", "search", "--onlyvisible", "--name", "^Lumera$"]).stdout.split()
    check(windows == [window], "launched once: %r" % windows)
    # Started in the background: the agent's window keeps the focus.
    focus = desktop.run(["xdotool", "getwindowfocus"]).stdout.strip()
    check(focus != window, "the started window took the focus")
    pid = int(desktop.run(["xdotool", "getwindowpid", window]).stdout.strip())
    # Started in a session of its own, not as our child: ended by its own pid.
    try:
        os.kill(pid, signal.SIGTERM)
        desktop.wait_for(lambda: ended(pid), 30, "the started lumera to end")
    finally:
        if not ended(pid):
            os.kill(pid, signal.SIGKILL)
    check(not os.path.exists(os.path.join(support, "agent.sock")), "quitting removes the socket")

CASES = {"relay": relay_case, "launch": launch_case, "launch_path": launch_path_case,
         "launch_entry": launch_entry_case}


def main():
    program, bridge = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    case = sys.argv[3]

    def body(desktop):
        desktop.start_session_bus()
        support = os.path.join(desktop.root, "support")
        os.makedirs(support)
        CASES[case](desktop, program, bridge, support)

    return run_case(case, body)


if __name__ == "__main__":
    sys.exit(main())
