#!/usr/bin/env python3
"""The documentation's links: every relative link of README.md, CONTRIBUTING.md and docs/*.md
names a file of the repository, and a #fragment a heading of that file (as GitHub makes its
anchors); and every page under docs/ is reached from the README or another page.

usage: links_test.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path

LINK = re.compile(r"\]\(([^)\s]+)\)")


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, spaces as dashes."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower().replace("`", ""))
    return text.replace(" ", "-")


def anchors(page):
    return {anchor(line.lstrip("#")) for line in page.read_text(encoding="utf-8").splitlines()
            if re.match(r"#{1,6} ", line)}


def main():
    source = Path(sys.argv[1]).resolve()
    pages = [source / "README.md", source / "CONTRIBUTING.md", *sorted((source / "docs").glob("*.md"))]
    problems, reached = [], set()
    for page in pages:
        text = re.sub(r"```.*?```", "", page.read_text(encoding="utf-8"), flags=re.S)
        for target in LINK.findall(text):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, fragment = target.partition("#")
            file = (page.parent / path).resolve() if path else page
            name = page.relative_to(source)
            if not file.exists():
                problems.append(f"{name}: {target} names no file")
                continue
            reached.add(file)
            if fragment and file.suffix == ".md" and fragment not in anchors(file):
                problems.append(f"{name}: {target} names no heading of {file.name}")
    for page in pages[2:]:
        if page not in reached:
            problems.append(f"{page.relative_to(source)} is linked from no page")
    if problems:
        print("FAIL: " + "\n      ".join(problems), file=sys.stderr)
        sys.exit(1)
    print(f"PASS: the links of {len(pages)} pages")


main()
