#!/usr/bin/env python3
# Python's own web server on 127.0.0.1 for the request tests: recording_http_server.py LOG FOLDER.
# It appends the bytes of each request, as it read them, to LOG; answers GET /status/<code> with
# that code through Python's own status line (no reason phrase for a code Python has no name
# for); serves the files of FOLDER otherwise; and prints its port once it listens.
import functools
import http.server
import sys


class Recorder:
    """Hands on what the handler reads and keeps a copy of it."""

    def __init__(self, stream, log):
        self.stream = stream
        self.log = log

    def readline(self, *limit):
        return self.keep(self.stream.readline(*limit))

    def read(self, *size):
        return self.keep(self.stream.read(*size))

    def keep(self, data):
        self.log.write(data)
        self.log.flush()
        return data

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.SimpleHTTPRequestHandler):
    def setup(self):
        super().setup()
        self.rfile = Recorder(self.rfile, log)

    def do_GET(self):
        if not self.path.startswith("/status/"):
            return super().do_GET()
        body = b"phrase-less"
        self.send_response(int(self.path[len("/status/"):]))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


log = open(sys.argv[1], "ab")
server = http.server.HTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[2]))
print(server.server_address[1], flush=True)
server.serve_forever()
