#!/usr/bin/env python3
"""A program's manual page and its docs page against the option table its --help reads: the
same options with the same value names, in the page's OPTIONS and SYNOPSIS and in the docs
page's option table, and where --help gives an option's range ("1 to 999999"), no other range
in either page; and the page has FILES and SEE ALSO. So an option added to the table and not to
the pages, left in a page after it went, or given a new range in its row alone, fails here.

usage: manual_page_options_test.py PROGRAM MANUAL_PAGE DOCS_PAGE
"""

import re
import subprocess
import sys
from pathlib import Path

# A docs page may write the value with the extension it wants: `--animation FILE.webp`.
OPTION = re.compile(r"(--[a-z][a-z0-9-]*)(?:[ =]([A-Z][A-Za-z0-9_]*)(?:\.[a-z0-9]+)?)?")
RANGE = re.compile(r"(?<![\d.])\d+(?:\.\d+)? to \d+(?:\.\d+)?(?![\d.])")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def help_options(program):
    """--name: value name ('' for none), and --name: its line, from the option lines of
    --help."""
    shown = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options, lines = {}, {}
    for line in shown.splitlines():
        match = re.match(r"  (--[a-z][a-z0-9-]*)(?: ([A-Z][A-Za-z0-9_]*))?  ", line)
        if match:
            options[match[1]] = match[2] or ""
            lines[match[1]] = line
    if not options:
        fail(f"{program} --help lists no options:\n{shown}")
    return options, lines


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
    """--name: value name, from the tags (.TP, then .B or .BI) of an OPTIONS section, and
    --name: the paragraph under its tag."""
    options, texts, name = {}, {}, None
    for previous, line in zip([""] + lines, lines):
        if previous.startswith(".TP") and re.match(r"\.BI? ", line):
            match = re.match(r'\.BI? (--[a-z][a-z0-9-]*)(?: " ([A-Z][A-Za-z0-9_]*)")?$', line)
            if not match:
                fail(f"an option tag the test cannot read: {line}")
            name = match[1]
            options[name], texts[name] = match[2] or "", ""
        elif name and not line.startswith(".TP"):
            texts[name] += " " + line
    return options, texts


def docs_options(markdown):
    """--name: value name, from the first column of the docs page's option table (the first
    table whose rows start with an option; a later one, of figures, is not it), and --name: the
    rest of its row."""
    options, texts = {}, {}
    for line in markdown.splitlines():
        if options and not line.startswith("|"):
            break
        if line.startswith("| `--"):
            first, rest = line.split("|")[1], "|".join(line.split("|")[2:])
            for code in re.findall(r"`([^`]*)`", first):
                match = OPTION.fullmatch(code)
                if match:
                    options[match[1]] = match[2] or ""
                    texts[match[1]] = rest
    return options, texts


def main():
    program, manual, docs = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    table, help_lines = help_options(program)
    page = sections(manual.read_text(encoding="utf-8"))
    for needed in ("SYNOPSIS", "OPTIONS", "FILES", "SEE ALSO"):
        if needed not in page:
            fail(f"{manual.name} has no {needed} section")
    problems = []
    for where, (options, texts) in (
            (f"{manual.name} OPTIONS", page_options(page["OPTIONS"])),
            (f"{docs.name}'s option table", docs_options(docs.read_text(encoding="utf-8")))):
        for name in sorted(table.keys() & options.keys()):
            shown = set(RANGE.findall(help_lines[name]))
            for written in sorted(set(RANGE.findall(texts[name])) - shown if shown else ()):
                problems.append(f"{where} gives {name} the range {written}, --help "
                                f"{' and '.join(sorted(shown))}")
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
