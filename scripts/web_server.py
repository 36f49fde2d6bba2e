#!/usr/bin/env python3
"""Serves the built web page on localhost and prints its address on the first line.

Each file goes out as a static host should send it: the precompressed .br or .gz beside it when
the browser accepts that encoding (Content-Encoding, Vary: Accept-Encoding), with an ETag and a
Last-Modified that a revalidation answers with 304, and Cache-Control: no-cache, because the
site's three files keep their names from one build to the next and must change together.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

# The encodings the build writes beside each file, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Python knows .wasm only from 3.11 on; browsers compile streamed WebAssembly only when it
    # comes as application/wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".html": "text/html; charset=utf-8"}

    def log_message(self, format, *args):
        pass

    def accepted(self):
        """The content codings the request accepts: those listed with a quality above zero, and
        with "*" every other one; names and parameters in any case (RFC 9110, 12.5.3)."""
        listed = {}
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, *parameters = (piece.strip().lower() for piece in part.split(";"))
            if not name:
                continue
            quality = 1.0
            for parameter in parameters:
                key, _, value = parameter.partition("=")
                if key.strip() == "q":
                    try:
                        quality = float(value.strip())
                    except ValueError:
                        quality = 0.0  # a quality that cannot be read accepts nothing
            listed[name] = quality
        accepted = {name for name, quality in listed.items() if quality > 0}
        if "*" in accepted:
            accepted |= {name for name, _ in ENCODINGS if name not in listed}
        return accepted

    def variant(self, path):
        """The file to send for `path` and its encoding: a precompressed one no older than it
        (to the second: brotli keeps the time of its input only that far)."""
        accepted = self.accepted()
        for encoding, suffix in ENCODINGS:
            candidate = path + suffix
            if (encoding in accepted and os.path.isfile(candidate)
                    and int(os.path.getmtime(candidate)) >= int(os.path.getmtime(path))):
                return candidate, encoding
        return path, None

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".gz", ".br")):
            self.send_error(404, "File not found")
            return None
        sent, encoding = self.variant(path)
        stat = os.stat(sent)
        etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}{"-" + encoding if encoding else ""}"'
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        if self.not_modified(etag, stat.st_mtime):
            self.send_response(304)
            self.send_validators(etag, modified)
            self.end_headers()
            return None
        body = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_validators(etag, modified)
        self.end_headers()
        return body

    def not_modified(self, etag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            return etag in (tag.strip() for tag in match.split(",")) or match.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since is not None:
            # A date that cannot be read or held (a year past datetime's range) is ignored, as
            # the standard says of an invalid one.
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError, IndexError):
                return False
        return False

    def send_validators(self, etag, modified):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    parser.add_argument("directory")
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.directory)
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
