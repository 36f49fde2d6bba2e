#!/usr/bin/env python3
"""Writes each program's form of the product: facts.txt, the version and the texts in po/.

usage: generate_product.py --version 1.0.0.1 --source product/ --output DIR

DIR receives
  product/product.h     C++: namespace product, facts, the built-in language's texts and the
                        English source texts (the Linux program's gettext keys)
  product/product_rc.h  plain macros for the resource compiler (UTF-8 strings and numbers), in
                        the built-in language
  product/languages/LANGUAGE/product_rc.h
                        the same for every language, English among them, with the language's
                        Windows identity: what each satellite resource library is built from
  product/product.js    the web page's facts and the texts of every language
  po/LANGUAGE.po        every catalog with {version} and {year} filled in, for msgfmt
  product.cmake         CMake variables for the files configured from templates

A catalog that lacks a text of the template, has one the template does not, changes an English
source text, drops a placeholder or a mnemonic, gives two items of one menu the same mnemonic or
does not say which language it is, for gettext and for Windows, is refused, and nothing is
written.
"""

import argparse
import datetime
import email.utils
import json
import re
import sys
import textwrap
import typing
from pathlib import Path



class Fact(typing.NamedTuple):
    """A fact of the product: its type, its form and where it goes. A fact that goes where a
    row says needs nothing else of the generator; one that is composed (the picture's size, a
    date written as Debian writes it) is also named in the code that composes it."""
    kind: type = str  # str, or int for a whole number
    form: tuple = None  # (pattern, what it must be) the value must match
    cpp: str = None  # its constant in product/product.h
    rc: str = None  # its macro in product/product_rc.h
    web: str = None  # its key in product/product.js
    cmake: str = None  # its variable in product.cmake
    cpp_type: str = None  # a number's type in C++, when not int


# Every fact of the product, in product.h's order; facts.txt gives each a value, once.
FACTS = {
    "name": Fact(cpp="NAME", rc="QUORVEL_NAME", web="name", cmake="QUORVEL_NAME"),
    "vendor": Fact(cpp="VENDOR", rc="QUORVEL_VENDOR", cmake="QUORVEL_VENDOR"),
    "app_id": Fact(cpp="APP_ID", cmake="QUORVEL_APP_ID"),
    "copyright_year": Fact(int, cpp="COPYRIGHT_YEAR", cmake="QUORVEL_COPYRIGHT_YEAR"),
    "picture_width": Fact(int, rc="QUORVEL_PICTURE_WIDTH", cmake="QUORVEL_PICTURE_WIDTH"),
    "picture_height": Fact(int, rc="QUORVEL_PICTURE_HEIGHT", cmake="QUORVEL_PICTURE_HEIGHT"),
    "frame_period_ms": Fact(int, cpp="FRAME_PERIOD_MS", web="framePeriodMs",
                            cmake="QUORVEL_FRAME_PERIOD_MS", cpp_type="unsigned"),
    "still_frame": Fact(int, cpp="STILL_FRAME", web="stillFrame"),
    "help_uri": Fact(cpp="HELP_URI", cmake="QUORVEL_HELP_URI"),
    "built_in_language": Fact(cpp="LANGUAGE", cmake="QUORVEL_BUILT_IN_LANGUAGE"),
    "text_domain": Fact(form=(re.compile(r"[a-z][a-z0-9-]*"), "a lower-case file name"),
                        cpp="TEXT_DOMAIN", cmake="QUORVEL_TEXT_DOMAIN"),
    "release_date": Fact(form=(re.compile(r"\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])"),
                               "a date YYYY-MM-DD"), cmake="QUORVEL_RELEASE_DATE"),
    "maintainer": Fact(form=(re.compile(r"[^<>@]+ <[^<>@\s]+@[^<>@\s]+\.[a-z]+>"),
                             "a name and <address>"), cmake="QUORVEL_MAINTAINER"),
}
# What product.h says about a fact, above its constant.
CPP_NOTES = {
    "frame_period_ms": "// One frame every FRAME_PERIOD_MS milliseconds.",
    "still_frame": "// The frame an animation that starts still shows (reduced motion).",
    "text_domain": "// The gettext domain of the Linux program's catalogs: "
                   "share/locale/*/LC_MESSAGES/DOMAIN.mo.",
}
PLACEHOLDER = re.compile(r"\{([a-z_]+)\}")
MNEMONIC = re.compile(r"&(.)")
# A catalog's file name: a gettext language, with a territory where it matters (pt_BR).
LANGUAGE_CODE = re.compile(r"[a-z]{2,3}(_[A-Z]{2})?")
# The header that names a language as Windows does: its LANGID and the three-letter abbreviation
# GetLocaleInfo gives it (LOCALE_SABBREVLANGNAME), which names its satellite library.
WINDOWS_LANGUAGE = re.compile(r"0x([0-9A-Fa-f]{4}) ([A-Z]{3})")
# The template's own language.
SOURCE_LANGUAGE = "en"
# The items of one menu, which need mnemonics of their own: the GTK program's menu holds the
# About item, the full-screen item and one of the two pause items.
MENUS = (("menu.about", "menu.fullscreen", "menu.pause"),
         ("menu.about", "menu.fullscreen", "menu.play"))


class ProductError(Exception):
    pass


def read_facts(path):
    facts = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, equals, value = (part.strip() for part in line.partition("="))
        if not equals or name not in FACTS or name in facts:
            raise ProductError(f"{path}:{number}: not a fact of the product: {line}")
        fact = FACTS[name]
        if fact.kind is int:
            if not value.isdigit():
                raise ProductError(f"{path}:{number}: {name} must be a whole number")
            value = int(value)
        if fact.form and not fact.form[0].fullmatch(value):
            raise ProductError(f"{path}:{number}: {name} must be {fact.form[1]}")
        facts[name] = value
    missing = FACTS.keys() - facts.keys()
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


def mnemonic_of(text):
    found = MNEMONIC.search(text.replace("&&", ""))
    return found.group(1).casefold() if found else None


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
        if (source.count("\n"), source.endswith("\n")) != (msgstr.count("\n"),
                                                           msgstr.endswith("\n")):
            problems.append(f"{context}: line breaks differ from {source!r}")
        if sorted(PLACEHOLDER.findall(msgstr)) != sorted(PLACEHOLDER.findall(source)):
            problems.append(f"{context}: placeholders differ from {source!r}")
        if (mnemonic_of(source) is None) != (mnemonic_of(msgstr) is None):
            problems.append(f"{context}: mnemonic differs from {source!r}")
    for menu in MENUS:
        keys = {}
        for context in menu:
            if context in entries and context in template:
                keys.setdefault(mnemonic_of(entries[context][1]), []).append(context)
        for key, items in sorted(keys.items(), key=lambda item: str(item[0])):
            if key is not None and len(items) > 1:
                problems.append(f"{' and '.join(items)} share the mnemonic {key!r}")
    if problems:
        raise ProductError(f"{path} ({language}): " + "; ".join(sorted(problems)))


class Language:
    """One language of the product: its codes and its texts, placeholders filled in."""

    def __init__(self, code, langid, abbreviation, texts, header=""):
        self.code = code  # gettext's: de, pt_BR
        self.tag = code.replace("_", "-")  # the web's (BCP 47): de, pt-BR
        self.langid = langid  # Windows': 0x0407
        self.abbreviation = abbreviation  # Windows' satellite suffix: DEU
        self.texts = texts
        self.header = header  # the catalog's own header entry, for the catalogs msgfmt reads


def windows_language(path, header):
    value = header_field(header, "X-Windows-Language")
    found = WINDOWS_LANGUAGE.fullmatch(value or "")
    if not found:
        raise ProductError(f"{path}: X-Windows-Language must be a LANGID and three letters, "
                           "as 0x0407 DEU")
    return int(found.group(1), 16), found.group(2)


def languages_of(source_dir, facts, version):
    """The template's language first, then every catalog by its code; the built-in one must be
    among them."""
    po_dir = source_dir / "po"
    template_path = po_dir / "quorvel.pot"
    template, template_header = read_catalog(template_path)
    values = {"version": ".".join(version.split(".")[:2]), "year": str(facts["copyright_year"]),
              "period": str(facts["frame_period_ms"])}

    def filled(entries, field):
        return {context: PLACEHOLDER.sub(lambda m: values[m.group(1)], entries[context][field])
                for context in sorted(template)}

    languages = [Language(SOURCE_LANGUAGE, *windows_language(template_path, template_header),
                          filled(template, 0))]
    for path in sorted(po_dir.glob("*.po")):
        code = path.stem
        if not LANGUAGE_CODE.fullmatch(code) or code == SOURCE_LANGUAGE:
            raise ProductError(f"{path}: not a catalog name: LANGUAGE.po, as de.po or pt_BR.po, "
                               f"and not {SOURCE_LANGUAGE}, the template's own")
        entries, header = read_catalog(path)
        if header_field(header, "Language") != code:
            raise ProductError(f"{path}: its Language header is not {code}")
        check_catalog(code, path, template, entries)
        languages.append(Language(code, *windows_language(path, header), filled(entries, 1),
                                  header))
    for field in ("langid", "abbreviation"):
        seen = {}
        for language in languages:
            other = seen.setdefault(getattr(language, field), language.code)
            if other != language.code:
                raise ProductError(f"{other} and {language.code} have the same Windows {field}")
    if not any(language.code == facts["built_in_language"] for language in languages[1:]):
        raise ProductError(f"no catalog for the built-in language {facts['built_in_language']}: "
                           f"{po_dir / (facts['built_in_language'] + '.po')}")
    return template, languages


def built_in(facts, languages):
    return next(language for language in languages if language.code == facts["built_in_language"])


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


def cpp_header(facts, version, texts, source_texts):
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
        f"inline constexpr char VERSION[] = {cpp_string(version)};",
        f"inline constexpr int VERSION_PARTS[] = {{{', '.join(str(int(p)) for p in parts)}}};",
    ]
    for name, fact in FACTS.items():
        if fact.cpp:
            if name in CPP_NOTES:
                lines.append(CPP_NOTES[name])
            value = facts[name]
            lines.append(f"inline constexpr char {fact.cpp}[] = {cpp_string(value)};"
                         if fact.kind is str else
                         f"inline constexpr {fact.cpp_type or 'int'} {fact.cpp} = {value};")
    lines += [
        "// The picture every program animates by default.",
        "inline constexpr glow::Size PICTURE_SIZE{"
        f"{facts['picture_width']}, {facts['picture_height']}}};",
        "",
        "// The texts of the built-in language, named after their identifiers in product/po.",
        "namespace text {",
    ]
    lines += [f"inline constexpr char {symbol(c)}[] = {cpp_string(t)};" for c, t in texts.items()]
    lines += ["}  // namespace text", "", "namespace wide_text {"]
    lines += [f"inline constexpr wchar_t {symbol(c)}[] = {cpp_string(t, 'L')};"
              for c, t in texts.items()]
    lines += ["}  // namespace wide_text", "",
              "// A text by its identifier (the catalogs' msgctxt) and its English source (their",
              "// msgid): the key a translation is looked up by, and what shows without one.",
              "struct SourceText {",
              "  const char* identifier;",
              "  const char* source;",
              "};",
              "",
              "namespace source_text {"]
    lines += [f"inline constexpr SourceText {symbol(c)}{{{cpp_string(c)}, {cpp_string(t)}}};"
              for c, t in source_texts.items()]
    lines += ["// Every text, in the identifiers' order.",
              "inline constexpr SourceText ALL[] = {"]
    lines += [f"    {symbol(c)}," for c in source_texts]
    lines += ["};", "}  // namespace source_text", "", "}  // namespace product", ""]
    return "\n".join(lines)


def rc_header(facts, version, language):
    parts = [str(int(p)) for p in version.split(".")]
    parts += ["0"] * (4 - len(parts))
    texts = language.texts
    lines = [
        f"// {GENERATED}",
        "// The product for the resource compiler: plain macros, strings in UTF-8 (the scripts set",
        f"// #pragma code_page(65001) before they include this file); texts in {language.code}.",
        "#pragma once",
        "",
        f"// The language: its LANGID, primary and sublanguage, and the suffix of its satellite.",
        f"#define QUORVEL_LANGID 0x{language.langid:04X}",
        f"#define QUORVEL_LANG_PRIMARY 0x{language.langid & 0x3FF:02X}",
        f"#define QUORVEL_LANG_SUB 0x{language.langid >> 10:02X}",
        f"#define QUORVEL_LANGUAGE_ABBREVIATION {rc_string(language.abbreviation)}",
        "// The version record's string block (language and UTF-16) and its translation entry.",
        f'#define QUORVEL_VERSION_BLOCK "{language.langid:04x}04b0"',
        f"#define QUORVEL_VERSION_TRANSLATION 0x{language.langid:X}, 1200",
        "",
        f"#define QUORVEL_VERSION_TEXT {rc_string(version)}",
        f"#define QUORVEL_VERSION_NUMBERS {', '.join(parts)}",
    ]
    lines += [f"#define {fact.rc} "
              f"{rc_string(facts[name]) if fact.kind is str else facts[name]}"
              for name, fact in FACTS.items() if fact.rc]
    lines.append("")
    # A text in lines is laid out for a terminal (a --help summary): no Windows program shows
    # one, and the resource compiler's strings take no line break.
    lines += [f"#define QUORVEL_TEXT_{symbol(c)} {rc_string(t)}" for c, t in texts.items()
              if "\n" not in t]
    lines.append("")
    return "\n".join(lines)


def web_script(facts, version, languages):
    product = {fact.web: facts[name] for name, fact in FACTS.items() if fact.web}
    product.update({
        "version": version,
        # The language the page falls back to, and the one its HTML is written in.
        "language": SOURCE_LANGUAGE,
        "pictureSize": {"width": facts["picture_width"], "height": facts["picture_height"]},
        # Every language's texts, by its BCP 47 tag (en, de, pt-BR, zh-CN).
        "languages": {language.tag: language.texts for language in languages},
    })
    body = json.dumps(product, ensure_ascii=False, indent=2)
    return (f"// {GENERATED}\n"
            "// The product for the page: its facts and the texts of every language.\n"
            f"const QuorvelProduct = Object.freeze({body});\n")


def po_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def filled_catalog(template, source, language):
    """A catalog for msgfmt: the English source and the translation, placeholders filled in
    both, so that a program looks up what it shows."""
    lines = [f"# {GENERATED}", 'msgid ""', 'msgstr ""']
    lines += [po_string(line + "\n") for line in language.header.splitlines()
              if not line.startswith("X-")]
    lines.append("")
    for context in sorted(template):
        lines += [f"msgctxt {po_string(context)}", f"msgid {po_string(source.texts[context])}",
                  f"msgstr {po_string(language.texts[context])}", ""]
    return "\n".join(lines)


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def metainfo_lines(languages, element, contexts, indent):
    """One element a text in English, each followed by its translations (xml:lang), as
    AppStream wants a description translated paragraph by paragraph."""
    lines = []
    for context in contexts:
        lines.append(f"{indent}<{element}>{xml_text(languages[0].texts[context])}</{element}>")
        lines += [f'{indent}<{element} xml:lang="{language.code}">'
                  f"{xml_text(language.texts[context])}</{element}>" for language in languages[1:]]
    return "\n".join(lines)


def desktop_value(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def cmake_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$") + '"'


def cmake_variables(facts, version, languages):
    source = languages[0]
    translations = languages[1:]
    texts = source.texts
    values = {fact.cmake: str(facts[name]) for name, fact in FACTS.items() if fact.cmake}
    values.update({
        "QUORVEL_VERSION": version,
        "QUORVEL_VERSION_SHORT": ".".join(version.split(".")[:2]),
        "QUORVEL_FRAME_PERIOD_US": str(facts["frame_period_ms"] * 1000),
        # As Debian's changelog writes a date (RFC 2822), at noon UTC.
        "QUORVEL_RELEASE_DATE_RFC2822": email.utils.format_datetime(
            datetime.datetime.fromisoformat(facts["release_date"] + "T12:00:00+00:00")),
        # The maintainer's address alone, for the metainfo's update contact.
        "QUORVEL_MAINTAINER_ADDRESS": email.utils.parseaddr(facts["maintainer"])[1],
        # Every language that has a catalog (gettext's codes), and every language a Windows
        # satellite is built for: these and English.
        "QUORVEL_LANGUAGES": ";".join(language.code for language in translations),
        "QUORVEL_SATELLITE_LANGUAGES": ";".join(language.code for language in languages),
        # The desktop file's and the metainfo's translated lines, one a language.
        "QUORVEL_DESKTOP_GENERIC_NAMES": "\n".join(
            f"GenericName[{language.code}]={desktop_value(language.texts['desktop.name'])}"
            for language in translations),
        "QUORVEL_DESKTOP_COMMENTS": "\n".join(
            f"Comment[{language.code}]={desktop_value(language.texts['desktop.comment'])}"
            for language in translations),
        "QUORVEL_METAINFO_SUMMARIES": "\n".join(
            f'  <summary xml:lang="{language.code}">'
            f"{xml_text(language.texts['desktop.comment'])}</summary>"
            for language in translations),
        # The software centre's name, description and release notes in every language.
        "QUORVEL_METAINFO_NAMES": "\n".join(
            f'  <name xml:lang="{language.code}">{xml_text(language.texts["app.name"])}</name>'
            for language in translations),
        "QUORVEL_METAINFO_DESCRIPTION": metainfo_lines(
            languages, "p", ["metainfo.window", "metainfo.colours", "metainfo.saver"], " " * 4),
        "QUORVEL_METAINFO_RELEASE_DESCRIPTION": metainfo_lines(
            languages, "p", ["metainfo.release"], " " * 8),
    })
    for language in languages:
        values[f"QUORVEL_WINDOWS_ABBREVIATION_{language.code}"] = language.abbreviation
        values[f"QUORVEL_WINDOWS_LANGID_{language.code}"] = f"0x{language.langid:04X}"
    # The English texts, for the manual pages and the page's HTML.
    for context, text in texts.items():
        values[f"QUORVEL_TEXT_{symbol(context)}"] = text
        # As a menu text reads on screen.
        values[f"QUORVEL_SHOWN_{symbol(context)}"] = shown_text(text)
        # In lines of at most 76 columns, as the Debian package's description wants a
        # paragraph (CPack indents each line by one).
        if "\n" not in text:
            values[f"QUORVEL_WRAPPED_{symbol(context)}"] = textwrap.fill(text, 76)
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
        template, languages = languages_of(args.source, facts, args.version)
        native = built_in(facts, languages)
        outputs = {
            "product/product.h": cpp_header(facts, args.version, native.texts,
                                            languages[0].texts),
            "product/product_rc.h": rc_header(facts, args.version, native),
            "product/product.js": web_script(facts, args.version, languages),
            "product.cmake": cmake_variables(facts, args.version, languages),
        }
        for language in languages:
            outputs[f"product/languages/{language.code}/product_rc.h"] = rc_header(
                facts, args.version, language)
            if language is not languages[0]:
                outputs[f"po/{language.code}.po"] = filled_catalog(template, languages[0],
                                                                  language)
    except (ProductError, OSError) as error:
        print(f"generate_product.py: {error}", file=sys.stderr)
        return 1
    for name, text in outputs.items():
        write_if_changed(args.output / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
