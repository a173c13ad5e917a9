#!/usr/bin/env python3
"""The text files under scripts/data/texts/ are read strictly: a malformed row stops the generator
with its file and line, and the escapes and markers come out as the texts they stand for."""

import os
import runpy
import tempfile
import types
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
generator = types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, "scripts", "make-stand-in-assets.py"),
                                                   run_name="make_stand_in_assets"))

COLUMNS = "# key\ten\tru\tjp\tpt\tde\tes\tfr\n"


def row(key, *texts):
    return "\t".join((key,) + texts) + "\n"


SEVEN = ("a", "b", "c", "d", "e", "f", "g")
# A small valid data folder: file name -> contents.
VALID = {
    "languages.tsv": COLUMNS + row("language_name", *SEVEN),
    "main/10-first.tsv": (COLUMNS + "# a comment\n"
                          + row("greeting", "Hello", "Привет", "", "=en", "Hallo", "Hola", "Salut")
                          + row("tab", "\\sa\\tb\\nc\\\\n\\s", *SEVEN[1:])),
    "main/20-second.tsv": COLUMNS + row("welcome", "@greeting") + row("hi", "@greeting", *[""] * 6),
    "hearing/10-only.tsv": COLUMNS + row("greeting", "@greeting"),
}


def folder_with(files):
    scratch = tempfile.TemporaryDirectory()
    for name, text in files.items():
        path = os.path.join(scratch.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return scratch


class TextTablesTest(unittest.TestCase):
    def test_markers_escapes_and_references_give_the_texts(self):
        with folder_with(VALID) as folder:
            tables = generator.read_texts(folder)
        main = dict(tables["main"])
        self.assertEqual(main["greeting"], ["Hello", "Привет", None, "Hello", "Hallo", "Hola", "Salut"])
        self.assertEqual(main["tab"][0], " a\tb\nc\\n ")
        self.assertEqual(main["welcome"], main["greeting"])
        self.assertEqual(main["hi"], main["greeting"])
        self.assertEqual(dict(tables["hearing"])["greeting"], main["greeting"])
        self.assertEqual([key for key, _ in tables["main"]], ["greeting", "tab", "welcome", "hi"])   # file order
        self.assertNotIn("greeting", generator.language_table(tables["main"], 2))

    def test_malformed_data_stops_with_the_file_and_line(self):
        cases = [
            # (file, contents, expected part of the message)
            ("main/30-bad.tsv", COLUMNS + row("short", *SEVEN[:6]), "30-bad.tsv:2: 7 cells"),
            ("main/30-bad.tsv", COLUMNS + row("short", "@greeting", ""), "30-bad.tsv:2: 3 cells"),
            ("main/30-bad.tsv", COLUMNS + row("long", *SEVEN, "h"), "30-bad.tsv:2: 9 cells"),
            ("main/30-bad.tsv", COLUMNS + row("tab", "@greeting"), "30-bad.tsv:2: tab is already in this table"),
            ("protips/10-tips.tsv", COLUMNS + row("greeting", *SEVEN), "greeting already has its texts"),
            ("main/30-bad.tsv", COLUMNS + row("other", "@nothing"), "@nothing names no row with texts"),
            ("main/30-bad.tsv", COLUMNS + row("other", "@welcome"), "@welcome names no row with texts"),
            ("main/30-bad.tsv", COLUMNS + row("other", "a\\x", *SEVEN[1:]), "30-bad.tsv:2: unknown escape \\x"),
            ("main/30-bad.tsv", COLUMNS + row("other", "a ", *SEVEN[1:]), "30-bad.tsv:2: 'a ': write a space"),
            ("main/30-bad.tsv", COLUMNS + row("other", "a", " b", *SEVEN[2:]), "' b': write a space"),
            ("main/30-bad.tsv", COLUMNS + row("other", "=en", *SEVEN[1:]), "=en stands in the English column"),
            ("main/30-bad.tsv", COLUMNS + row("other", "", "=en", *SEVEN[2:]), "=en without an English text"),
            ("main/30-bad.tsv", COLUMNS + row("other", *[""] * 7), "other has no text"),
            ("main/30-bad.tsv", COLUMNS + row("bad key", *SEVEN), "'bad key' is not a key"),
            ("main/30-bad.tsv", row("first", *SEVEN), "30-bad.tsv:1: the first line must be the column line"),
            # a Japanese label quoted with a space between it and the Japanese beside it
            ("main/30-bad.tsv", COLUMNS + row("label", "Settings", "b", "オーディオ設定", *SEVEN[3:])
             + row("other", "in {caps:label}", "b", "{caps:label} で選びます", *SEVEN[3:]),
             "30-bad.tsv:3: jp: a space between {caps:label} and the Japanese beside it"),
            ("main/30-bad.tsv", COLUMNS + row("label", "Settings", "b", "設定", *SEVEN[3:])
             + row("other", "open {text:label}", "b", "開く {text:label}", *SEVEN[3:]),
             "30-bad.tsv:3: jp: a space between {text:label} and the Japanese beside it"),
        ]
        for name, text, message in cases:
            with self.subTest(message), folder_with(dict(VALID, **{name: text})) as folder:
                with self.assertRaises(generator.TextDataError) as caught:
                    generator.read_texts(folder)
                self.assertIn(message, str(caught.exception))

    def test_a_japanese_label_sits_in_its_sentence_without_a_gap_and_a_latin_one_keeps_its_spaces(self):
        files = dict(VALID, **{"main/30-labels.tsv": COLUMNS
                               + row("label", "Settings", "b", "オーディオ設定", *SEVEN[3:])
                               + row("brand", "Corvane", *SEVEN[1:])
                               + row("other", "in {caps:label}", "b", "{caps:label}で {text:brand} を選びます",
                                     *SEVEN[3:])})
        with folder_with(files) as folder:
            texts = dict(generator.read_texts(folder)["main"])["other"]
        self.assertEqual(texts[2].replace(generator.LINE_BREAK_HINT, ""), "オーディオ設定で c を選びます")

    def test_tables_the_generator_does_not_write_stop_it(self):
        with folder_with(dict(VALID, **{"mian/10-typo.tsv": COLUMNS + row("x", *SEVEN)})) as folder:
            tables = generator.read_texts(folder)
        with self.assertRaisesRegex(generator.TextDataError, "mian/ is no table.*protips/ is missing"):
            generator.check_tables(tables, ["", "main", "hearing", "protips"])

    def test_output_tables_refuse_rows_they_cannot_hold(self):
        tables = {"": [("language_name", list(SEVEN))], "main": [("_comment", list(SEVEN))],
                  "hearing": [], "tutorial": [], "protips": []}
        with self.assertRaisesRegex(generator.TextDataError, "main: _comment is one of the table's own entries"):
            generator.locale_tables(tables)
        with self.assertRaisesRegex(generator.TextDataError, "every language needs a text"):
            generator.inc_table("locale-strings", [("label", ["A", None, "C", "D", "E", "F", "G"])])
        self.assertIn('TESSALY_TEXT_TABLE(label,\n    "say \\"hi\\"\\n",',
                      generator.inc_table("locale-strings", [("label", ['say "hi"\n'] * 7)]))

    def test_japanese_breaks_leave_no_kana_alone_and_split_no_word(self):
        hint = generator.LINE_BREAK_HINT
        cases = [
            # (text, the places a line may break, "|")
            ("チェックしなくても進めます。", "チェック|し|な|く|て|も|進めます。"),  # no lone kana, no split word
            ("AIプリセットアシスタントが準備しました", "AIプリセットアシスタント|が|準|備|しました"),
            ("押してから「続ける」で進めてください", "押|し|て|か|ら|「続ける」|で|進|め|て|ください"),
            # a compound longer than a line breaks, three characters in from either end at least, and
            # a line may break after a full-width colon before a figure
            ("オーディオインターフェース：50〜70%から", "オーディ|オ|イ|ン|ター|フェース：|50〜70%から"),
            ("一行目の文章です。\n二行目の文章です。", "一|行|目|の|文章です。\n二|行|目|の|文章です。"),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(generator.japanese_line_breaks(text).replace(hint, "|"), expected)
        self.assertEqual(generator.japanese_line_breaks("短いラベルです"), "短いラベルです")  # a label stays whole

    def test_every_text_writes_its_languages_forms(self):
        # French apostrophes typographic, a no-break space before the percent sign where the
        # language sets one, and German that addresses the listener as "Sie" only.
        import re
        languages = ["en", "ru", "jp", "pt", "de", "es", "fr"]
        spaced = {"ru", "de", "es", "fr"}
        du = re.compile(r"\b(du|dich|dir|dein\w*|Du|Dich|Dir|Dein\w*)\b")
        faults = []
        for table, rows in generator.read_texts().items():
            for key, texts in rows:
                for language, text in zip(languages, texts):
                    if text is None:
                        continue
                    if language == "fr" and "'" in text:
                        faults.append("%s fr: a straight apostrophe: %s" % (key, text[:60]))
                    if language in spaced and re.search(r"\d[ ]?%", text):
                        faults.append("%s %s: no no-break space before %%: %s" % (key, language, text[:60]))
                    # A command or a file name between backquotes (the manual's code) is no address.
                    if language == "de" and du.search(re.sub(r"`[^`]*`", "", text)):
                        faults.append("%s de: \"%s\" among texts that say \"Sie\"" % (key, du.search(text).group(1)))
        self.assertEqual(faults, [])


class ManualPageTest(unittest.TestCase):
    """The manual's page: sections with sub-headings, lists, steps and code, written as text."""

    def page(self, text, heading="Start & go"):
        rows = [("manual_title", ["Manual"] * 7), ("manual_1_heading", [heading] * 7), ("manual_1_text", [text] * 7)]
        return dict(generator.manual_pages(rows))

    def test_blocks_become_their_elements(self):
        page = self.page("Intro <b>\n## Devices\n* one\n* two `~/.vst3`\n# first\n# second\nLast")["en"]
        body = page[page.index("<h1>"):page.index("</main>")]
        self.assertEqual(body.split(), """<h1>Manual</h1>
            <h2 id="section-1">Start &amp; go</h2> <p>Intro &lt;b&gt;</p> <h3>Devices</h3>
            <ul> <li>one</li> <li>two <code>~/.vst3</code></li> </ul>
            <ol> <li>first</li> <li>second</li> </ol> <p>Last</p>""".split())
        # The contents link to each section, outside the searched text.
        self.assertIn('<nav class="docs-nav">', page)
        self.assertIn('<li><a href="#section-1">Start &amp; go</a></li>', page[:page.index("docs-content")])
        self.assertIn("</head>", page)

    def test_japanese_carries_no_line_break_hints_and_breaks_only_between_phrases(self):
        # The browser would break between any two characters ("痛 / み"): the page lets it break only
        # where a hint of the texts parts two phrases, and keeps the rest of each phrase together.
        hint = generator.LINE_BREAK_HINT
        cases = [
            # (the text with its hints, "|", the paragraph on the page)
            ("普段|お使いの|ヘッドホン", "<p>普段お使いの\u200bヘッドホン</p>"),
            ("耳|鳴|り、|痛|み、|め|ま|い|に|気|づ|い|た|ら", "<p>耳鳴り、\u200b痛み、\u200bめまいに\u200b気づいたら</p>"),
            ("「続ける」|で|進|め|て|ください", "<p>「続ける」で\u200b進めてください</p>"),
        ]
        for text, paragraph in cases:
            with self.subTest(text=text):
                rows = [("manual_title", ["Manual"] * 7), ("manual_1_heading", ["見出し"] * 7),
                        ("manual_1_text", [text.replace("|", hint)] * 7)]
                page = dict(generator.manual_pages(rows))["jp"]
                self.assertIn(paragraph, page)
                self.assertNotIn(generator.LINE_BREAK_HINT, page)
                self.assertIn("word-break: keep-all", page)

    def test_the_manual_names_only_labels_the_programs_texts_of_its_language_have(self):
        tables = {"": [("language_name", list(SEVEN))], "main": [
            ("audition_play", ["PLAY", "ПУСК", "再生", "TOCAR", "ABSPIELEN", "REPRODUCIR", "LIRE"]),
            ("standalone_options", ["Options", "Параметры", "オプション", "Opções", "Optionen", "Opciones", "Options"]),
            ("resume_setup_ready", ["Ready to continue!"] * 7)]}
        cases = [
            # (the text of every language, the languages whose manual names a label they lack)
            ("press PLAY to hear it", ["ru", "jp", "pt", "de", "es", "fr"]),    # a label in capitals
            ("press {caps:audition_play} to hear it", []),                   # the label by its key
            ("(or Options > {text:standalone_options})", ["ru", "jp", "pt", "de", "es"]),  # a menu step
            ("it says \"Ready to go!\"", generator.LANGS),                     # a quote the program never says
            ("it says \u201cReady to continue!\u201d and `PLAY` in code", []),
            ("plays WAV, FLAC and MP3 through ALSA; see \u00ab{text:resume_setup_ready}\u00bb", []),
        ]
        for text, languages in cases:
            with self.subTest(text):
                faults = generator.manual_label_faults([("manual_1_text", [text] * 7)], tables)
                self.assertEqual([f.split(":")[0] for f in faults], ["manual_1_text %s" % l for l in languages])
        with self.assertRaisesRegex(generator.TextDataError, "manual_1_text ru: capitals 'PLAY'"):
            generator.check_manual_labels([("manual_1_text", ["press PLAY"] * 7)], tables, used={"audition_play"})
        # A label is quoted by the key a view shows it under; the manual's own headings may be named.
        self.assertEqual(generator.manual_reference_faults(
            [("manual_2_text", ["{text:audition_play}, {text:manual_1_heading}, {caps:nowhere_key}"] * 7)],
            {"audition_play"}), ["manual_2_text: {nowhere_key} is no text a view shows"])

    def test_the_tree_s_manuals_name_only_the_programs_own_labels(self):
        rows = generator.read_manual_rows()
        self.assertEqual(generator.manual_label_faults(rows, generator.read_texts()), [])
        self.assertEqual(generator.manual_reference_faults(rows, generator.product_string_literals()), [])

    def test_malformed_sections_stop_the_generator(self):
        for text, message in [("a\n\nb", "an empty line"), ("a `b", "an unpaired `")]:
            with self.subTest(message), self.assertRaisesRegex(generator.TextDataError, message):
                self.page(text)
        with self.assertRaisesRegex(generator.TextDataError, "every language needs every text"):
            dict(generator.manual_pages([("manual_title", ["M"] * 6 + [None])]))


if __name__ == "__main__":
    unittest.main()
