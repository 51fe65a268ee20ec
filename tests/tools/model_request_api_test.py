"""model_request through the Messages API road against a local HTTP server on 127.0.0.1: each
case scripts the server's replies, runs the program once and checks what it printed, its exit
status and the exchanges the server saw.

    model_request_api_test.py MODEL_REQUEST
"""

import http.server
import json
import os
import subprocess
import sys
import threading

model_request = sys.argv[1]
key = "sk-test-0123456789"
failures = []


def reply(answer):
    text = json.dumps({"answer": answer})
    return json.dumps({"content": [{"type": "text", "text": text}], "stop_reason": "end_turn"})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, steps):
        super().__init__(("127.0.0.1", 0), Handler)
        self.steps = list(steps)
        self.seen = []


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("content-length", "0"))
        body = self.rfile.read(length)
        self.server.seen.append((self.path, dict(self.headers.items()), body))
        status, headers, text = self.server.steps.pop(0) if self.server.steps else (500, {}, "")
        if status is None:  # the connection dropped without a reply
            self.close_connection = True
            self.connection.close()
            return
        data = text.encode("utf-8")
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def run(name, steps, prompt, status, line, exchanges):
    server = Server(steps)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    env = dict(os.environ, LUMERA_API_BASE=f"http://127.0.0.1:{server.server_address[1]}",
               ANTHROPIC_API_KEY=key)
    try:
        done = subprocess.run([model_request, "api", prompt], env=env, capture_output=True,
                              text=True, timeout=60)
    finally:
        server.shutdown()
        server.server_close()
    shown = done.stdout if status == 0 else done.stderr
    if done.returncode != status or shown.strip() != line:
        failures.append(f"{name}: status {done.returncode}, printed {shown!r}, wanted {line!r}")
    if len(server.seen) != exchanges:
        failures.append(f"{name}: {len(server.seen)} exchanges, wanted {exchanges}")
    if key in done.stdout + done.stderr:
        failures.append(f"{name}: the key was printed")
    for path, headers, body in server.seen:
        lower = {k.lower(): v for k, v in headers.items()}
        if path != "/v1/messages" or lower.get("x-api-key") != key:
            failures.append(f"{name}: sent to {path} with headers {sorted(lower)}")
        if key.encode() in body or json.loads(body)["messages"][0]["content"] != prompt:
            failures.append(f"{name}: body {body[:200]!r}")
    return server.seen


overloaded = json.dumps({"type": "error", "error": {"type": "overloaded_error", "message": "Overloaded"}})
cases = [
    ("answered", [(200, {}, reply("salt keeps"))], 0, "salt keeps", 1),
    ("limit, then answered", [(429, {"retry-after": "0"}, "slow down"), (200, {}, reply("later"))],
     0, "later", 2),
    ("key refused", [(401, {}, json.dumps({"error": {"message": "invalid x-api-key"}}))], 1,
     "The connection was refused. Check it in Settings", 1),
    ("overloaded three times", [(529, {"retry-after": "0"}, overloaded)] * 3, 1,
     "The model is having trouble", 3),
    ("not a reply", [(200, {}, "<html>gateway</html>")], 1, "The model call failed", 1),
    ("reply of another shape", [(200, {}, json.dumps({"content": [{"type": "text", "text": "{}"}]}))],
     1, "The model call failed", 1),
    ("dropped every time", [(None, {}, "")] * 3, 1,
     "Can't reach the model. Check your connection", 3),
    ("bad request at once", [(400, {}, json.dumps({"error": {"message": "Bad input"}}))], 1,
     "The model call failed", 1),
]
for name, steps, status, line, exchanges in cases:
    run(name, steps, "why salt?", status, line, exchanges)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
