#!/usr/bin/env python3
"""The product generator: what it writes from the real sources, and the catalogs it refuses.

usage: generate_product_test.py SOURCE_DIR (the repository's product/ folder)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None


class ProductCopy(unittest.TestCase):
    """Runs the generator on a copy of product/, changed by each test, into a fresh folder."""

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quorvel-product-"))
        self.addCleanup(shutil.rmtree, self.work)
        self.source = self.work / "product"
        shutil.copytree(SOURCE, self.source)
        self.output = self.work / "out"

    def generate(self, version="1.0.0.1"):
        return subprocess.run(
            [sys.executable, str(self.source / "generate_product.py"), "--version", version,
             "--source", str(self.source), "--output", str(self.output)],
            capture_output=True, text=True, check=False)

    def edit(self, name, old, new):
        path = self.source / name
        text = path.read_text(encoding="utf-8")
        self.assertIn(old, text)
        path.write_text(text.replace(old, new, 1), encoding="utf-8")


class Generated(ProductCopy):
    """What the generator writes from the real sources, and what it refuses."""

    def test_writes_the_figures_and_texts_programs_show(self):
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        header = (self.output / "product/product.h").read_text(encoding="utf-8")
        self.assertIn("PICTURE_SIZE{768, 348}", header)
        self.assertIn("FRAME_PERIOD_MS = 100;", header)
        self.assertIn('VERSION[] = "1.0.0.1";', header)
        self.assertIn('ABOUT_VERSION[] = "Quorvel Version 1.0";', header)
        self.assertIn('ABOUT_NOTICE[] = L"版权所有 (C) 2026";', header)
        resources = (self.output / "product/product_rc.h").read_text(encoding="utf-8")
        self.assertIn("#define QUORVEL_VERSION_NUMBERS 1, 0, 0, 1\n", resources)
        # A text laid out in lines for a terminal is for the command line, not the resources.
        self.assertIn("USAGE_PROGRAM{", header)
        self.assertNotIn("USAGE_PROGRAM", resources)
        self.assertIn('#define QUORVEL_TEXT_MENU_ABOUT "关于 Quorvel(&A)..."\n', resources)
        # The Linux program's gettext keys are the English texts, filled in like the rest.
        self.assertIn('source_text {\n'
                      'inline constexpr SourceText ABOUT_NOTICE{"about.notice", "Copyright (C) 2026"};',
                      header)
        self.assertIn("#define QUORVEL_LANGID 0x0804\n", resources)
        self.assertIn('#define QUORVEL_VERSION_BLOCK "080404b0"\n', resources)

    def test_every_language_gets_its_satellite_catalog_and_page_texts(self):
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        catalogs = sorted(path.stem for path in (self.source / "po").glob("*.po"))
        self.assertIn("zh_CN", catalogs)
        self.assertGreaterEqual(len(catalogs), 7)
        for code in ["en"] + catalogs:
            with self.subTest(code):
                satellite = (self.output / f"product/languages/{code}/product_rc.h").read_text(
                    encoding="utf-8")
                self.assertRegex(satellite, r'#define QUORVEL_LANGUAGE_ABBREVIATION "[A-Z]{3}"\n')
                self.assertIn("#define QUORVEL_TEXT_MENU_ABOUT ", satellite)
        english = (self.output / "product/languages/en/product_rc.h").read_text(encoding="utf-8")
        self.assertIn('#define QUORVEL_TEXT_ABOUT_VERSION "Quorvel Version 1.0"\n', english)
        self.assertIn("#define QUORVEL_LANG_PRIMARY 0x09\n#define QUORVEL_LANG_SUB 0x01\n", english)
        german = (self.output / "po/de.po").read_text(encoding="utf-8")
        self.assertIn('msgctxt "about.version"\nmsgid "Quorvel Version 1.0"\n', german)
        self.assertFalse((self.output / "po/en.po").exists())
        # GNU gettext's own compiler takes every catalog without a warning.
        msgfmt = shutil.which("msgfmt")
        self.assertIsNotNone(msgfmt, "msgfmt (package gettext) is needed")
        if msgfmt:
            for code in catalogs:
                checked = subprocess.run(
                    [msgfmt, "--check", "-o", str(self.work / f"{code}.mo"),
                     str(self.output / f"po/{code}.po")], capture_output=True, text=True)
                self.assertEqual(checked.returncode, 0, checked.stderr)
                self.assertEqual(checked.stderr, "", code)
        page = (self.output / "product/product.js").read_text(encoding="utf-8")
        self.assertIn('"language": "en"', page)
        self.assertIn('"zh-CN": {', page)
        self.assertIn('"pt-BR": {', page)
        self.assertIn('"about.ok": "确定"', page)
        variables = (self.output / "product.cmake").read_text(encoding="utf-8")
        self.assertIn("GenericName[zh_CN]=光晕动画", variables)
        self.assertIn('<summary xml:lang=\\"zh_CN\\">观看随机圆盘的光晕扩散与消退</summary>',
                      variables)

    def test_a_three_part_version_fills_the_fourth_number_with_zero(self):
        result = self.generate("2.3.4")
        self.assertEqual(result.returncode, 0, result.stderr)
        resources = (self.output / "product/product_rc.h").read_text(encoding="utf-8")
        self.assertIn("#define QUORVEL_VERSION_NUMBERS 2, 3, 4, 0\n", resources)

    def test_an_unchanged_output_is_left_untouched(self):
        self.assertEqual(self.generate().returncode, 0)
        header = self.output / "product/product.h"
        before = header.stat().st_mtime_ns
        self.assertEqual(self.generate().returncode, 0)
        self.assertEqual(header.stat().st_mtime_ns, before)

    def test_refuses_unsound_sources_and_writes_nothing(self):
        cases = [
            ("a catalog lacks a text", "po/zh_CN.po",
             'msgctxt "about.ok"\nmsgid "OK"\nmsgstr "确定"\n\n', "", "lacks about.ok"),
            ("a catalog has a text the template does not", "po/zh_CN.po",
             'msgctxt "about.ok"', 'msgctxt "about.cancel"\nmsgid "Cancel"\nmsgstr "取消"\n\n'
             'msgctxt "about.ok"', "has about.cancel"),
            ("a catalog changes the English source", "po/zh_CN.po",
             'msgid "OK"', 'msgid "Okay"', "is not the template's"),
            ("a text is not translated", "po/zh_CN.po",
             'msgstr "确定"', 'msgstr ""', "about.ok: not translated"),
            ("a translation loses its mnemonic", "po/zh_CN.po",
             'msgstr "全屏(&F)"', 'msgstr "全屏"', "menu.fullscreen: mnemonic"),
            ("a translation loses a placeholder", "po/zh_CN.po",
             'msgstr "版权所有 (C) {year}"', 'msgstr "版权所有 (C) 2026"',
             "about.notice: placeholders"),
            ("a translation of a --help summary loses its line break", "po/de.po",
             "alle {period} ms wird das Bild um ein Pixel\\nin acht",
             "alle {period} ms wird das Bild um ein Pixel in acht", "usage.program: line breaks"),
            ("a text without an identifier", "po/zh_CN.po",
             'msgctxt "about.ok"\n', "", "needs a msgctxt"),
            ("a fact that is not a number", "facts.txt",
             "picture_width = 768", "picture_width = wide", "whole number"),
            ("a fact missing", "facts.txt", "frame_period_ms = 100\n", "", "frame_period_ms"),
            ("a release date that is not a day", "facts.txt",
             "release_date = 2026-12-15", "release_date = 15 December 2026", "YYYY-MM-DD"),
            ("two items of one menu share a mnemonic", "po/zh_CN.po",
             'msgstr "全屏(&F)"', 'msgstr "全屏(&A)"', "share the mnemonic 'a'"),
            ("the same mnemonic in another case", "po/de.po",
             'msgstr "&Vollbild"', 'msgstr "Vollb&ild"', "share the mnemonic 'i'"),
            ("a catalog that does not say its Windows language", "po/de.po",
             '"X-Windows-Language: 0x0407 DEU\\n"\n', "", "X-Windows-Language must be"),
            ("two catalogs with one Windows abbreviation", "po/de.po",
             "0x0407 DEU", "0x0407 CHS", "same Windows abbreviation"),
            ("a catalog named after no language", "po/de.po", "", "", "not a catalog name"),
            ("a catalog whose header names another language", "po/de.po",
             '"Language: de\\n"', '"Language: fr\\n"', "Language header is not de"),
            ("a maintainer without an address", "facts.txt",
             "maintainer = The Quorvel developers <developers@quorvel.org>",
             "maintainer = The Quorvel developers", "<address>"),
        ]
        for name, file, old, new, says in cases:
            with self.subTest(name):
                self.setUp()
                if name == "a catalog named after no language":
                    (self.source / file).rename(self.source / "po/German.po")
                else:
                    self.edit(file, old, new)
                result = self.generate()
                self.assertEqual(result.returncode, 1, name)
                self.assertIn(says, result.stderr)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
                self.assertFalse(self.output.exists(), name)

    def test_refuses_a_version_that_is_not_numbers(self):
        result = self.generate("1.0-beta")
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, re.escape("'1.0-beta'"))


class AddAFact(ProductCopy):
    """The recipe of CONTRIBUTING.md, followed in a copy of product/: one line in facts.txt and
    one row in the generator's table, which says the fact's type and the outputs it goes to."""

    LINE = "# Where a user asks for help.\nsupport_year = 2031\n"
    ROW = ('    "support_year": Fact(int, cpp="SUPPORT_YEAR", web="supportYear", '
           'cmake="QUORVEL_SUPPORT_YEAR"),\n')

    def add_row(self):
        self.edit("generate_product.py", "FACTS = {\n", "FACTS = {\n" + self.ROW)

    def test_a_new_fact_reaches_the_outputs_its_row_names(self):
        (self.source / "facts.txt").write_text(
            (self.source / "facts.txt").read_text(encoding="utf-8") + self.LINE, encoding="utf-8")
        self.add_row()
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        header = (self.output / "product/product.h").read_text(encoding="utf-8")
        self.assertIn("inline constexpr int SUPPORT_YEAR = 2031;\n", header)
        self.assertIn('"supportYear": 2031,',
                      (self.output / "product/product.js").read_text(encoding="utf-8"))
        self.assertIn('set(QUORVEL_SUPPORT_YEAR "2031")\n',
                      (self.output / "product.cmake").read_text(encoding="utf-8"))
        self.assertNotIn("SUPPORT_YEAR", (self.output / "product/product_rc.h").read_text(
            encoding="utf-8"))

    def test_a_fact_is_refused_without_its_row_its_line_or_its_type(self):
        cases = (
            ("a line without a row", self.LINE, False, "not a fact of the product: support_year"),
            ("a row without a line", "", True, "missing support_year"),
            ("a value of another type", "support_year = soon\n", True,
             "support_year must be a whole number"),
        )
        facts = (self.source / "facts.txt").read_text(encoding="utf-8")
        script = (self.source / "generate_product.py").read_text(encoding="utf-8")
        for name, line, row, message in cases:
            with self.subTest(name):
                (self.source / "facts.txt").write_text(facts + line, encoding="utf-8")
                (self.source / "generate_product.py").write_text(script, encoding="utf-8")
                if row:
                    self.add_row()
                result = self.generate()
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(self.output.exists())


class AddALanguage(ProductCopy):
    """The recipe of docs/translating.md, followed in a copy of product/ for a language the
    product has no catalog for (tests/no_catalog_language.cmake): copy a catalog, name it as
    gettext names the language, set its two headers, build. The German texts stand in for the
    translation."""

    def test_a_scratch_catalog_is_accepted_and_built_for_every_program(self):
        code, langid, abbreviation = os.environ["QUORVEL_TEST_NO_CATALOG"].split("|")
        recipe = (SOURCE.parent / "docs/translating.md").read_text(encoding="utf-8")
        recipe = recipe[recipe.index("## Add a language"):]
        for step in ("Copy a catalog", "`Language:`", "`X-Windows-Language:`", "build"):
            self.assertIn(step, recipe)
        catalog = self.source / f"po/{code}.po"
        self.assertFalse(catalog.exists(), f"{code} has a catalog already")
        shutil.copy(self.source / "po/de.po", catalog)
        self.edit(f"po/{code}.po", '"Language: de\\n"', f'"Language: {code}\\n"')
        self.edit(f"po/{code}.po", '"X-Windows-Language: 0x0407 DEU\\n"',
                  f'"X-Windows-Language: {langid} {abbreviation}\\n"')

        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        # The Windows satellite's resources, named as Windows names the language.
        satellite = (self.output / f"product/languages/{code}/product_rc.h").read_text(
            encoding="utf-8")
        self.assertIn(f'#define QUORVEL_LANGUAGE_ABBREVIATION "{abbreviation}"\n', satellite)
        self.assertIn("#define QUORVEL_TEXT_MENU_ABOUT ", satellite)
        # The Linux program's catalog, which gettext's compiler takes without a word.
        msgfmt = shutil.which("msgfmt")
        self.assertIsNotNone(msgfmt, "msgfmt (package gettext) is needed")
        compiled = subprocess.run(
            [msgfmt, "--check", "-o", str(self.work / f"{code}.mo"),
             str(self.output / f"po/{code}.po")], capture_output=True, text=True)
        self.assertEqual((compiled.returncode, compiled.stderr), (0, ""))
        # The page's texts and the desktop file's and metainfo's translated lines.
        page = (self.output / "product/product.js").read_text(encoding="utf-8")
        self.assertIn(f'"{code}": {{', page)
        variables = (self.output / "product.cmake").read_text(encoding="utf-8")
        self.assertIn(f"GenericName[{code}]=", variables)
        self.assertIn(f'<summary xml:lang=\\"{code}\\">', variables)

    def test_the_scratch_catalog_is_refused_when_it_drops_a_text(self):
        code, langid, abbreviation = os.environ["QUORVEL_TEST_NO_CATALOG"].split("|")
        catalog = self.source / f"po/{code}.po"
        text = (self.source / "po/de.po").read_text(encoding="utf-8")
        text = text.replace('"Language: de\\n"', f'"Language: {code}\\n"')
        text = text.replace('"X-Windows-Language: 0x0407 DEU\\n"',
                            f'"X-Windows-Language: {langid} {abbreviation}\\n"')
        text = re.sub(r'\nmsgctxt "about\.ok"\nmsgid "[^"]*"\nmsgstr "[^"]*"\n', "\n", text)
        catalog.write_text(text, encoding="utf-8")
        result = self.generate()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(f"{code}.po", result.stderr)
        self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
