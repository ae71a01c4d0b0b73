#!/usr/bin/env python3
"""Serves the browser version's folder (page, .js, .wasm, asset pack) over HTTP and prints its
address. Binds to 127.0.0.1 unless --host names another address (0.0.0.0: the local network).

    serve.py DIR [--host ADDR] [--port N]      (port 0: any free port)
"""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
                      ".mp3": "audio/mpeg", ".plist": "application/xml", ".atlas": "text/plain"}

    def end_headers(self):
        # A rebuilt game is picked up by a reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass   # one line per file of the pack is noise


class Server(http.server.ThreadingHTTPServer):
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A reload or a closed tab drops the fetches still in flight: nothing to report.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def lan_address():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))   # no packet is sent: this only picks the outgoing interface
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.dir)
    server = Server((a.host, a.port), handler)
    port = server.server_address[1]
    shown = a.host if a.host not in ("0.0.0.0", "") else (lan_address() or "127.0.0.1")
    print(f"Tindlewick in the browser: http://{shown}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
