#!/usr/bin/env python3
"""A program's manual page and its docs page against the option table its --help reads: the
same options with the same value names, in the page's OPTIONS and SYNOPSIS and in the docs
page's option table; and the page has FILES and SEE ALSO. So an option added to the table and
not to the pages, or left in a page after it went, fails here.

usage: manual_page_options_test.py PROGRAM MANUAL_PAGE DOCS_PAGE
"""

import re
import subprocess
import sys
from pathlib import Path

OPTION = re.compile(r"(--[a-z][a-z0-9-]*)(?:[ =]([A-Z][A-Z0-9_]*))?")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def help_options(program):
    """--name: value name ('' for none), from the option lines of --help."""
    shown = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options = {}
    for line in shown.splitlines():
        match = re.match(r"  (--[a-z][a-z0-9-]*)(?: ([A-Z][A-Z0-9_]*))?  ", line)
        if match:
            options[match[1]] = match[2] or ""
    if not options:
        fail(f"{program} --help lists no options:\n{shown}")
    return options


def sections(roff):
    """The page's sections by name, each its lines with roff's escaped dashes plain."""
    found, name = {}, None
    for line in roff.replace("\\-", "-").splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def page_options(lines):
    """--name: value name, from the tags (.TP, then .B or .BI) of an OPTIONS section."""
    options = {}
    for previous, line in zip(lines, lines[1:]):
        if previous.startswith(".TP") and re.match(r"\.BI? ", line):
            match = re.match(r'\.BI? (--[a-z][a-z0-9-]*)(?: " ([A-Z][A-Z0-9_]*)")?$', line)
            if not match:
                fail(f"an option tag the test cannot read: {line}")
            options[match[1]] = match[2] or ""
    return options


def docs_options(markdown):
    """--name: value name, from the first column of the docs page's option table."""
    options = {}
    for line in markdown.splitlines():
        if line.startswith("| `--"):
            first = line.split("|")[1]
            for code in re.findall(r"`([^`]*)`", first):
                match = OPTION.fullmatch(code)
                if match:
                    options[match[1]] = match[2] or ""
    return options


def main():
    program, manual, docs = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    table = help_options(program)
    page = sections(manual.read_text(encoding="utf-8"))
    for needed in ("SYNOPSIS", "OPTIONS", "FILES", "SEE ALSO"):
        if needed not in page:
            fail(f"{manual.name} has no {needed} section")
    problems = []
    for where, options in ((f"{manual.name} OPTIONS", page_options(page["OPTIONS"])),
                           (f"{docs.name}'s option table", docs_options(docs.read_text(encoding="utf-8")))):
        for name in sorted(table.keys() - options.keys()):
            problems.append(f"{where} lacks {name}")
        for name in sorted(options.keys() - table.keys()):
            problems.append(f"{where} has {name}, which --help does not")
        for name in sorted(table.keys() & options.keys()):
            if table[name] != options[name]:
                problems.append(f"{where} gives {name} {options[name] or '(no value)'}, "
                                f"--help {table[name] or '(no value)'}")
    synopsis = " ".join(page["SYNOPSIS"])
    for name in sorted(table):
        if not re.search(re.escape(name) + r"(?![a-z0-9-])", synopsis):
            problems.append(f"{manual.name} SYNOPSIS lacks {name}")
    if problems:
        fail("; ".join(problems))
    print(f"PASS: {len(table)} options of {Path(program).name} in --help, {manual.name} and "
          f"{docs.name}: {', '.join(sorted(table))}")


main()
