#!/usr/bin/env python3
"""Gives every member of an ar archive (a .deb) the mode dpkg-deb gives its own, 0644.

CPack writes each member's mode as the file it packed had it, which is the builder's umask;
dpkg-deb writes 0644 whatever the umask. The headers are fixed-width text, so the mode is
rewritten in place and nothing else in the archive moves.

usage: ar_member_modes.py ARCHIVE...
"""
import sys

MAGIC = b"!<arch>\n"
HEADER_SIZE = 60
MODE_AT, MODE_SIZE = 40, 8
SIZE_AT, SIZE_SIZE = 48, 10
MEMBER_MODE = b"100644".ljust(MODE_SIZE)


def FixModes(path):
    with open(path, "r+b") as archive:
        data = bytearray(archive.read())
        if not data.startswith(MAGIC):
            sys.exit(f"ar_member_modes.py: {path} is not an ar archive")
        at = len(MAGIC)
        while at < len(data):
            if len(data) - at < HEADER_SIZE or data[at + 58 : at + 60] != b"`\n":
                sys.exit(f"ar_member_modes.py: {path}: a member header is damaged at {at}")
            data[at + MODE_AT : at + MODE_AT + MODE_SIZE] = MEMBER_MODE
            size = int(data[at + SIZE_AT : at + SIZE_AT + SIZE_SIZE])
            # Members start on even offsets.
            at += HEADER_SIZE + size + (size & 1)
        archive.seek(0)
        archive.write(data)


for path in sys.argv[1:]:
    FixModes(path)
