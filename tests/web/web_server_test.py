#!/usr/bin/env python3
"""The page's server (scripts/web_server.py) under raw HTTP requests: header values it must read
in any case or refuse to take, each answered with a whole response and the server still up."""
import gzip
import os
import socket
import subprocess
import sys
import tempfile
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts/web_server.py")
PAGE = b"<!doctype html><title>t</title>" + b"glow " * 200


def raw_request(port, headers):
    """Sends a GET of / with `headers` (raw lines) and returns the status and the headers."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        request += "".join(line + "\r\n" for line in headers) + "\r\n"
        connection.sendall(request.encode("latin-1"))
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    head, _, _ = answer.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1]) if lines and lines[0].startswith("HTTP/") else None
    fields = {}
    for line in lines[1:]:
        key, _, value = line.partition(":")
        fields[key.strip().lower()] = value.strip()
    return status, fields


class WebServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory()
        index = os.path.join(cls.site.name, "index.html")
        with open(index, "wb") as file:
            file.write(PAGE)
        with open(index + ".gz", "wb") as file:
            file.write(gzip.compress(PAGE))
        # Not real Brotli: only which file the server picks is looked at.
        with open(index + ".br", "wb") as file:
            file.write(b"br")
        cls.server = subprocess.Popen([sys.executable, SERVER, "--port", "0", cls.site.name],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        address = cls.server.stdout.readline().decode()
        cls.port = int(address.rsplit(":", 1)[1].strip("/\n"))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        _, errors = cls.server.communicate(timeout=10)
        cls.site.cleanup()
        cls.errors = errors.decode()

    def test_accept_encoding_is_read_in_any_case(self):
        cases = [
            ("br", "br"), ("BR", "br"), ("Br;Q=1", "br"), ("BR;Q=0", None), ("br;q=0", None),
            ("br; Q = 0.000", None), ("BR;Q=0, GZIP", "gzip"), ("br;q=0.5, gzip;q=0.9", "br"),
            ("br;q=x", None), ("*", "br"), ("*;q=0", None), ("*, br;q=0", "gzip"),
            ("identity", None), ("", None),
        ]
        for header, encoding in cases:
            with self.subTest(header=header):
                status, fields = raw_request(self.port, [f"Accept-Encoding: {header}"])
                self.assertEqual(status, 200)
                self.assertEqual(fields.get("content-encoding"), encoding)
                expected = {"br": 2, "gzip": len(gzip.compress(PAGE)), None: len(PAGE)}[encoding]
                self.assertEqual(int(fields["content-length"]), expected)

    def test_dates_that_cannot_be_read_or_held_are_ignored(self):
        for date in ["Sat, 01 Jan 99999 00:00:00 GMT", "Sat, 01 Jan 9999999999999 00:00:00 GMT",
                     "Mon, 32 Foo 2020 99:99:99 GMT", "yesterday", "", "Sun, 06 Nov 1994 08:49:37",
                     "Thu, 01 Jan 1970 00:00:00 GMT"]:
            with self.subTest(date=date):
                status, _ = raw_request(self.port, [f"If-Modified-Since: {date}"])
                self.assertEqual(status, 200)
        status, fields = raw_request(self.port, [])
        self.assertEqual(status, 200)
        status, _ = raw_request(self.port, [f"If-Modified-Since: {fields['last-modified']}"])
        self.assertEqual(status, 304)


if __name__ == "__main__":
    result = unittest.main(exit=False).result
    errors = getattr(WebServerTest, "errors", "")
    if "Traceback" in errors:
        print(errors, file=sys.stderr)
        sys.exit(1)
    sys.exit(0 if result.wasSuccessful() else 1)
