#!/usr/bin/env python3
"""Writes each program's form of the product: facts.txt, the version and the texts in po/.

usage: generate_product.py --version 1.0.0.1 --source product/ --output DIR

DIR receives
  product/product.h     C++: namespace product, facts and the built-in language's texts
  product/product_rc.h  plain macros for the resource compiler (UTF-8 strings and numbers)
  product/product.js    the web page's facts and texts
  product.cmake         CMake variables for the files configured from templates

A catalog that lacks a text of the template, has one the template does not, changes an English
source text, drops a placeholder or a mnemonic is refused, and nothing is written.
"""

import argparse
import datetime
import email.utils
import json
import re
import sys
from pathlib import Path

FACT_NAMES = {
    "name", "vendor", "app_id", "copyright_year", "picture_width", "picture_height",
    "frame_period_ms", "still_frame", "help_uri", "built_in_language", "release_date",
    "maintainer",
}
NUMBER_FACTS = {"copyright_year", "picture_width", "picture_height", "frame_period_ms",
                "still_frame"}
FACT_FORMS = {
    "release_date": (re.compile(r"\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])"), "a date YYYY-MM-DD"),
    "maintainer": (re.compile(r"[^<>@]+ <[^<>@\s]+@[^<>@\s]+\.[a-z]+>"), "a name and <address>"),
}
PLACEHOLDER = re.compile(r"\{([a-z_]+)\}")
MNEMONIC = re.compile(r"&(.)")


class ProductError(Exception):
    pass


def read_facts(path):
    facts = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, equals, value = (part.strip() for part in line.partition("="))
        if not equals or name not in FACT_NAMES or name in facts:
            raise ProductError(f"{path}:{number}: not a fact of the product: {line}")
        if name in NUMBER_FACTS:
            if not value.isdigit():
                raise ProductError(f"{path}:{number}: {name} must be a whole number")
            value = int(value)
        if name in FACT_FORMS and not FACT_FORMS[name][0].fullmatch(value):
            raise ProductError(f"{path}:{number}: {name} must be {FACT_FORMS[name][1]}")
        facts[name] = value
    missing = FACT_NAMES - facts.keys()
    if missing:
        raise ProductError(f"{path}: missing {', '.join(sorted(missing))}")
    return facts


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise ProductError(f"{where}: not a quoted string: {text}")
    escapes = {'"': '"', "\\": "\\", "n": "\n", "t": "\t"}
    out = []
    i = 1
    while i < len(text) - 1:
        c = text[i]
        if c == "\\":
            i += 1
            if i >= len(text) - 1 or text[i] not in escapes:
                raise ProductError(f"{where}: unknown escape in {text}")
            out.append(escapes[text[i]])
        elif c == '"':
            raise ProductError(f"{where}: stray quote in {text}")
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_catalog(path):
    """The entries of a PO or POT file: {context: (msgid, msgstr, flags)} and its header."""
    entries = {}
    header = None
    entry = {}
    field = None

    def finish(number):
        nonlocal entry, header, field
        if not entry:
            return
        if "msgid" not in entry or "msgstr" not in entry:
            raise ProductError(f"{path}:{number}: an entry without msgid or msgstr")
        context = entry.get("msgctxt")
        if context is None:
            if entry["msgid"] != "" or header is not None:
                raise ProductError(f"{path}:{number}: every text needs a msgctxt identifier")
            header = entry["msgstr"]
        else:
            if not re.fullmatch(r"[a-z]+(\.[a-z]+)*", context):
                raise ProductError(f"{path}:{number}: identifier {context!r} is not words.with.dots")
            if context in entries:
                raise ProductError(f"{path}:{number}: {context} twice")
            entries[context] = (entry["msgid"], entry["msgstr"], entry.get("flags", set()))
        entry = {}
        field = None

    lines = path.read_text(encoding="utf-8").splitlines()
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        where = f"{path}:{number}"
        if not line:
            finish(number)
        elif line.startswith("#,"):
            entry.setdefault("flags", set()).update(
                flag.strip() for flag in line[2:].split(",") if flag.strip())
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            if field is None:
                raise ProductError(f"{where}: a continuation without a field")
            entry[field] += unquote(line, where)
        else:
            keyword, _, rest = line.partition(" ")
            if keyword not in ("msgctxt", "msgid", "msgstr") or keyword in entry:
                raise ProductError(f"{where}: unexpected {keyword}")
            field = keyword
            entry[field] = unquote(rest.strip(), where)
    finish(len(lines) + 1)
    if header is None:
        raise ProductError(f"{path}: no header entry")
    return entries, header


def header_field(header, name):
    for line in header.splitlines():
        key, _, value = line.partition(":")
        if key.strip() == name:
            return value.strip()
    return None


def check_catalog(language, path, template, entries):
    """Every text of the template, nothing else, same sources, placeholders and mnemonics."""
    problems = []
    for context in template.keys() - entries.keys():
        problems.append(f"lacks {context}")
    for context in entries.keys() - template.keys():
        problems.append(f"has {context}, which the template does not")
    for context in sorted(template.keys() & entries.keys()):
        source, _, _ = template[context]
        msgid, msgstr, flags = entries[context]
        if msgid != source:
            problems.append(f"{context}: source text {msgid!r} is not the template's {source!r}")
        if msgstr == "" or "fuzzy" in flags:
            problems.append(f"{context}: not translated")
            continue
        if sorted(PLACEHOLDER.findall(msgstr)) != sorted(PLACEHOLDER.findall(source)):
            problems.append(f"{context}: placeholders differ from {source!r}")
        if bool(MNEMONIC.search(source.replace("&&", ""))) != bool(
                MNEMONIC.search(msgstr.replace("&&", ""))):
            problems.append(f"{context}: mnemonic differs from {source!r}")
    if problems:
        raise ProductError(f"{path} ({language}): " + "; ".join(sorted(problems)))


def texts_of(source_dir, facts, version):
    po_dir = source_dir / "po"
    template, _ = read_catalog(po_dir / "quorvel.pot")
    language = facts["built_in_language"]
    path = po_dir / f"{language}.po"
    if not path.is_file():
        raise ProductError(f"no catalog for the built-in language {language}: {path}")
    entries, header = read_catalog(path)
    if header_field(header, "Language") != language:
        raise ProductError(f"{path}: its Language header is not {language}")
    check_catalog(language, path, template, entries)
    for other in sorted(po_dir.glob("*.po")):
        if other != path:
            check_catalog(other.stem, other, template, read_catalog(other)[0])
    values = {"version": ".".join(version.split(".")[:2]), "year": str(facts["copyright_year"])}
    texts = {}
    for context in sorted(template):
        texts[context] = PLACEHOLDER.sub(lambda m: values[m.group(1)], entries[context][1])
    return texts


def symbol(context):
    return context.replace(".", "_").upper()


def cpp_string(text, prefix=""):
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif ord(c) < 0x20:
            out.append(f"\\x{ord(c):02x}")
        else:
            out.append(c)
    return prefix + '"' + "".join(out) + '"'


def rc_string(text):
    if any(ord(c) < 0x20 for c in text):
        raise ProductError(f"the resource compiler's strings take no control characters: {text!r}")
    return '"' + text.replace('"', '""') + '"'


def shown_text(text):
    """A menu text as it reads on screen, without the marker: "&A" -> "A", "&&" -> "&"."""
    return re.sub(r"&(.)", r"\1", text)


GENERATED = "Generated by product/generate_product.py from product/: do not edit."


def cpp_header(facts, version, texts):
    parts = version.split(".")
    lines = [
        f"// {GENERATED}",
        "// What the product is, for every program: its facts, and the texts of the language built",
        "// into it (UTF-8; the wide forms are UTF-16 for Windows).",
        "#pragma once",
        "",
        '#include "glow/geometry.h"',
        "",
        "namespace product {",
        "",
        f"inline constexpr char NAME[] = {cpp_string(facts['name'])};",
        f"inline constexpr char VENDOR[] = {cpp_string(facts['vendor'])};",
        f"inline constexpr char APP_ID[] = {cpp_string(facts['app_id'])};",
        f"inline constexpr char VERSION[] = {cpp_string(version)};",
        f"inline constexpr int VERSION_PARTS[] = {{{', '.join(str(int(p)) for p in parts)}}};",
        f"inline constexpr int COPYRIGHT_YEAR = {facts['copyright_year']};",
        "// The picture every program animates by default.",
        "inline constexpr glow::Size PICTURE_SIZE{"
        f"{facts['picture_width']}, {facts['picture_height']}}};",
        "// One frame every FRAME_PERIOD_MS milliseconds.",
        f"inline constexpr unsigned FRAME_PERIOD_MS = {facts['frame_period_ms']};",
        "// The frame an animation that starts still shows (reduced motion).",
        f"inline constexpr int STILL_FRAME = {facts['still_frame']};",
        f"inline constexpr char HELP_URI[] = {cpp_string(facts['help_uri'])};",
        f"inline constexpr char LANGUAGE[] = {cpp_string(facts['built_in_language'])};",
        "",
        "// The texts, named after their identifiers in product/po.",
        "namespace text {",
    ]
    lines += [f"inline constexpr char {symbol(c)}[] = {cpp_string(t)};" for c, t in texts.items()]
    lines += ["}  // namespace text", "", "namespace wide_text {"]
    lines += [f"inline constexpr wchar_t {symbol(c)}[] = {cpp_string(t, 'L')};"
              for c, t in texts.items()]
    lines += ["}  // namespace wide_text", "", "}  // namespace product", ""]
    return "\n".join(lines)


def rc_header(facts, version, texts):
    parts = [str(int(p)) for p in version.split(".")]
    parts += ["0"] * (4 - len(parts))
    lines = [
        f"// {GENERATED}",
        "// The product for the resource compiler: plain macros, strings in UTF-8 (the scripts set",
        "// #pragma code_page(65001) before they include this file).",
        "#pragma once",
        "",
        f"#define QUORVEL_NAME {rc_string(facts['name'])}",
        f"#define QUORVEL_VENDOR {rc_string(facts['vendor'])}",
        f"#define QUORVEL_VERSION_TEXT {rc_string(version)}",
        f"#define QUORVEL_VERSION_NUMBERS {', '.join(parts)}",
        f"#define QUORVEL_PICTURE_WIDTH {facts['picture_width']}",
        f"#define QUORVEL_PICTURE_HEIGHT {facts['picture_height']}",
        "",
    ]
    lines += [f"#define QUORVEL_TEXT_{symbol(c)} {rc_string(t)}" for c, t in texts.items()]
    lines.append("")
    return "\n".join(lines)


def web_script(facts, version, texts):
    product = {
        "name": facts["name"],
        "version": version,
        "language": facts["built_in_language"].replace("_", "-"),
        "pictureSize": {"width": facts["picture_width"], "height": facts["picture_height"]},
        "framePeriodMs": facts["frame_period_ms"],
        "stillFrame": facts["still_frame"],
        "texts": texts,
    }
    body = json.dumps(product, ensure_ascii=False, indent=2)
    return (f"// {GENERATED}\n"
            "// The product for the page: its facts and the texts of its language.\n"
            f"const QuorvelProduct = Object.freeze({body});\n")


def cmake_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$") + '"'


def cmake_variables(facts, version, texts):
    values = {
        "QUORVEL_NAME": facts["name"],
        "QUORVEL_VENDOR": facts["vendor"],
        "QUORVEL_APP_ID": facts["app_id"],
        "QUORVEL_VERSION": version,
        "QUORVEL_VERSION_SHORT": ".".join(version.split(".")[:2]),
        "QUORVEL_COPYRIGHT_YEAR": str(facts["copyright_year"]),
        "QUORVEL_PICTURE_WIDTH": str(facts["picture_width"]),
        "QUORVEL_PICTURE_HEIGHT": str(facts["picture_height"]),
        "QUORVEL_FRAME_PERIOD_MS": str(facts["frame_period_ms"]),
        "QUORVEL_FRAME_PERIOD_US": str(facts["frame_period_ms"] * 1000),
        "QUORVEL_HELP_URI": facts["help_uri"],
        "QUORVEL_RELEASE_DATE": facts["release_date"],
        # As Debian's changelog writes a date (RFC 2822), at noon UTC.
        "QUORVEL_RELEASE_DATE_RFC2822": email.utils.format_datetime(
            datetime.datetime.fromisoformat(facts["release_date"] + "T12:00:00+00:00")),
        "QUORVEL_MAINTAINER": facts["maintainer"],
    }
    for context, text in texts.items():
        values[f"QUORVEL_TEXT_{symbol(context)}"] = text
        # As a menu text reads on screen, for the manual pages.
        values[f"QUORVEL_SHOWN_{symbol(context)}"] = shown_text(text)
    lines = [f"# {GENERATED}"]
    lines += [f"set({name} {cmake_string(value)})" for name, value in values.items()]
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    """Leaves a file that already says the same untouched, so nothing rebuilds for nothing."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.is_file() and path.read_text(encoding="utf-8") == text:
        return
    path.write_text(text, encoding="utf-8", newline="\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--output", required=True, type=Path)
    args = parser.parse_args()
    try:
        if not re.fullmatch(r"\d+(\.\d+){1,3}", args.version):
            raise ProductError(f"version {args.version!r} is not two to four numbers")
        facts = read_facts(args.source / "facts.txt")
        texts = texts_of(args.source, facts, args.version)
        outputs = {
            "product/product.h": cpp_header(facts, args.version, texts),
            "product/product_rc.h": rc_header(facts, args.version, texts),
            "product/product.js": web_script(facts, args.version, texts),
            "product.cmake": cmake_variables(facts, args.version, texts),
        }
    except (ProductError, OSError) as error:
        print(f"generate_product.py: {error}", file=sys.stderr)
        return 1
    for name, text in outputs.items():
        write_if_changed(args.output / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
