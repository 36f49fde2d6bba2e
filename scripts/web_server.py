#!/usr/bin/env python3
"""Serves the built web page on localhost and prints its address on the first line."""
import argparse
import functools
import http.server
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # Python knows .wasm only from 3.11 on; browsers compile streamed WebAssembly only when it
    # comes as application/wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    parser.add_argument("directory")
    args = parser.parse_args()
    handler = functools.partial(QuietHandler, directory=args.directory)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"web: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
