#!/usr/bin/env python3
"""Writes the stand-in resources that the build embeds (resources/).

The product's own pictures, sounds and data tables are not part of this tree. This script writes
small files with the same resource names, formats and image sizes, so that every lookup by name
works and every reader can be exercised. The seven-language texts of the locale tables are read
from scripts/data/texts/. Run it again after changing it or the texts; its output is committed.

    python3 scripts/make-stand-in-assets.py [--out resources] [--inc-out common] [--check]

--check writes into a temporary folder instead and lists every file that differs from the committed
one (the source-tree test SourceTree.ResourcesAreTheGeneratorsOutput runs it).
"""

import argparse
import filecmp
import io
import json
import math
import os
import random
import re
import struct
import sys
import tempfile
import wave
import zlib

LANGS = ["en", "ru", "jp", "pt", "de", "es", "fr"]
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
TEXTS = os.path.join(ROOT, "scripts", "data", "texts")

# ---------------------------------------------------------------------------------------------
# Text tables
# ---------------------------------------------------------------------------------------------

# The texts are read from scripts/data/texts/ (resources/README.md tells how to edit them). Each
# folder there is one output table; its files are read in name order, their rows in file order,
# and that order is the order of the keys in the output. A file's first line names the columns;
# lines starting with "#" are comments. A row is a key and one text for each language, or a key
# and "@other_key" alone (the texts of that key's row, which may sit in another table). In a cell,
# "\t", "\n" and "\\" stand for a tab, a line break and a backslash, and "\s" for a space, which
# a text must use where it starts or ends in one (editors trim spaces at line ends); an empty cell
# leaves the key out of that language's table, and "=en" writes the English text there.
COLUMNS = "# key\t" + "\t".join(LANGS)
SAME_AS_ENGLISH = "=en"
ESCAPES = {"\\": "\\", "t": "\t", "n": "\n", "s": " "}
KEY = re.compile(r"[A-Za-z0-9_]+\Z")


class TextDataError(Exception):
    pass


def unescape(cell, where):
    if cell.startswith(" ") or cell.endswith(" "):
        raise TextDataError("%s: %r: write a space at the start or end of a text as \\s" % (where, cell))

    def one(match):
        if match.group(1) not in ESCAPES:
            raise TextDataError("%s: unknown escape \\%s (write \\t, \\n, \\s or \\\\)" % (where, match.group(1)))
        return ESCAPES[match.group(1)]
    return re.sub(r"\\(.?)", one, cell, flags=re.S)


# Japanese is written without spaces, and the program's text layout breaks lines only at spaces: the
# Japanese texts longer than a label get a hair space (U+200A, drawn without width) wherever a line
# may break, that is between two Japanese characters unless the second may not begin a line
# (closing brackets and punctuation, small kana, the long-vowel mark) or the first may not end one
# (opening brackets). A label of up to 12 characters stays whole, as the layout keeps it on one line.
# No break is offered where it would leave a kana or a closing mark alone on a line either: none
# inside a katakana word (a longer compound only well inside it), none inside a quoted name (「...」
# of up to 12 characters), and none before the last few characters of a paragraph, so that its last
# line never holds one or two characters.
LINE_BREAK_HINT = "\u200a"
NO_LINE_START = set("、。，．・：；？！ー―‐〜～…‥）〕］｝〉》」』】〙〗〟’”ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々〻ゝゞヽヾ％")
NO_LINE_END = set("（〔［｛〈《「『【〘〖〝‘“")
QUOTE_PAIRS = {"「": "」", "『": "』"}
# After these marks a line may break before a figure or a Latin word too ("：|50〜70%").
BREAK_AFTER = set("、。：；！？")
LONGEST_UNBROKEN_QUOTE = 12
LAST_LINE_CHARACTERS = 4
LONGEST_UNBROKEN_KATAKANA = 12


def is_japanese(ch):
    code = ord(ch)
    return (0x3000 <= code <= 0x30FF or 0x3400 <= code <= 0x4DBF or 0x4E00 <= code <= 0x9FFF
            or 0xF900 <= code <= 0xFAFF or 0xFF01 <= code <= 0xFF60)


def is_katakana(ch):
    code = ord(ch)
    return 0x30A1 <= code <= 0x30FA or 0x30FC <= code <= 0x30FF or 0xFF66 <= code <= 0xFF9F


def inside_short_katakana_word(text, i):
    """Whether a break before position i would split a katakana word of up to
    LONGEST_UNBROKEN_KATAKANA characters, or leave fewer than three characters of a longer one on
    either side (a compound longer than a line still breaks, well inside it)."""
    if not (is_katakana(text[i - 1]) and is_katakana(text[i])):
        return False
    start = i - 1
    while start > 0 and is_katakana(text[start - 1]):
        start -= 1
    end = i
    while end + 1 < len(text) and is_katakana(text[end + 1]):
        end += 1
    length = end - start + 1
    return length <= LONGEST_UNBROKEN_KATAKANA or i - start < 3 or end - i + 1 < 3


def unbroken_quotes(text):
    """The positions inside a short quoted name, where no line may break."""
    inside = set()
    for i, ch in enumerate(text):
        if ch in QUOTE_PAIRS:
            end = text.find(QUOTE_PAIRS[ch], i + 1)
            if end > i and end - i - 1 <= LONGEST_UNBROKEN_QUOTE:
                inside.update(range(i + 1, end + 1))
    return inside


def near_paragraph_end(text, i):
    """Whether fewer than LAST_LINE_CHARACTERS characters (not counting closing marks) follow
    position i before the paragraph ends."""
    count = 0
    for ch in text[i:]:
        if ch == "\n":
            break
        if ch not in NO_LINE_START and not ch.isspace():
            count += 1
            if count >= LAST_LINE_CHARACTERS:
                return False
    return True


def japanese_line_breaks(text):
    if len(text) <= 12:
        return text
    quoted = unbroken_quotes(text)
    out = []
    for i, ch in enumerate(text):
        if i > 0:
            before = text[i - 1]
            after_mark = before in BREAK_AFTER and not ch.isspace() and ch not in NO_LINE_START
            if ((after_mark or (is_japanese(before) and is_japanese(ch))) and ch not in NO_LINE_START
                    and before not in NO_LINE_END
                    and not before.isspace() and not ch.isspace() and not inside_short_katakana_word(text, i)
                    and i not in quoted and not near_paragraph_end(text, i)):
                out.append(LINE_BREAK_HINT)
        out.append(ch)
    return "".join(out)


# French sets a space before its high punctuation (":", ";", "!", "?") and inside its guillemets. That
# space must never break a line, or a lone ":" wraps onto a line of its own: the French texts get a
# no-break space there (U+00A0 before ":" and inside guillemets, the narrow U+202F before ";", "!"
# and "?"), wherever the file has a plain one.
FRENCH_NO_BREAK = [(re.compile(r" (?=[:\u00bb])"), "\u00a0"), (re.compile(r"(?<=\u00ab) "), "\u00a0"),
                   (re.compile(r" (?=[;!?])"), "\u202f")]


def french_no_break_spaces(text):
    for pattern, space in FRENCH_NO_BREAK:
        text = pattern.sub(space, text)
    return text


def read_text_file(path, name):
    """The rows of one data file: (where, key, texts or None, referenced key or None)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines[0] != COLUMNS:
        raise TextDataError("%s:1: the first line must be the column line %r" % (name, COLUMNS))
    rows = []
    for number, line in enumerate(lines[1:], 2):
        if not line or line.startswith("#"):
            continue
        where = "%s:%d" % (name, number)
        cells = line.split("\t")
        if not KEY.match(cells[0]):
            raise TextDataError("%s: %r is not a key (letters, digits and underscores)" % (where, cells[0]))
        if len(cells) not in (2, 1 + len(LANGS)):
            raise TextDataError("%s: %d cells: expected a key and %d texts (or a key and @other_key)"
                                % (where, len(cells), len(LANGS)))
        if cells[1].startswith("@") and not any(cells[2:]):
            if not KEY.match(cells[1][1:]):
                raise TextDataError("%s: %r does not name a key" % (where, cells[1]))
            rows.append((where, cells[0], None, cells[1][1:]))
            continue
        if len(cells) != 1 + len(LANGS):
            raise TextDataError("%s: %d cells: expected a key and %d texts (or a key and @other_key)"
                                % (where, len(cells), len(LANGS)))
        texts = [None if cell == "" else unescape(cell, where) for cell in cells[1:]]
        if texts[0] == SAME_AS_ENGLISH:
            raise TextDataError("%s: %s stands in the English column" % (where, SAME_AS_ENGLISH))
        if all(text is None for text in texts):
            raise TextDataError("%s: %s has no text" % (where, cells[0]))
        for i, text in enumerate(texts):
            if text == SAME_AS_ENGLISH:
                if texts[0] is None:
                    raise TextDataError("%s: %s without an English text" % (where, SAME_AS_ENGLISH))
                texts[i] = texts[0]
            elif text is not None and LINE_BREAK_HINT in text:
                raise TextDataError("%s: the texts hold no hair spaces (U+200A); the generator adds them" % where)
        rows.append((where, cells[0], texts, None))
    return rows


# A text may show the text of another key in the same language, as a button's own words quoted in an
# instruction: {text:other_key} as it is written, {caps:other_key} in capitals (as a view that
# writes it in capitals shows it).
REFERENCE = re.compile(r"\{(text|caps):([A-Za-z0-9_]+)\}")


def finish_texts(defined):
    """Puts the line-break hints into the Japanese texts and the no-break spaces into the French ones,
    then the texts of the keys named by
    {text:...} and {caps:...} into the texts that name them (a quoted button keeps its words
    together). defined: {key: (where, texts)}."""
    japanese, french = LANGS.index("jp"), LANGS.index("fr")

    def finished(i, text):
        if text is None:
            return None
        if i == japanese:
            return japanese_line_breaks(text)
        if i == french:
            return french_no_break_spaces(text)
        return text

    hinted = {key: [finished(i, t) for i, t in enumerate(texts)] for key, (where, texts) in defined.items()}

    def referenced(where, match, i, text):
        kind, key = match.group(1), match.group(2)
        if key not in defined:
            raise TextDataError("%s: {%s:%s} names no row with texts" % (where, kind, key))
        quoted = hinted[key][i]
        if quoted is None or REFERENCE.search(quoted):
            raise TextDataError("%s: {%s:%s} names a text that is missing or names another" % (where, kind, key))
        # Japanese sets no space between its own words: a label quoted in Japanese that a space
        # parts from the Japanese beside it reads with a gap ("オーディオ設定 で").
        if i == japanese:
            shown = plain(quoted)
            before, after = plain(text[:match.start()]), plain(text[match.end():])
            if ((shown and is_japanese(shown[0]) and before.endswith(" ") and before.rstrip(" ")[-1:]
                 and is_japanese(before.rstrip(" ")[-1]))
                    or (shown and is_japanese(shown[-1]) and after.startswith(" ") and after.lstrip(" ")[:1]
                        and is_japanese(after.lstrip(" ")[0]))):
                raise TextDataError("%s: jp: a space between {%s:%s} and the Japanese beside it" % (where, kind, key))
        return quoted.upper() if kind == "caps" else quoted

    for key, (where, texts) in defined.items():
        texts[:] = [None if t is None else REFERENCE.sub(lambda m: referenced(where, m, i, t), t)
                    for i, t in enumerate(hinted[key])]


def read_texts(folder=TEXTS):
    """Every table of the data folder: {table: [(key, texts)]}, texts one per language, None where
    a language leaves the key out. The files directly in the folder form the table ""."""
    files = []
    for table in [""] + sorted(e for e in os.listdir(folder) if os.path.isdir(os.path.join(folder, e))):
        path = os.path.join(folder, table)
        for name in sorted(n for n in os.listdir(path) if n.endswith(".tsv")):
            files.append((table, os.path.join(path, name), os.path.relpath(os.path.join(path, name), ROOT)))
    defined, rows = {}, []
    for table, path, name in files:
        for where, key, texts, target in read_text_file(path, name):
            if texts is not None:
                if key in defined:
                    raise TextDataError("%s: %s already has its texts at %s; refer to them with @%s"
                                        % (where, key, defined[key][0], key))
                defined[key] = (where, texts)
            rows.append((table, where, key, texts, target))
    finish_texts(defined)
    tables = {}
    for table, where, key, texts, target in rows:
        if target is not None:
            if target not in defined:
                raise TextDataError("%s: @%s names no row with texts" % (where, target))
            texts = defined[target][1]
        keys = tables.setdefault(table, {})
        if key in keys:
            raise TextDataError("%s: %s is already in this table (%s)" % (where, key, keys[key][0]))
        keys[key] = (where, texts)
    return {table: [(key, texts) for key, (_, texts) in keys.items()] for table, keys in tables.items()}


def check_tables(texts, outputs):
    """Every folder of the data must be a table the generator writes, and every such table must be
    there."""
    unknown = sorted(set(texts) - set(outputs))
    missing = sorted(set(outputs) - set(texts))
    if unknown or missing:
        raise TextDataError("scripts/data/texts: %s" % "; ".join(
            ["%s/ is no table this generator writes" % t for t in unknown]
            + ["%s/ is missing" % (t or "the language names file") for t in missing]))


def language_table(rows, index):
    return {key: texts[index] for key, texts in rows if texts[index] is not None}


# The locale tables: table name -> (file name, the table's own entries ahead of its texts).
LOCALE_TABLES = {
    "main": ("%s.json", lambda code, name: {"_comment": "User-interface texts, %s" % name, "_version": "1"}),
    "hearing": ("ty_%sui.json", lambda code, name: {
        "_metadata": {"language": code, "type": "ui", "version": "1", "description": "Hearing-test texts, %s" % name},
        "comment_section_common": "Common buttons and dialogs"}),
    "tutorial": ("%stutorial.json", lambda code, name: {"_comment": "Walkthrough narration, %s" % name,
                                                        "_version": "1"}),
    "protips": ("%sprotips.json", lambda code, name: {"_comment": "Pro tips, %s" % name, "_version": "1"}),
}


def locale_tables(texts):
    names = dict(texts[""])["language_name"]
    tables = {}
    for table, (pattern, own) in LOCALE_TABLES.items():
        for i, code in enumerate(LANGS):
            entries = own(code, names[i])
            clash = [key for key, _ in texts[table] if key in entries]
            if clash:
                raise TextDataError("%s: %s is one of the table's own entries" % (table, clash[0]))
            entries.update(language_table(texts[table], i))
            tables[pattern % code] = entries
    return tables


# The text tables compiled into the program: table name -> the file written into common/.
INC_TABLES = {"locale-strings": "LocaleStringsTable.inc", "tooltip-strings": "TooltipStringsTable.inc"}
INC_HEADER = """// Generated by scripts/make-stand-in-assets.py from scripts/data/texts/%s/.
// Do not edit by hand. One row per table: name, then the texts in the order
// en, ru, jp, pt, de, es, fr.
"""


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def inc_table(table, rows):
    out = [INC_HEADER % table]
    for key, texts in rows:
        if None in texts:
            raise TextDataError("%s: every language needs a text in the compiled tables (%s)" % (key, table))
        out.append("TESSALY_TEXT_TABLE(%s,\n    %s)\n" % (key, ",\n    ".join(c_string(t) for t in texts)))
    return "".join(out)


PROTIPS_INDEX = {
    "_comment": "Pro tips shown in the Tips tab of the inbox. The order of \"tips\" is the order of the tab. "
                "Each tip's texts live in the pro-tips table of every language.",
    "_how_to_add": "Add an entry to \"tips\" and the keys protip_<id>_title, protip_<id>_body and, with an "
                   "action_panel, protip_<id>_action to all seven language tables. No code change is needed. "
                   "A new id shows as unread for every user.",
    "_fields": "id: lowercase letters, digits and underscores; it is stored in the user's read list and must "
               "never change once shipped. products: the products that show the tip (\"OnyrOne\", \"Tessaly\"); "
               "leave out for all. devices: where it shows: \"desktop\" (the standalone application), \"plugin\" "
               "(inside a host), \"mobile\"; leave out for all. action_panel (optional): adds a button that opens "
               "one of \"panel.learn\", \"panel.settings\", \"panel.presets\", \"panel.hearingProfiles\", "
               "\"panel.aiAssistant\", \"panel.hearingTest\". note: for the people who edit this file.",
    "_version": "1.0.0",
    "tips": [
        {"id": "streaming_normalization",
         "note": "Volume normalization in streaming apps works against the drive and limiter settings",
         "products": ["OnyrOne"], "devices": ["desktop", "plugin"]},
        {"id": "learn_walkthroughs", "note": "Points to the guided walkthroughs under LEARN",
         "products": ["OnyrOne"], "devices": ["desktop", "plugin", "mobile"], "action_panel": "panel.learn"},
    ],
}

# ---------------------------------------------------------------------------------------------
# Data tables
# ---------------------------------------------------------------------------------------------

ASCENDING = [125, 250, 500, 750, 1000, 1400, 2000, 2500, 3000, 3525, 3800, 4000, 4200, 4800, 5000, 5550, 6000,
             6200, 7000, 7750, 8000, 8500, 9000, 10000, 10800, 11200, 12000, 12500, 13400, 14000, 14500, 15000,
             16000, 17000, 18000, 19000, 20000]
TEST_ORDER = [1000, 125, 500, 250, 10000, 2000, 4000, 6000, 8000, 9000, 11200, 12500, 20000, 14000, 18000, 16000,
              3525, 3800, 4200, 3000, 4800, 5000, 2500, 5550, 6200, 7000, 750, 1400, 7750, 8500, 13400, 14500,
              15000, 17000, 19000, 10800, 12000]
HEADPHONES = ["Apple AirPods Generation 3", "Apple AirPods Pro Generation 1", "Apple AirPods Pro Generation 2",
              "Apple AirPods Pro Max Generation 1", "Beats Studio 3", "Jabra Elite 7 Pro", "JBL LiveFree 2",
              "Kef Mu3", "Sennheiser Momentum True Wireless 2", "Sennheiser Momentum True Wireless 3",
              "Sennheiser Momentum 4", "Sony WF-1000XM4", "Sony WF-1000XM5", "Sony WH-1000XM5",
              "Anker Soundcore Liberty 3 Pro", "Technics AZ100", "Technics AZ80", "Technics AZ60",
              "Skullcandy Crusher 1080", "UNKNOWN UNKNOWN"]
PHONES = [("IOS", "iPhone 15"), ("ANDROID", "Pixel 7")]

# frequency -> starting levels for the row keys 2.5, 4, 5, 7, 8, 11, 16, 17, 24, 27
PHON_ROW_KEYS = ["2.5", "4", "5", "7", "8", "11", "16", "17", "24", "27"]
PHON_LEVELS = {
    1000: [37, 39, 42, 44, 46, 48, 51, 52, 55, 57], 125: [54, 56, 58, 60, 62, 64, 69, 70, 74, 76],
    500: [36, 38, 40, 42, 44, 46, 52, 53, 56, 58], 250: [41, 44, 47, 49, 51, 54, 58, 59, 62, 64],
    10000: [49, 52, 53, 56, 58, 60, 64, 65, 68, 70], 2000: [33, 35, 36, 38, 40, 42, 48, 48, 52, 55],
    4000: [36, 38, 38, 40, 40, 42, 47, 48, 52, 54], 6000: [43, 46, 47, 50, 52, 54, 58, 59, 63, 64],
    8000: [48, 51, 53, 55, 57, 59, 64, 65, 68, 71], 9000: [49, 52, 54, 56, 58, 60, 65, 66, 69, 72],
    11200: [50, 53, 55, 57, 59, 61, 65, 66, 69, 71], 12500: [55, 58, 60, 62, 64, 66, 70, 71, 74, 76],
    20000: [87, 90, 93, 97, 99, 100, 103, 104, 106, 106], 14000: [61, 64, 66, 68, 70, 72, 76, 77, 81, 83],
    18000: [82, 85, 88, 91, 92, 93, 96, 97, 100, 100], 16000: [82, 85, 86, 88, 89, 90, 93, 93, 95, 95],
    3525: [32, 34, 34, 36, 38, 40, 44, 44, 48, 50], 3800: [35, 37, 37, 39, 41, 43, 47, 48, 52, 51],
    4200: [38, 40, 40, 41, 41, 43, 49, 49, 53, 55], 3000: [27, 29, 29, 31, 33, 35, 38, 39, 44, 49],
    4800: [40, 42, 42, 44, 46, 48, 52, 53, 56, 57], 5000: [41, 42, 44, 46, 48, 50, 54, 55, 58, 60],
    2500: [29, 31, 31, 33, 35, 37, 42, 43, 47, 52], 5550: [43, 46, 48, 50, 52, 54, 58, 59, 62, 64],
    6200: [40, 42, 44, 46, 48, 50, 54, 55, 58, 59], 7000: [46, 48, 50, 52, 54, 56, 60, 61, 64, 65],
    750: [32, 34, 37, 39, 41, 43, 47, 48, 51, 54], 1400: [37, 39, 41, 43, 45, 47, 52, 53, 56, 58],
    7750: [44, 46, 48, 50, 52, 54, 58, 59, 62, 65], 8500: [48, 50, 52, 54, 56, 58, 63, 64, 67, 69],
    13400: [52, 55, 57, 59, 61, 63, 67, 68, 71, 73], 14500: [60, 64, 65, 67, 69, 71, 75, 76, 79, 81],
    15000: [67, 70, 72, 74, 76, 78, 77, 78, 81, 83], 17000: [82, 85, 86, 88, 89, 90, 93, 94, 96, 97],
    19000: [82, 85, 88, 92, 94, 95, 98, 99, 101, 101], 10800: [44, 47, 49, 51, 53, 55, 59, 60, 63, 65],
    12000: [47, 50, 52, 54, 56, 58, 62, 63, 67, 69],
}

BOM = "\ufeff"


def fmt(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def csv_adjustment():
    lines = ["Device_os,Frequency," + ",".join(str(f) for f in ASCENDING)]
    for os_name in ("IOS", "ANDROID"):
        lines.append(os_name + ",Adjustment," + ",".join(fmt((k + 1) / 1000) for k in range(len(ASCENDING))))
    return BOM + "\n".join(lines) + "\n"


def csv_device_table(frequencies, value_for):
    lines = ["Device_os,Device_name,Frequency," + ",".join(str(f) for f in frequencies)]
    for os_name, phone in PHONES:
        for h, name in enumerate(HEADPHONES):
            lines.append(",".join([os_name, phone, name] + [fmt(value_for(os_name, h, f)) for f in frequencies]))
    return BOM + "\n".join(lines) + "\n"


# The maximum outputs (dB) of three headphones, in ASCENDING order.
TABLED_OUTPUTS = {
    "UNKNOWN UNKNOWN": [109.6, 107.4, 106.7, 107.1, 108.1, 109.6, 112.8, 113.6, 113.8, 113.3, 112.7, 112.1, 111.9,
                        111.7, 111.4, 111, 111, 110.4, 109.4, 107.6, 107.2, 105.9, 105.8, 104.9, 103.8, 102.7, 101.4,
                        100.8, 100.9, 100.7, 99.9, 98.2, 94.9, 95.7, 91.5, 85.6, 73],
    "Apple AirPods Pro Generation 2": [112, 112.1, 112.9, 112.4, 112, 114, 115, 115.9, 117.1, 117, 117, 116, 116,
                                       115.1, 115, 114.9, 114.9, 114.9, 113, 112, 112.1, 112, 111.7, 108.9, 106,
                                       104.5, 102.9, 102.9, 102.5, 102, 102, 102, 99.5, 98.5, 97, 95, 89.1],
    "Sony WH-1000XM5": [111.7, 107.3, 104.9, 107.2, 105, 104.6, 111.8, 109.1, 117.8, 119.8, 118.9, 118.3, 117.5,
                        116.2, 115.7, 117, 118.6, 116.6, 113.7, 111.8, 109.8, 98.1, 97.1, 99.7, 98.9, 94, 91.4, 93,
                        94, 94, 93, 92, 87.8, 86, 84, 78, 66],
}

# The level at 1 kHz of every headphone (the tabled three included), in HEADPHONES order.
LEVELS_AT_1K = [110.5, 119.2, 112.0, 111.3, 109.2, 107.6, 106.9, 108.8, 110.1, 111.0, 105.9, 108.4, 109.7, 105.0,
                103.8, 112.6, 111.9, 110.8, 113.4, 108.1]


def max_output(os_name, h, f):
    name = HEADPHONES[h]
    if os_name == "IOS" and name in TABLED_OUTPUTS:
        return TABLED_OUTPUTS[name][ASCENDING.index(f)]
    # A smooth stand-in response through the headphone's 1 kHz level, with a presence rise around
    # 3 kHz and falling off above 8 kHz; the rows of the other phone lie a little lower.
    presence = 6.5 * (math.exp(-((f - 3000.0) / 1500.0) ** 2) - math.exp(-((1000.0 - 3000.0) / 1500.0) ** 2))
    shape = (4.8 * (math.sin(h + f / 3000.0) - math.sin(h + 1 / 3.0)) + presence
             - max(0.0, (f - 8000) / 12000.0) * 45.0)
    level = LEVELS_AT_1K[h] + shape - (0.0 if os_name == "IOS" else 1.0)
    return round(max(60.0, min(124.0, level)), 1)


def frequencies_from(low, high):
    return [f for f in ASCENDING if low <= f <= high]


# The gains other than 0.98 of the phone whose rows are read, per headphone.
GAIN_EXCEPTIONS = {
    "Apple AirPods Generation 3": {19000: 0.95, 20000: 0.8},
    "Apple AirPods Pro Generation 1": {15000: 0.93, 16000: 0.9, 17000: 0.75, 18000: 0.67, 19000: 0.62, 20000: 0.49},
    "Apple AirPods Pro Generation 2": {17000: 0.9, 18000: 0.86, 19000: 0.8, 20000: 0.6},
    "Apple AirPods Pro Max Generation 1": dict([(15000, 0.9)] + [(f, 0.7) for f in frequencies_from(16000, 19000)]
                                              + [(20000, 0.6)]),
    "Kef Mu3": {f: 0.95 for f in frequencies_from(17000, 20000)},
    "Sennheiser Momentum True Wireless 2": dict([(16000, 0.9), (17000, 0.6)]
                                               + [(f, 0.5) for f in frequencies_from(18000, 20000)]),
    "Sennheiser Momentum True Wireless 3": dict([(16000, 0.9), (17000, 0.6)]
                                               + [(f, 0.5) for f in frequencies_from(18000, 20000)]),
    "Sennheiser Momentum 4": dict([(12000, 0.9), (12500, 0.8), (13400, 0.8), (14000, 0.75)]
                                  + [(f, 0.7) for f in frequencies_from(14500, 20000)]),
    "Sony WF-1000XM4": dict([(10000, 0.75), (10800, 0.65), (11200, 0.6), (12000, 0.66)]
                            + [(f, 0.65) for f in frequencies_from(12500, 14000)] + [(14500, 0.85), (16000, 0.4)]
                            + [(f, 0.05) for f in frequencies_from(17000, 20000)]),
    "Sony WF-1000XM5": dict([(10800, 0.8), (11200, 0.65), (12000, 0.6), (12500, 0.45), (13400, 0.43)]
                            + [(f, 0.4) for f in frequencies_from(14000, 16000)]
                            + [(f, 0.05) for f in frequencies_from(17000, 20000)]),
    "Sony WH-1000XM5": dict([(16000, 0.4)] + [(f, 0.05) for f in frequencies_from(17000, 20000)]),
    "Technics AZ100": {f: 0.9 for f in frequencies_from(17000, 20000)},
    "Technics AZ80": {f: 0.9 for f in frequencies_from(17000, 20000)},
    "Technics AZ60": {f: 0.9 for f in frequencies_from(17000, 20000)},
    "Skullcandy Crusher 1080": {f: 0.6 for f in frequencies_from(17000, 20000)},
    "UNKNOWN UNKNOWN": {4000: 0.95, 4200: 0.7, 4800: 0.91, 5000: 0.7, 5550: 0.8, 14500: 0.91, 15000: 0.91,
                        16000: 0.9, 17000: 0.75, 18000: 0.7, 20000: 0.95},
}


def max_gain(os_name, h, f):
    if os_name != "IOS":
        return 0.9  # the other phone's rows, which nothing reads
    return GAIN_EXCEPTIONS.get(HEADPHONES[h], {}).get(f, 0.98)


def csv_phon():
    lines = ["Frequency," + ",".join(str(f) for f in TEST_ORDER)]
    for r, key in enumerate(PHON_ROW_KEYS):
        lines.append(key + "," + ",".join(str(PHON_LEVELS[f][r]) for f in TEST_ORDER))
    return "\n".join(lines) + "\n"


def device_index():
    devices = []
    sources = ["Reference rig A", "Reference rig B"]
    for i, name in enumerate(HEADPHONES[:-1]):
        manufacturer, model = name.split(" ", 1)
        devices.append({"id": i, "manufacturer": manufacturer, "model": model, "source": sources[i % 2],
                        "fullName": name})
    return devices


# The walkthroughs. Each step spotlights one target that its view registers and narrates it with
# the text of a key of the tutorial table ("demo_wt_..."), in every language: the step's "label" is
# the English text, "labelKey" the key, and the script's "i18n" block repeats each language's text.
# A step: (step id, spotlight target, narration key, action or None). Offered in the hearing-test
# line: the two "hearing" walkthroughs (the onboarding view and the hearing-test view); the others
# tour the advanced editor and the simple view.
def set_value(target, value):
    return {"type": "setValue", "targetId": target, "value": value}


def trigger(target):
    return {"type": "trigger", "targetId": target}


def launch(view):
    return {"type": "launchView", "props": {"view": view}}


HEARING_FIRST_STEPS = [
    ("guide", "onboarding.navigation", "demo_wt_hearing_onboarding_landing", None),
    ("progress", "onboarding.nav.stepIndicator", "demo_wt_hearing_onboarding_scope", None),
    ("audioSettings", "onboarding.nav.audioSettings", "demo_wt_hearing_onboarding_audio_settings", None),
    ("audioHelp", "onboarding.nav.audioHelp", "demo_wt_hearing_onboarding_audio_help", None),
    ("home", "onboarding.tessalyPanel", "demo_wt_hearing_tessaly_home_view", None),
    ("aboutTest", "tessaly.info.howItWorks", "demo_wt_hearing_how_it_works", None),
    ("newTest", "tessaly.button.flow", "demo_wt_hearing_start_test_home", None),
    ("anonymous", "tessaly.button.anonymous", "demo_wt_hearing_test_anonymously", None),
    ("savedTests", "tessaly.testsList", "demo_wt_hearing_saved_tests", None),
    ("learnMore", "onboarding.nav.tessalyLearnMore", "demo_wt_hearing_learn_more", None),
    ("restart", "onboarding.nav.restartOnboarding", "demo_wt_hearing_restart_onboarding", None),
    ("ready", "tessaly.button.flow", "demo_wt_hearing_tour_complete", None),
]

HEARING_HOME_STEPS = [
    ("navigation", "tessaly.topNav", "demo_wt_hearing_spotlight_hearing_tab", None),
    ("audioSettings", "tessaly.button.audioSettings", "demo_wt_hearing_audio_settings", None),
    ("aboutTest", "tessaly.info.howItWorks", "demo_wt_hearing_how_it_works", None),
    ("newTest", "tessaly.button.flow", "demo_wt_hearing_start_test_home", None),
    ("anonymous", "tessaly.button.anonymous", "demo_wt_hearing_test_anonymously", None),
    ("savedTests", "tessaly.testsList", "demo_wt_hearing_saved_tests", None),
    ("refresh", "tessaly.button.testsRefresh", "demo_wt_hearing_refresh_tests", None),
    ("leave", "tessaly.button.openPlugin", "demo_wt_hearing_exit_onboarding", None),
    ("ready", "tessaly.button.flow", "demo_wt_hearing_tour_complete", None),
]

# The advanced editor: the limiter chain first, then the navigation rail and its panels.
QUICK_START_STEPS = [
    ("chain", "panel.control", "demo_wt_intro_modular", launch("main")),
    ("peakDetect", "panel.control.globalColumn", "demo_wt_setup_peak_detect", None),
    ("algorithms", "panel.limiterSlot", "demo_wt_choose_algorithms", None),
    ("secondPass", "panel.control.pass2Column", "demo_wt_add_second_pass", None),
    ("safety", "panel.control.safetyColumn", "demo_wt_finish_safety", None),
    ("safetyBands", "panel.control.multibandColumn", "demo_wt_safety_multiband", None),
    ("preset", "panel.preset", "demo_wt_load_preset", trigger("button.topBar.presetNext")),
    ("drive", "panel.adaptGainIn", "demo_wt_raise_drive", set_value("control.adaptGain.maxDrive", 3.0)),
    ("ceiling", "panel.control.globalColumn", "demo_wt_zero_db_limit", set_value("control.global.threshold", -6.0)),
    ("waveform", "panel.waveform", "demo_wt_watch_waveform", None),
    ("limiting", "panel.meterContainer", "demo_wt_limiting_test", trigger("button.windowButton.metering")),
    ("multiband", "panel.multibandEditor", "demo_wt_multiband_control", None),
    ("graphs", "panel.windowButton", "demo_wt_graphs_panel", None),
    ("help", "panel.help", "demo_wt_help_tooltips", None),
    ("tooltipsOff", "panel.settingsGeneral", "demo_wt_disable_tooltips", None),
    ("rail", "panel.navigation", "demo_wt_nav_intro_navigation_panel", None),
    ("input", "button.nav.c1", "demo_wt_nav_nav_input_panel", None),
    ("eq", "button.nav.convolution", "demo_wt_nav_nav_eq_panel", None),
    ("limiter", "button.nav.c2", "demo_wt_nav_nav_limiter_panel", None),
    ("crossfeed", "button.nav.crossfeed", "demo_wt_nav_nav_crossfeed_panel", set_value("control.crossfeed.boost", 2.0)),
    ("postEq", "button.nav.postDSPEQ", "demo_wt_nav_nav_postdspeq_panel", trigger("button.nav.postDSPEQ")),
    ("macros", "button.nav.macro", "demo_wt_nav_nav_macro_panel", None),
    ("macroEditor", "panel.macroDesktop", "demo_wt_nav_nav_macro_editor", None),
    ("bands", "button.nav.c3", "demo_wt_nav_nav_multi_panel", None),
    ("test", "button.nav.c4", "demo_wt_nav_nav_test_panel", None),
    ("meters", "panel.meterRow", "demo_wt_nav_nav_meter_panel", None),
    ("helpPanel", "button.nav.inspector", "demo_wt_nav_nav_help_panel", None),
    ("data", "panel.optimizationData", "demo_wt_nav_nav_data_panel", None),
    ("tabs", "panel.verticalTabBar", "demo_wt_nav_intro_vertical_tab_bar", None),
    ("setupTab", "button.tab.onboard", "demo_wt_nav_spotlight_setup_tab", None),
    ("hearingTab", "button.tab.hearing", "demo_wt_nav_spotlight_hearing_tab", None),
    ("learn", "button.tab.learn", "demo_wt_nav_learn_module_highlight", None),
    ("done", "panel.topBar", "demo_wt_nav_desktop_navigation_complete", launch("main")),
]

NAVIGATION_STEPS = [
    ("advancedView", "editor.main", "demo_wt_nav_intro_advanced_default", None),
    ("viewSelector", "button.windowButton.mobile", "demo_wt_nav_show_ui_selector", launch("simple")),
    ("simpleView", "simple.panel.mobile", "demo_wt_nav_simple_view_intro", None),
    ("simpleTabs", "simple.panel.tabBar", "demo_wt_nav_simple_view_tabs", None),
    ("simpleControls", "simple.panel.dspControls", "demo_wt_nav_simple_view_controls", None),
    ("simpleCarousel", "simple.panel.dspMain", "demo_wt_simple_carousel_intro_1", None),
    ("simpleFirstCard", "simple.panel.dspTop", "demo_wt_simple_first_card", None),
    ("simpleTopBar", "simple.panel.topBar", "demo_wt_simple_top_panel_intro", None),
    ("simpleBypass", "simple.button.bypass", "demo_wt_simple_bypass_label_1", None),
    ("simpleMoods", "simple.button.moodBalanced", "demo_wt_simple_mood_buttons_intro", None),
    ("simpleStereo", "simple.button.stereoMS", "demo_wt_simple_stereo_buttons", None),
    ("simpleCrossfeed", "simple.panel.dspCrossfeedPage", "demo_wt_simple_crossfeed_intro_1", None),
    ("simpleGraph", "simple.panel.filterGraphPage", "demo_wt_simple_filter_graph_card", None),
    ("simplePlayer", "simple.panel.nowPlaying", "demo_wt_simple_now_playing_highlight_1", None),
    ("simpleLibrary", "simple.button.tabLibrary", "demo_wt_simple_show_library_button", None),
    ("simpleDevices", "simple.button.tabDevices", "demo_wt_simple_devices_tab_spotlight_1", None),
    ("simpleHearing", "simple.button.tabHearing", "demo_wt_simple_hearing_tab_spotlight", None),
    ("simpleAccount", "simple.button.account", "demo_wt_simple_account_tab_spotlight", None),
    ("simpleSettings", "simple.button.settings", "demo_wt_simple_open_settings_panel", None),
    ("backToAdvanced", "simple.button.topBarBack", "demo_wt_nav_simple_view_navigate_back", launch("main")),
    ("rail", "panel.navigation", "demo_wt_nav_intro_navigation_panel", None),
    ("input", "button.nav.c1", "demo_wt_nav_nav_input_panel", None),
    ("eq", "button.nav.convolution", "demo_wt_nav_nav_eq_panel", None),
    ("limiter", "button.nav.c2", "demo_wt_nav_nav_limiter_panel", set_value("control.global.threshold", -6.0)),
    ("crossfeed", "button.nav.crossfeed", "demo_wt_nav_nav_crossfeed_panel", None),
    ("postEq", "button.nav.postDSPEQ", "demo_wt_nav_nav_postdspeq_panel", trigger("button.nav.postDSPEQ")),
    ("macros", "button.nav.macro", "demo_wt_nav_nav_macro_panel", None),
    ("macroEditor", "panel.macroDesktop", "demo_wt_nav_nav_macro_editor", None),
    ("bands", "button.nav.c3", "demo_wt_nav_nav_multi_panel", None),
    ("test", "button.nav.c4", "demo_wt_nav_nav_test_panel", None),
    ("meters", "panel.meterRow", "demo_wt_nav_nav_meter_panel", trigger("button.windowButton.metering")),
    ("helpPanel", "button.nav.inspector", "demo_wt_nav_nav_help_panel", None),
    ("data", "panel.optimizationData", "demo_wt_nav_nav_data_panel", None),
    ("tabs", "panel.verticalTabBar", "demo_wt_nav_intro_vertical_tab_bar", None),
    ("setupTab", "button.tab.onboard", "demo_wt_nav_spotlight_setup_tab", None),
    ("setupView", "panel.reserve", "demo_wt_nav_setup_module_view", None),
    ("setupExit", "button.topBar.navRail", "demo_wt_nav_setup_exit_button", None),
    ("hearingTab", "button.tab.hearing", "demo_wt_nav_spotlight_hearing_tab", None),
    ("hearingView", "panel.convolution.profileBrowser", "demo_wt_nav_hearing_module_view", None),
    ("hearingExit", "button.convolution.profileBrowserClose", "demo_wt_nav_tessaly_exit_button", None),
    ("aiView", "button.tab.ai", "demo_wt_nav_ai_module_view", set_value("control.adaptGain.maxDrive", 3.0)),
    ("aiHelp", "panel.ai", "demo_wt_nav_ai_help_panel", None),
    ("player", "button.tab.player", "demo_wt_nav_player_module_view", None),
    ("devices", "button.tab.device", "demo_wt_nav_device_module_view", None),
    ("sync", "button.tab.sync", "demo_wt_nav_sync_module_view", None),
    ("learn", "button.tab.learn", "demo_wt_nav_learn_module_highlight", None),
    ("manual", "button.tab.manual", "demo_wt_nav_manual_module_highlight", None),
    ("language", "button.bottomBar.language", "demo_wt_nav_language_control", None),
    ("account", "button.bottomBar.account", "demo_wt_nav_account_control", None),
    ("background", "button.bottomBar.color", "demo_wt_nav_background_control", None),
    ("syncShortcut", "button.bottomBar.syncRefresh", "demo_wt_nav_sync_shortcut_control", None),
    ("audioSettings", "button.topBar.audioSettings", "demo_wt_nav_audio_settings_control", None),
    ("syncPanel", "panel.sync", "demo_wt_simple_sync_panel_explain", None),
    ("done", "panel.topBar", "demo_wt_nav_desktop_navigation_complete", None),
]

# The simple view, from its player home to its settings.
SIMPLE_STEPS = [
    ("welcome", "simple.panel.mobile", "demo_wt_simple_welcome", None),
    ("carousel", "simple.panel.dspMain", "demo_wt_simple_carousel_intro_2", None),
    ("device", "simple.panel.playerHomeHero", "demo_wt_simple_hero_device", None),
    ("remote", "simple.panel.playerHomeAudioSetup", "demo_wt_simple_hero_remote_1", None),
    ("profiles", "simple.panel.soundProfiles", "demo_wt_simple_profile_labels_1", None),
    ("audioSettings", "simple.panel.playerHomeAudioSetup", "demo_wt_simple_audio_settings_button", None),
    ("bypass", "simple.button.bypass", "demo_wt_simple_bypass_label_2", trigger("simple.button.bypass")),
    ("moods", "simple.button.moodSmooth", "demo_wt_simple_mood_onboarding", None),
    ("moodSave", "simple.button.moodSave", "demo_wt_simple_mood_save", None),
    ("drive", "simple.panel.dspAdaptDrivePage", "demo_wt_simple_drive_stepper_1", set_value("simple.control.adaptDriveMaxDb", 6.0)),
    ("swipeAdvanced", "simple.panel.dspAdvancedPage", "demo_wt_simple_swipe_to_advanced", None),
    ("crossfeed", "simple.button.crossfeedEnable", "demo_wt_simple_crossfeed_intro_2", set_value("simple.control.crossfeedMix", 0.5)),
    ("presets", "simple.button.homePresetModern", "demo_wt_simple_preset_button", None),
    ("ai", "simple.button.dspAI", "demo_wt_simple_ai_button_spotlight", trigger("simple.button.dspAI")),
    ("library", "simple.button.librarySearch", "demo_wt_simple_show_library_button",
     {"type": "scroll", "targetId": "simple.button.librarySearch", "props": {"y": 200}}),
    ("queue", "simple.button.playerQueue", "demo_wt_simple_show_queue_button", None),
    ("hearingTest", "simple.button.hearingTest", "demo_wt_simple_hearing_test_button", None),
    ("learn", "simple.button.learn", "demo_wt_simple_learn_button_1", None),
    ("account", "simple.button.account", "demo_wt_simple_account_top_bar_buttons", None),
    ("finish", "simple.panel.mobile", "demo_wt_simple_finish_1", None),
]

# The essentials panel of the advanced editor.
ESSENTIALS_FIRST_OPEN_STEPS = [
    ("welcome", "panel.essentials", "demo_wt_simple_macro_bypass_1", None),
    ("moods", "button.essentials.moodBalanced", "demo_wt_simple_mood_buttons_intro", None),
    ("graph", "panel.essentials.graph", "demo_wt_simple_filter_graph_card", None),
    ("learn", "button.tab.learn", "demo_wt_simple_learn_button_2", None),
]

ESSENTIALS_QUICK_START_STEPS = [
    ("panel", "panel.macroDesktop", "demo_wt_simple_macro_bypass_2", None),
    ("graph", "panel.macroGraph", "demo_wt_simple_filter_graph_card", None),
    ("presetSelector", "panel.macroPresetSelector", "demo_wt_simple_limiter_preset_stepper_1", None),
    ("presetStep", "button.essentials.homePresetModern", "demo_wt_simple_limiter_preset_stepper_2",
     set_value("control.essentials.homePresetStepper", 1)),
    ("driveReduction", "panel.driveReduction", "demo_wt_simple_drive_stepper_2", None),
    ("curve", "panel.macroCurve", "demo_wt_simple_intensity_stepper_1", None),
    ("intensity", "panel.macroVisualization", "demo_wt_simple_intensity_stepper_2",
     set_value("control.essentials.macroSlider4", 0.5)),
    ("intensityMore", "panel.macroVisualization", "demo_wt_simple_intensity_stepper_3", None),
    ("smooth", "button.essentials.moodSmooth", "demo_wt_simple_smooth_stepper_1", None),
    ("smoothMore", "button.essentials.moodSmooth", "demo_wt_simple_smooth_stepper_2", None),
    ("aggressive", "button.essentials.moodAggressive", "demo_wt_simple_mood_double_tap", None),
    ("save", "button.essentials.moodSave", "demo_wt_simple_mood_save", None),
    ("stereo", "button.essentials.stereoMS", "demo_wt_simple_ms_width_toggle_1", None),
    ("stereoMore", "button.essentials.stereoLRC", "demo_wt_simple_ms_width_toggle_2", None),
    ("hearing", "toggle.essentials.hearingPower", "demo_wt_simple_correction_stepper", None),
    ("profile", "panel.essentials.card", "demo_wt_simple_profile_labels_2", None),
    ("ask", "button.essentials.ask", "demo_wt_simple_ai_panel_explain", None),
    ("finish", "panel.essentials", "demo_wt_simple_finish_2", None),
]

ESSENTIALS_GRADUATION_STEPS = [
    ("rail", "button.topBar.navRail", "demo_wt_nav_intro_advanced_default", None),
    ("advanced", "panel.essentials.advanced", "demo_wt_simple_advanced_card_intro", None),
]

# scriptId, title key, description key (their texts are in the main table), required view,
# autoRestore, steps
WALKTHROUGHS = [
    ("walkthrough_hearing_first_steps", "demo_playlist_hearing_first_steps_title",
     "demo_playlist_hearing_first_steps_desc", "onboarding", False, HEARING_FIRST_STEPS),
    ("walkthrough_hearing_home", "demo_playlist_hearing_home_title", "demo_playlist_hearing_home_desc",
     "tessaly", False, HEARING_HOME_STEPS),
    ("walkthrough_quick_start", "demo_playlist_quick_title", "demo_playlist_quick_desc", "main", True,
     QUICK_START_STEPS),
    ("walkthrough_simple_quick_start", "demo_playlist_simple_title", "demo_playlist_simple_walkthrough_desc",
     "simple", True, SIMPLE_STEPS),
    ("walkthrough_essentials_first_open", "demo_playlist_essentials_first_open_title",
     "demo_playlist_essentials_first_open_desc", "main", False, ESSENTIALS_FIRST_OPEN_STEPS),
    ("walkthrough_essentials_quick_start", "demo_playlist_essentials_title", "demo_playlist_essentials_desc",
     "main", False, ESSENTIALS_QUICK_START_STEPS),
    ("walkthrough_navigation_advanced", "demo_playlist_navigation_title", "demo_playlist_navigation_desc",
     "main", True, NAVIGATION_STEPS),
    ("walkthrough_essentials_graduation", "demo_playlist_essentials_graduation_title",
     "demo_playlist_essentials_graduation_desc", "main", False, ESSENTIALS_GRADUATION_STEPS),
]


def reading_time_ms(text):
    """Time to read a narration at an unhurried pace, 4 to 10 seconds."""
    return max(4000, min(10000, 1500 + 50 * len(text)))


def walkthrough(row, main_texts, narration):
    script_id, title_key, desc_key, view, auto_restore, step_rows = row
    steps = []
    labels = {code: {} for code in LANGS}
    for step_id, target, key, action in step_rows:
        if key not in narration:
            raise TextDataError("walkthrough %s, step %s: %s is no text of the tutorial table" % (script_id, step_id, key))
        texts = narration[key]
        step = {"stepId": step_id, "spotlight": [target], "label": texts[0], "labelKey": key,
                "durationMs": reading_time_ms(texts[0])}
        if action is not None:
            step["actions"] = [action]
        steps.append(step)
        for n, code in enumerate(LANGS):
            labels[code][step_id] = texts[n] or texts[0]
    if script_id == "walkthrough_essentials_graduation":
        steps[0].update({"waitForUser": True, "durationMs": 6000, "speechPosition": "bottom-strip"})
    title = main_texts[title_key][0]
    description = main_texts[desc_key][0]
    i18n = {}
    for n, code in enumerate(LANGS):
        i18n[code] = {"title": main_texts[title_key][n] or title, "description": main_texts[desc_key][n] or description,
                      "steps": labels[code]}
    return {
        "scriptId": script_id,
        "title": title,
        "titleKey": title_key,
        "description": description,
        "descriptionKey": desc_key,
        "apiVersion": 1,
        "requiredViews": [view],
        "autoRestore": auto_restore,
        "settings": {"overlayMode": "spotlight", "overlayAlpha": 0.5},
        "i18n": i18n,
        "steps": steps,
    }

# ---------------------------------------------------------------------------------------------
# Images and sounds
# ---------------------------------------------------------------------------------------------


def png_rows(width, height, alpha, rows):
    """A PNG from its rows of pixel bytes (RGB or RGBA, 8 bits a channel)."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def png(width, height, alpha, colour):
    """A PNG of the given size: a vertical gradient from the colour to black (compresses well)."""
    rows = []
    for y in range(height):
        shade = 1.0 - 0.5 * y / max(1, height - 1)
        px = bytes(int(c * shade) for c in colour[:3]) + (bytes([colour[3]]) if alpha else b"")
        rows.append(px * width)
    return png_rows(width, height, alpha, rows)


# Two hues, each with a dark and a light tone, so that recolouring finds its two anchors in the
# artwork: a violet and a magenta.
ART_TONES = {
    "violet_dark": (40, 22, 110), "violet_light": (120, 90, 235),
    "magenta_dark": (95, 10, 70), "magenta_light": (235, 80, 200),
}


def banded_png(width, height, alpha, band_of, breaks_of=None):
    """A PNG in a few flat colour bands: band_of(x, y) gives a pixel as bytes. Rows are built from
    runs, so the files stay small. breaks_of(y), where given, names every x at which the band of
    row y may change, and the band is read there only: that keeps the big pictures quick."""
    rows = []
    for y in range(height):
        xs = range(1, width) if breaks_of is None else sorted(set(x for x in breaks_of(y) if 0 < x < width))
        parts, run_start, current = [], 0, band_of(0, y)
        for x in xs:
            nxt = band_of(x, y)
            if nxt != current:
                parts.append(current * (x - run_start))
                run_start, current = x, nxt
        parts.append(current * (width - run_start))
        rows.append(b"".join(parts))
    return png_rows(width, height, alpha, rows)


def first_where(lo, hi, test):
    """The first n in [lo, hi) where test(n) holds, for a test that once true stays true (hi if none)."""
    while lo < hi:
        mid = (lo + hi) // 2
        if test(mid):
            hi = mid
        else:
            lo = mid + 1
    return lo


def wave_art(width, height, crest_waves):
    """A hero wave: transparent above a wavy crest, then bands of the two hues, light near the
    crest and darker below."""
    tones = [ART_TONES["violet_light"], ART_TONES["magenta_light"], ART_TONES["violet_dark"],
             ART_TONES["magenta_dark"]]
    pixels = [bytes(t) + b"\xdc" for t in tones]
    clear = b"\x00\x00\x00\x00"
    step = 8  # the crest moves in steps of 8 px, which keeps the runs long
    crests = []
    for x in range(0, width, step):
        u = x / width
        crests.append(height * (0.32 + 0.16 * math.sin(2 * math.pi * crest_waves * u)
                                + 0.06 * math.sin(2 * math.pi * 3.7 * crest_waves * u + 1.0)))

    def band(crest, y):  # -1 above the crest, then 0 to 3 going down
        return -1 if y < crest else min(3, int((y - crest) / max(1.0, height - crest) * 4))

    # Down each 8 px column the band changes at four rows at most: find them, then build every row
    # from the columns' current pixels.
    changes = [[] for _ in range(height)]
    columns = []
    for c, crest in enumerate(crests):
        columns.append(min(step, width - c * step))
        y, b = 0, band(crest, 0)
        while b < 3:
            y = first_where(y + 1, height, lambda n: band(crest, n) > b)
            if y == height:
                break
            b = band(crest, y)
            changes[y].append(c)
    current = [band(crest, 0) for crest in crests]
    chunks = [(clear if b < 0 else pixels[b]) * w for b, w in zip(current, columns)]
    rows = []
    for y in range(height):
        for c in changes[y]:
            b = band(crests[c], y)
            chunks[c] = (clear if b < 0 else pixels[b]) * columns[c]
        rows.append(b"".join(chunks))
    return png_rows(width, height, True, rows)


def marketing_banner(width, height):
    """The learn-more banner: the silhouette of a listener wearing headphones (band and two cups)
    before a blue backdrop that darkens downwards."""
    cx, cy = width // 2, int(height * 0.62)
    head_r, band_in, band_out = height * 0.30, height * 0.36, height * 0.42
    cup_w, cup_top, cup_bottom = height * 0.11, cy - height * 0.10, cy + height * 0.16
    cup_x = head_r + cup_w * 0.25  # from the centre to each cup's inner edge
    head, band, cup = (20, 28, 52), (195, 21, 255), (120, 90, 235)

    def backdrop(y):
        shade = 1.0 - 0.5 * y / max(1, height - 1)
        return bytes(int(c * shade) for c in (40, 78, 140))

    def half_width(r, dy):
        return math.sqrt(r * r - dy * dy) if abs(dy) < r else -1.0

    def spans(y):
        """The row's painted spans, later ones over earlier ones: (x0, x1, colour)."""
        dy = y - cy
        out = []
        outer, inner = half_width(band_out, dy), half_width(band_in, dy)
        if dy <= 0 and outer >= 0:
            if inner < 0:
                out.append((cx - outer, cx + outer, band))
            else:
                out += [(cx - outer, cx - inner, band), (cx + inner, cx + outer, band)]
        hw = half_width(head_r, dy)
        if hw >= 0:
            out.append((cx - hw, cx + hw, head))
        if y >= cy + head_r * 0.8:  # the neck
            out.append((cx - head_r * 0.55, cx + head_r * 0.55, head))
        if cup_top <= y <= cup_bottom:
            out += [(cx - cup_x - cup_w, cx - cup_x, cup), (cx + cup_x, cx + cup_x + cup_w, cup)]
        return [(max(0, int(a)), min(width, int(b)), bytes(c)) for a, b, c in out if b > a]

    rows = []
    for y in range(height):
        colours = [backdrop(y)] * width
        for x0, x1, colour in spans(y):
            colours[x0:x1] = [colour] * (x1 - x0)
        rows.append(b"".join(colours))
    return png_rows(width, height, False, rows)


# The crossfeed picture is a dim backdrop: the same two hues, darker.
BACKDROP_TONES = {
    "violet_dark": (22, 12, 56), "violet_light": (62, 44, 132),
    "magenta_dark": (48, 6, 38), "magenta_light": (118, 36, 100),
}


def crossfeed_base(width, height):
    """The opaque crossfeed picture: diagonal bands of the two hues, dark and light."""
    t = BACKDROP_TONES
    tones = [t["violet_dark"], t["magenta_dark"], t["violet_light"], t["magenta_dark"], t["violet_dark"],
             t["magenta_light"]]
    pixels = [bytes(c) for c in tones]
    span = (width + height) / len(pixels)

    def band(x, y):
        return min(len(pixels) - 1, int((x + y) // span))

    def breaks(y):  # the band grows along a row
        return [first_where(0, width, lambda x: band(x, y) >= b) for b in range(1, len(pixels))]

    return banded_png(width, height, False, lambda x, y: pixels[band(x, y)], breaks)


def crossfeed_accent(width, height):
    """The accent layer: three translucent rings of the light tones on transparency."""
    light = [bytes(BACKDROP_TONES["magenta_light"]) + b"\x50", bytes(BACKDROP_TONES["violet_light"]) + b"\x40"]
    clear = b"\x00\x00\x00\x00"
    cx, cy = width * 0.62, height * 0.45
    shown = (2, 4, 6)

    def ring(x, y):
        return int(math.hypot(x - cx, y - cy) // 90)

    def band_of(x, y):
        r = ring(x, y)
        return light[r % 2] if r in shown else clear

    def breaks(y):  # along a row the ring falls up to the centre and grows after it
        middle = int(cx) + 1
        edges = range(min(shown), max(shown) + 2)
        return ([first_where(0, middle, lambda x: ring(x, y) < r) for r in edges]
                + [first_where(middle, width, lambda x: ring(x, y) >= r) for r in edges] + [middle])

    return banded_png(width, height, True, band_of, breaks)


def crossfeed_top(width, height):
    """The top layer: a soft dark veil along the bottom and a light band across the top."""
    veil = bytes(BACKDROP_TONES["violet_dark"]) + b"\x50"
    glow = bytes(BACKDROP_TONES["violet_light"]) + b"\x24"
    clear = b"\x00\x00\x00\x00"
    edge = [height * 0.78 + 40 * math.sin(x / 160.0) for x in range(width)]

    def band_of(x, y):
        if y > edge[x]:
            return veil
        if height * 0.08 < y < height * 0.16:
            return glow
        return clear

    # The veil's edge rises and falls: split the row where it turns, then find where each stretch
    # crosses the row.
    turns, rising = [0], None
    for x in range(1, width):
        if edge[x] != edge[x - 1]:
            now = edge[x] > edge[x - 1]
            if rising is not None and now != rising:
                turns.append(x - 1)
            rising = now
    turns.append(width)

    def breaks(y):
        out = list(turns)
        for lo, hi in zip(turns, turns[1:]):
            below = y > edge[lo]
            out.append(first_where(lo, hi, lambda x: (y > edge[x]) != below))
        return out

    return banded_png(width, height, True, band_of, breaks)


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %s %s">%s</svg>\n' % (width, height, body))


# The sound check's clip: the length and format of the product's own (558,044 frames of 24-bit
# stereo at 44.1 kHz, about 12.65 s). The stand-in is broadband: pink noise from 40 Hz up, a
# different noise in each ear, starting quiet and reaching its full level (peaks at -1 dBFS) after
# SOUND_CHECK_RISE_S. The noise repeats every SOUND_CHECK_PERIOD frames, so that once at full level
# the file is one period over and over, which git stores in a few kilobytes.
SOUND_CHECK_RATE = 44100
SOUND_CHECK_FRAMES = 558044
SOUND_CHECK_PERIOD = 4410  # 0.1 s; 26,460 bytes, within deflate's 32 KiB window
SOUND_CHECK_RISE_S = 1.0
SOUND_CHECK_RISE_DB = -24.0
SOUND_CHECK_PEAK_DB = -1.0


def periodic_pink(seed, period, rate):
    """One period of pink noise that repeats seamlessly: a period of white noise, repeated through
    Paul Kellet's pink filter and a 40 Hz second-order high-pass until both have forgotten their
    start, then the last period without its mean."""
    rng = random.Random(seed)
    white = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    b = [0.0] * 7
    w0 = 2 * math.pi * 40.0 / rate
    alpha = math.sin(w0) / math.sqrt(2.0)
    a0 = 1 + alpha
    hb = [(1 + math.cos(w0)) / 2 / a0, -(1 + math.cos(w0)) / a0, (1 + math.cos(w0)) / 2 / a0]
    ha = [-2 * math.cos(w0) / a0, (1 - alpha) / a0]
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for _ in range(8):  # the slowest pole (0.99886) has decayed by e^-40 after eight periods
        out = []
        for w in white:
            b[0] = 0.99886 * b[0] + w * 0.0555179
            b[1] = 0.99332 * b[1] + w * 0.0750759
            b[2] = 0.96900 * b[2] + w * 0.1538520
            b[3] = 0.86650 * b[3] + w * 0.3104856
            b[4] = 0.55000 * b[4] + w * 0.5329522
            b[5] = -0.7616 * b[5] - w * 0.0168980
            pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362
            b[6] = w * 0.115926
            y = hb[0] * pink + hb[1] * x1 + hb[2] * x2 - ha[0] * y1 - ha[1] * y2
            x2, x1, y2, y1 = x1, pink, y1, y
            out.append(y)
    mean = sum(out) / len(out)
    return [v - mean for v in out]


def sound_check_clip():
    rate, period = SOUND_CHECK_RATE, SOUND_CHECK_PERIOD
    channels = [periodic_pink(11, period, rate), periodic_pink(12, period, rate)]
    peak = max(abs(v) for ch in channels for v in ch)
    scale = 10 ** (SOUND_CHECK_PEAK_DB / 20) / peak
    limit = (1 << 23) - 1

    def frame(n, gain):
        data = b""
        for ch in channels:
            v = int(round(ch[n % period] * scale * gain * limit))
            data += max(-limit, min(limit, v)).to_bytes(3, "little", signed=True)
        return data

    rise = int(SOUND_CHECK_RISE_S * rate)
    data = bytearray()
    for n in range(rise):
        data += frame(n, 10 ** (SOUND_CHECK_RISE_DB * (1 - n / rise) / 20))
    # From here on every period of frames is the same.
    cycle = b"".join(frame(n, 1.0) for n in range(rise, rise + period))
    steady = SOUND_CHECK_FRAMES - rise
    data += cycle * (steady // period) + cycle[:(steady % period) * 6]
    file = io.BytesIO()
    with wave.open(file, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(3)
        w.setframerate(rate)
        w.writeframes(bytes(data))
    return file.getvalue()


IMAGES = {
    # name: (width, height, alpha, colour)
    "ty_wordmark.png": (1189, 249, True, (240, 240, 250, 255)),
}
# The artwork of the painted backgrounds, in two hues with dark and light areas.
ARTWORK = {
    "ty_marketing.png": lambda: marketing_banner(900, 506),
    "hero_wave.png": lambda: wave_art(3510, 477, 1.5),
    "hero_wave_2.png": lambda: wave_art(2688, 721, 2.0),
    "hero_wave_3.png": lambda: wave_art(2688, 752, 1.2),
    "hero_wave_4.png": lambda: wave_art(3038, 1248, 2.5),
    "crossfeed_bg_base.png": lambda: crossfeed_base(1520, 1354),
    "crossfeed_bg_layer_a.png": lambda: crossfeed_accent(1520, 1354),
    "crossfeed_bg_layer_b.png": lambda: crossfeed_top(1520, 1354),
}
# The crossfeed factory presets: parameter-group files whose root "PARAMETERS" carries the values
# of the crossfeed parameters in their own units (choices by index). The program installs them
# into FACTORY/CROSSFEED of the shared crossfeed preset folder when they are missing there.
CROSSFEED_FACTORY = {
    "Natural-Classic [id=d0dae7b5-7dfa-48c4-ad43-e12da966b4b3].xml":
        (60.0, 8.0, 2.0, 700, 0.0, 0.0),
    "Natural [id=eca71e40-8b9c-41b8-9ad2-be0ba9a66537].xml":
        (55.0, 7.5, 2.0, 650, 0.0, 0.0),
    "Lumbrel-Classic [id=9e41ea59-f650-4a40-8a21-48605e886d53].xml":
        (72.0, 12.0, 3.5, 900, 0.6, 0.4),
    "Lumbrel [id=c38a886f-1a48-41e5-a123-7213ac2ff0cd].xml":
        (70.0, 11.0, 3.0, 850, 0.5, 0.3),
    "Default-Classic [id=2bc3c011-926c-47c2-b025-3ef92ec4319b].xml":
        (60.0, 6.0, 2.0, 700, 0.0, 0.0),
    "Default-Old [id=40928e30-8248-4620-9475-766d1850f2d8].xml":
        (50.0, 6.0, 1.5, 700, 0.0, 0.0),
}


def crossfeed_preset(values):
    names = ["cf_wetdry", "cf_feedback_param_db", "cf_boost_db", "cf_cutoff", "cf_focus", "cf_width"]
    attributes = " ".join('%s="%s"' % (n, fmt(v)) for n, v in zip(names, values))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<PARAMETERS parameterGroupId="crossfeed" cf_enabled="1" %s/>\n'
            % attributes).encode("utf-8")


# The factory full preset that the local preset generator starts from ("0_START*.xml" in FACTORY/FULL
# of the OnyrOne preset tree): a full preset (root "QUOZ_FULL_PRESET") with a moderate hearing
# correction of each ear on its own (its band families below, PARAM_TABLE), a gentle two-pass
# limiter and the crossfeed off. The generator
# adds the listener's profile and drive; it leaves out "firSize", so the correction keeps its own
# length and the drive derivation designs with its default taps. Values are plain parameter values
# (choices by index), the form the full-preset loader reads.
START_PRESET_NAME = "0_START.xml"
START_PRESET = {
    "name": "0_START",
    "preset_uuid": "5f1c2a7e-0d43-4b8e-9a61-3c7d2e9b4f10",
    "EQ_PARAMS": [("hearingCorrectionEnabled", 1), ("htMode", 0), ("htBlend", 0.5), ("htSubProfile0", 1),
                  ("htSubProfile1", 1), ("globCorrUp", 0.4), ("globCorrDown", 0.2), ("maxCorrDb", 24),
                  ("maxStereoCorr", 10), ("globLrMono", 0), ("smooth", 0.3), ("outlierThresholdDb", 45),
                  ("stdHq", 1), ("stereoMode", 2), ("lowFreqMode", 0)],
    "LIMITER_PARAMS": [("limiter_bypass", 0), ("drive", 3), ("threshold", -1), ("ch_link", 0.5),
                       ("typeLimiter1Slot1", 0), ("typeLimiter2Slot1", 1), ("safety_enabled", 1),
                       ("outputLevelingEnabled", 0)],
    "CROSSFEED_PARAMS": [("cf_enabled", 0)],
}

# The twelve factory full-state presets of the preset slots and the moods (FACTORY/FULL_STATE of
# the limiter preset tree), under the file names the program looks for: "PARAM" children with the
# plain values of a few limiter-side parameters each; everything a file leaves out keeps the
# listener's value when it is applied. Moderate variations of drive, ceiling, channel link and
# limiter types, from the project's own choice.
SLOT_PRESETS = [
    ("ONYR_2Pass", "09eaeec2-ab80-40f4-a9df-9e466a0a017e",
     [("drive", 4), ("threshold", -1), ("ch_link", 0.5), ("typeLimiter1Slot1", 0), ("typeLimiter2Slot1", 1)]),
    ("Trap_Grit", "e4c7166b-61b2-4e5b-b993-696c8ff43d9c",
     [("drive", 7), ("threshold", -1.5), ("ch_link", 0.7), ("typeLimiter1Slot1", 1), ("typeLimiter2Slot1", 1),
      ("frequency_response", 0.5)]),
    ("Enhanced_Soft", "1a3c3181-6e9f-40d1-a21a-2c044cf53e4e",
     [("drive", 3), ("threshold", -1), ("ch_link", 0.5), ("typeLimiter1Slot1", 3), ("typeLimiter2Slot1", 3),
      ("frequency_response", 0.2)]),
    ("Big_Bottoms", "251007c6-5b3c-4da2-980b-b01c1d944be7",
     [("drive", 5), ("threshold", -1), ("ch_link", 0.6), ("typeLimiter1Slot1", 0), ("typeLimiter2Slot1", 2),
      ("tone", 1), ("tone_balance", 0.2)]),
    ("Subelo_Smooth", "8f3c468d-63f1-45a5-a395-b2f5edc391a3",
     [("drive", 3), ("threshold", -2), ("ch_link", 0.5), ("typeLimiter1Slot1", 2), ("typeLimiter2Slot1", 2),
      ("frequency_response", 0.15)]),
    ("Cake_Crashers", "97371881-ed33-44c5-be3d-d5d37624b5fb",
     [("drive", 8), ("threshold", -1), ("ch_link", 0.8), ("typeLimiter1Slot1", 2), ("typeLimiter2Slot1", 1),
      ("frequency_response", 0.6)]),
    ("Stereo_Width_Dark", "3628ddeb-831a-4424-9024-b5b49added6a",
     [("drive", 4), ("threshold", -1.5), ("ch_link", 0.1), ("typeLimiter1Slot1", 0), ("typeLimiter2Slot1", 1),
      ("tone_balance", 0.3)]),
    ("GTA6-v2", "be3f3f07-a248-4c5c-9975-503a8bde496d",
     [("drive", 6), ("threshold", -1), ("ch_link", 0.6), ("typeLimiter1Slot1", 2), ("typeLimiter2Slot1", 3)]),
    ("Subelo", "28992920-77d3-4eaa-a1a3-32eca9c3ab54",
     [("drive", 4), ("threshold", -1.5), ("ch_link", 0.5), ("typeLimiter1Slot1", 2), ("typeLimiter2Slot1", 1)]),
    ("Stereo_Width", "55f4e1d9-7da7-43e8-9403-03356cfaed19",
     [("drive", 4), ("threshold", -1), ("ch_link", 0), ("typeLimiter1Slot1", 0), ("typeLimiter2Slot1", 1)]),
    ("One_Of_Them", "9f61eafe-1591-467b-87e8-86a044d2dae9",
     [("drive", 5), ("threshold", -1), ("ch_link", 0.5), ("typeLimiter1Slot1", 1), ("typeLimiter2Slot1", 2)]),
    ("Big_Bottoms_4X", "7b683cf9-161f-48a1-a691-9c5d57d6e63e",
     [("drive", 9), ("threshold", -1.5), ("ch_link", 0.7), ("typeLimiter1Slot1", 0), ("typeLimiter2Slot1", 2),
      ("tone", 1), ("tone_balance", 0.1)]),
]

XML_HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'

# The hearing correction's band families (the share of the loss corrected per band, the weights of
# the two profile slots, the stereo treatments and the final factor): the base preset carries all of
# them, at the processor's own defaults as the engine's parameter table gives them, so that the
# correction a personal preset makes is the preset's and not whatever the processor held before,
# and the local generator's drive derivation designs the same correction the processor then runs.
# A float is written as the parameter tree holds it once loaded: on its 0.01 steps from its minimum.
PARAM_TABLE = os.path.join(ROOT, "params", "onyr_param_rows.inc")
BAND_FAMILY_ROW = re.compile(
    r'ONYR_PARAM_ROW\(((?:numBand|cvBandFreq|bandParam)(?:Ref|Htb|MsM|MsS|LrP|LrL|LrR|Cr)\w*), *\d+, *ONYR_PARAM_(\w+), '
    r'*([-+0-9.eE]+), *[^,]+, *([-+0-9.eE]+), *ONYR_(?:NO_)?ROUTE')


def band_family_defaults():
    with open(PARAM_TABLE, encoding="utf-8") as f:
        rows = BAND_FAMILY_ROW.findall(f.read())
    if len(rows) != 8 * (1 + 5 + 18):
        raise TextDataError("%s: expected the 192 band-family rows, found %d" % (PARAM_TABLE, len(rows)))
    out = []
    for name, kind, low, default in rows:
        if kind == "INT":
            out.append((name, str(int(float(default)))))
        else:
            start = float(low)
            snapped = start + 0.01 * math.floor((float(default) - start) / 0.01 + 0.5)
            out.append((name, ("%.2f" % snapped).rstrip("0").rstrip(".")))
    return out


def start_preset():
    out = [XML_HEAD + '<QUOZ_FULL_PRESET name="%s" preset_uuid="%s" isFactory="1" version="1">\n'
           % (START_PRESET["name"], START_PRESET["preset_uuid"])]
    for element in ("EQ_PARAMS", "LIMITER_PARAMS", "CROSSFEED_PARAMS"):
        attributes = " ".join('%s="%s"' % (k, fmt(v)) for k, v in START_PRESET[element])
        if element == "EQ_PARAMS":
            attributes += "".join(' %s="%s"' % (k, v) for k, v in band_family_defaults())
        out.append("  <%s %s/>\n" % (element, attributes))
    out.append("</QUOZ_FULL_PRESET>\n")
    return "".join(out).encode("utf-8")


def slot_preset(name, uuid, values):
    out = [XML_HEAD + '<FULL_STATE_PRESET name="%s" preset_uuid="%s" isFactory="1" version="1">\n' % (name, uuid)]
    out.extend('  <PARAM id="%s" value="%s"/>\n' % (k, fmt(v)) for k, v in values)
    out.append("</FULL_STATE_PRESET>\n")
    return "".join(out).encode("utf-8")


FITTING_STYLES = ["warm", "bright", "balanced", "clear", "deep", "smooth", "punchy", "wide", "gentle", "even",
                  "powerful"]

SVGS = {
    # The product logo: the round mark (the largest path) and the letters, each a path of its own.
    "logo_mark.svg": svg("255.94", "53.4",
                         '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#5b8cff"/>'
                         '<stop offset="1" stop-color="#b06bff"/></linearGradient></defs>'
                         '<path fill="url(#g)" d="M26.7 0 A26.7 26.7 0 1 1 26.69 0 Z M26.7 6 A20.7 20.7 0 1 0 26.71 6 Z'
                         ' M9 31 C17 17 24 41 32 27 S43 22 46 27 L46 33 C40 27 35 45 27 36 S15 35 9 37 Z"/>'
                         '<path fill="#ffffff" d="M66 12 H90 V18 H81 V42 H75 V18 H66 Z"/>'
                         '<path fill="#ffffff" d="M95 12 H115 V18 H101 V24 H113 V30 H101 V36 H115 V42 H95 Z"/>'
                         '<path fill="#ffffff" d="M120 12 H140 V18 H126 V24 H140 V42 H120 V36 H134 V30 H120 Z"/>'
                         '<path fill="#ffffff" d="M145 12 H165 V18 H151 V24 H165 V42 H145 V36 H159 V30 H145 Z"/>'
                         '<path fill="#ffffff" d="M170 42 L180 12 H186 L196 42 H190 L188 35 H178 L176 42 Z M180 29 H186 L183 20 Z"/>'
                         '<path fill="#ffffff" d="M201 12 H207 V36 H220 V42 H201 Z"/>'
                         '<path fill="#ffffff" d="M224 12 H231 L237 24 L243 12 H250 L240 30 V42 H234 V30 Z"/>'),
    "report_card_icon_a.svg": svg(41, 42, '<circle cx="20.5" cy="21" r="18" fill="#5b8cff"/>'),
    "report_card_icon_b.svg": svg(42, 42, '<rect x="4" y="4" width="34" height="34" rx="6" fill="#b06bff"/>'),
    "refresh_icon.svg": ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
                         '<path fill="#FFFFFF" d="M24 8a16 16 0 1 0 16 16h-4a12 12 0 1 1-12-12v6l8-8-8-8z"/>'
                         '</svg>\n'),
}


# ---------------------------------------------------------------------------------------------
# User manual stand-ins
# ---------------------------------------------------------------------------------------------

# The manual page of each language; its texts are in the text table "manual". The manual dialog reads
# pages of this shape from the product folder's data/manual, and its search works inside
# "docs-content". A section's text is one block per line (a "\n" in the data): "## " begins a
# sub-heading, "* " an item of a list, "# " a numbered step (the items and the steps next to each
# other form one list), and any other line a paragraph; `text` between backquotes is set as code (a
# command, a file name). The texts are written as text, never as markup: "<", ">" and "&" are
# escaped. Japanese carries no line-break hints here: a browser breaks Japanese lines by itself,
# and a hint between two characters would keep the search from finding the word they form.
MANUAL_STYLE = """body { font-family: sans-serif; margin: 0 auto; max-width: 760px; padding: 32px; line-height: 1.55; }
.docs-nav ol { padding-left: 1.4em; }
.docs-nav a { text-decoration: none; }
h2 { margin-top: 2em; border-bottom: 1px solid #8884; padding-bottom: 0.2em; }
h3 { margin-top: 1.4em; }
li { margin: 0.25em 0; }
code { font-family: monospace; background: #8882; padding: 0 0.25em; border-radius: 3px; overflow-wrap: anywhere; }"""
MANUAL_BLOCKS = [("## ", "h3"), ("* ", "ul"), ("# ", "ol")]


def manual_inline(text):
    """The text escaped for HTML, with `code` spans."""
    escaped = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    if escaped.count("`") % 2:
        raise TextDataError("manual: an unpaired ` in %r" % text)
    return re.sub(r"`([^`]*)`", r"<code>\1</code>", escaped)


def manual_section_body(text):
    """The HTML of one section's text (see above)."""
    out, open_list = [], None
    for line in text.split("\n"):
        if not line.strip():
            raise TextDataError("manual: an empty line in %r" % text)
        kind = next(((tag, line[len(mark):]) for mark, tag in MANUAL_BLOCKS if line.startswith(mark)), None)
        tag, body = kind if kind else ("p", line)
        if open_list and open_list != tag:
            out.append("    </%s>" % open_list)
            open_list = None
        if tag in ("ul", "ol"):
            if not open_list:
                out.append("    <%s>" % tag)
                open_list = tag
            out.append("      <li>%s</li>" % manual_inline(body))
        else:
            out.append("    <%s>%s</%s>" % (tag, manual_inline(body), tag))
    if open_list:
        out.append("    </%s>" % open_list)
    return "\n".join(out)


# The browser breaks a Japanese line between any two characters, splitting words ("痛 / み",
# "設 / 定"): the Japanese page breaks only between phrases, where a line-break hint of the texts
# stands after punctuation or after the kana that end a phrase and before the next one's first
# character (a kanji, katakana or Latin word, an opening bracket): a word and the kana that belong
# to it ("痛み、", "動作します") stay on one line. The hints kept become zero-width spaces (which
# the page's search reads past, and the program's own painted page takes as its breaks); a phrase
# wider than the line, which no hint parts, still breaks.
MANUAL_STYLE_WORDS_WHOLE = "body { word-break: keep-all; overflow-wrap: anywhere; }"
MANUAL_PHRASE_BREAK = "\u200b"


def is_hiragana(ch):
    return 0x3041 <= ord(ch) <= 0x309F


def manual_phrase_breaks(text):
    """The text with only the line-break hints that part two phrases (see above)."""
    out = []
    for i, ch in enumerate(text):
        if ch == LINE_BREAK_HINT:
            before = next((c for c in reversed(text[:i]) if c != LINE_BREAK_HINT), "")
            after = next((c for c in text[i + 1:] if c != LINE_BREAK_HINT), "")
            if not (before in BREAK_AFTER or (is_hiragana(before) and after and not is_hiragana(after))):
                continue
            if out and out[-1] == LINE_BREAK_HINT:
                continue
        out.append(ch)
    return "".join(out)


def manual_page(code, title, sections):
    title = manual_phrase_breaks(title)
    sections = [(manual_phrase_breaks(heading), manual_phrase_breaks(text)) for heading, text in sections]
    contents = "\n".join('      <li><a href="#section-%d">%s</a></li>' % (n, manual_inline(heading))
                         for n, (heading, _) in enumerate(sections, 1))
    body = "\n".join('    <h2 id="section-%d">%s</h2>\n%s' % (n, manual_inline(heading), manual_section_body(text))
                     for n, (heading, text) in enumerate(sections, 1))
    hinted = any(LINE_BREAK_HINT in text for text in [title] + [t for section in sections for t in section])
    style = MANUAL_STYLE + ("\n" + MANUAL_STYLE_WORDS_WHOLE if hinted else "")
    page = ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>\n%s\n</style>\n</head>\n<body>\n  <nav class=\"docs-nav\">\n    <strong>%s</strong>\n"
            "    <ol>\n%s\n    </ol>\n  </nav>\n  <main class=\"docs-content\">\n    <h1>%s</h1>\n%s\n  </main>\n"
            "</body>\n</html>\n" % (code, manual_inline(plain_hints(title)), style, manual_inline(title), contents,
                                      manual_inline(title), body))
    return page.replace(LINE_BREAK_HINT, MANUAL_PHRASE_BREAK)


def plain_hints(text):
    return text.replace(LINE_BREAK_HINT, "")


def manual_pages(rows):
    """The manual page of each language: the row manual_title, then a heading row and a text row for
    each section."""
    keys = [key for key, _ in rows]
    if (keys[:1] != ["manual_title"] or len(keys) % 2 == 0 or not all(k.endswith("_heading") for k in keys[1::2])
            or not all(k.endswith("_text") for k in keys[2::2])):
        raise TextDataError("manual: expected the row manual_title, then a ..._heading and a ..._text row "
                            "for each section")
    for i, code in enumerate(LANGS):
        texts = [row[i] for _, row in rows]
        if None in texts:
            raise TextDataError("manual: every language needs every text of its page")
        yield code, manual_page(code, texts[0], list(zip(texts[1::2], texts[2::2])))


# Every button, menu, title and label the manual names is the program's own text of that language.
# The manual quotes them with {text:key} and {caps:key}, which give the view's own words; what it
# writes as it is, outside a reference and outside `code`, is checked as a listener reads it: a
# quoted phrase, a run of words in capitals and each step of a menu path ("Options > ...") must
# be one of the texts of that language's tables, or one of the names below, which the program
# shows but does not write (the devices as ALSA names them, formats, abbreviations, names of other
# products), or the manual's own words for the system's settings.
MANUAL_NAMES = {
    # Shown by the program, not written by it: formats, abbreviations, products, the manual
    # button's glyph, the device types and the devices as the sound server and ALSA name them.
    "ALSA", "MIDI", "HL", "HDA", "PCH", "ALC897", "VST3", "WAV", "AIFF", "FLAC", "MP3", "M4A", "AI", "ONYR", "CSV",
    "USB", "MUSIC", "TESSALY", "HTTP", "MB", "МБ", "?", "Sound Server", "Built-in Audio Analog Stereo",
    "HDA Intel PCH, ALC897 Analog; Direct hardware device without any conversions",
    # The manual's own words: an ear doctor (French), the system's Do Not Disturb mode and Music
    # folder as the desktop names them.
    "ORL", "Не беспокоить", "Nicht stören", "Музыка",
}
MANUAL_QUOTES = [("\u201c", "\u201d"), ('"', '"'), ("\u00ab", "\u00bb"), ("\u201e", "\u201c"), ("\u300c", "\u300d"),
                 ("\u300e", "\u300f")]
REFERENCE_MARK = "\ue000"
CAPITAL = "A-Z\u00c0-\u00d6\u00d8-\u00de\u0400-\u042f"
CAPITALS_RUN = re.compile(r"(?<![\w])[%s0-9][%s0-9./&-]*(?: [%s0-9][%s0-9./&-]*)*(?![\w])"
                          % (CAPITAL, CAPITAL, CAPITAL, CAPITAL))
MENU_STEP = re.compile(r"((?:[%s][\w/.-]*\s)*[%s][\w/.-]*)\s*>\s*" % (CAPITAL, CAPITAL))


def plain(text):
    """A text as it reads: no line-break hints, no-break spaces as spaces."""
    return text.replace(LINE_BREAK_HINT, "").replace("\u00a0", " ").replace("\u202f", " ")


def manual_named_labels(text):
    """The labels a manual text names in its own words: (kind, label) for each quoted phrase, run of
    capitals and menu step written outside a reference and outside `code`."""
    text = plain(REFERENCE.sub(REFERENCE_MARK, re.sub(r"`[^`]*`", " ", text)))
    found = []
    for opening, closing in MANUAL_QUOTES:
        for match in re.finditer(re.escape(opening) + r"([^%s\n]+)%s" % (re.escape(closing), re.escape(closing)), text):
            quoted = match.group(1).strip()
            if quoted and REFERENCE_MARK not in quoted:
                found.append(("quote", quoted))
    for match in CAPITALS_RUN.finditer(text):
        run = match.group(0).strip(" .-/")
        words = run.split(" ")
        if sum(1 for ch in run if ch.isalpha()) >= 2 and not all(word in MANUAL_NAMES or not any(c.isalpha() for c in word)
                                                                 for word in words):
            found.append(("capitals", run))
    for match in MENU_STEP.finditer(text):
        found.append(("menu", match.group(1)))
    return found


def manual_label_faults(manual_rows, tables):
    """Each label a manual text names in its own words (manual_named_labels) that no text of that
    language's tables holds, as "key language: kind 'label'". manual_rows: the manual's rows as
    written (before their references are filled in); tables: read_texts()."""
    own = [set() for _ in LANGS]
    for table, rows in tables.items():
        if table in ("", "manual"):
            continue
        for _, texts in rows:
            for i, text in enumerate(texts):
                if text is not None:
                    own[i].add(plain(text).strip().casefold())
    names = {name.casefold() for name in MANUAL_NAMES}
    faults = []
    for key, texts in manual_rows:
        for i, text in enumerate(texts):
            for kind, label in manual_named_labels(text or ""):
                if label.casefold() not in own[i] and label.casefold() not in names:
                    faults.append("%s %s: %s '%s'" % (key, LANGS[i], kind, label))
    return faults


def read_manual_rows(folder=TEXTS):
    """The rows of the manual's data files as they are written: (key, texts)."""
    path = os.path.join(folder, "manual")
    rows = []
    for name in sorted(n for n in os.listdir(path) if n.endswith(".tsv")):
        for _, key, texts, _ in read_text_file(os.path.join(path, name), name):
            if texts is not None:
                rows.append((key, texts))
    return rows


# The folders of the tree that hold no view's code.
NOT_PRODUCT = {"tests", "scripts", "resources", "bench", "cmake"}


def product_string_literals(root=ROOT):
    """Every string literal of the product's C++ sources that could be a text key."""
    literal = re.compile(r'"([A-Za-z0-9_]+)"')
    found = set()
    for top in sorted(os.listdir(root)):
        if top in NOT_PRODUCT or top.startswith((".", "build")) or not os.path.isdir(os.path.join(root, top)):
            continue
        for base, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".cpp", ".h", ".inc")):
                    with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                        found.update(literal.findall(f.read()))
    return found


def manual_reference_faults(manual_rows, used):
    """Each key a manual text names with {text:...} or {caps:...} that no view looks up (not among
    the product's string literals `used`), other than the manual's own headings."""
    faults = []
    for key, texts in manual_rows:
        for named in sorted({m.group(2) for text in texts if text for m in REFERENCE.finditer(text)}):
            if named not in used and not re.match(r"manual_\d+_heading\Z", named):
                faults.append("%s: {%s} is no text a view shows" % (key, named))
    return faults


def check_manual_labels(manual_rows, tables, used=None):
    faults = manual_label_faults(manual_rows, tables) + manual_reference_faults(
        manual_rows, product_string_literals() if used is None else used)
    if faults:
        raise TextDataError("manual: names words that are not the program's own (name a label with "
                            "{text:key} or {caps:key} of a text a view shows): " + "; ".join(faults))


def write(path, data):
    """Writes the file unless it already holds exactly this, so that the build sees no change."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_json(path, value):
    write(path, json.dumps(value, ensure_ascii=False, indent=2) + "\n")


def generate(out, inc_out):
    """Writes every resource into out and the compiled text tables into inc_out."""
    texts = read_texts()
    check_tables(texts, [""] + list(LOCALE_TABLES) + list(INC_TABLES) + ["manual"])
    for name, table in locale_tables(texts).items():
        write_json(os.path.join(out, "locales", name), table)
    for table, name in INC_TABLES.items():
        write(os.path.join(inc_out, name), inc_table(table, texts[table]))
    write_json(os.path.join(out, "data", "protips-index.json"), PROTIPS_INDEX)
    write_json(os.path.join(out, "data", "device_index.json"), device_index())
    write(os.path.join(out, "data", "adjustment_factor_data.csv"), csv_adjustment())
    write(os.path.join(out, "data", "maximum_gain_data.csv"), csv_device_table(ASCENDING, max_gain))
    write(os.path.join(out, "data", "maximum_output_data.csv"), csv_device_table(TEST_ORDER, max_output))
    write(os.path.join(out, "data", "phon_model_data.csv"), csv_phon())
    for row in WALKTHROUGHS:
        write_json(os.path.join(out, "walkthroughs", row[0] + ".json"),
                   walkthrough(row, dict(texts["main"]), dict(texts["tutorial"])))

    for name, (w, h, alpha, colour) in IMAGES.items():
        write(os.path.join(out, "images", name), png(w, h, alpha, colour))
    for name, make in ARTWORK.items():
        write(os.path.join(out, "images", name), make())
    for i, style in enumerate(FITTING_STYLES):
        colour = (40 + 19 * i, 200 - 13 * i, 120 + 9 * i, 255)
        write(os.path.join(out, "images", "fitting_card_%s.png" % style), png(256, 256, True, colour))
    for name, text in SVGS.items():
        write(os.path.join(out, "images", name), text)

    for name, values in CROSSFEED_FACTORY.items():
        write(os.path.join(out, "presets", "crossfeed", name), crossfeed_preset(values))

    write(os.path.join(out, "presets", "full", START_PRESET_NAME), start_preset())
    for name, uuid, values in SLOT_PRESETS:
        write(os.path.join(out, "presets", "full_state", "%s [id=%s].xml" % (name, uuid)),
              slot_preset(name, uuid, values))

    check_manual_labels(read_manual_rows(), texts)
    for code, page in manual_pages(texts["manual"]):
        write(os.path.join(out, "manual", "Tessaly_UserManual_%s_Embed.html" % code), page)

    write(os.path.join(out, "audio", "sound_check_clip.wav"), sound_check_clip())


# Files in the output folders that the generator does not write.
NOT_GENERATED = {"README.md"}


def files_under(folder):
    found = set()
    for base, _, names in os.walk(folder):
        found.update(os.path.relpath(os.path.join(base, n), folder) for n in names)
    return found


def differences(written, committed, names):
    """How the files of committed named in names (paths relative to both folders) differ from
    those in written."""
    out = []
    for name in sorted(names):
        mine, theirs = os.path.join(written, name), os.path.join(committed, name)
        path = os.path.relpath(theirs, ROOT)
        if not os.path.isfile(theirs):
            out.append("%s is missing" % path)
        elif not os.path.isfile(mine):
            out.append("%s is not written by the generator" % path)
        elif not filecmp.cmp(mine, theirs, shallow=False):
            out.append("%s differs" % path)
    return out


def main():
    parser = argparse.ArgumentParser(description="Writes resources/ and the compiled text tables.")
    parser.add_argument("--out", default=os.path.join(ROOT, "resources"), help="the resources folder")
    parser.add_argument("--inc-out", default=os.path.join(ROOT, "common"),
                        help="the folder of LocaleStringsTable.inc and TooltipStringsTable.inc")
    parser.add_argument("--check", action="store_true",
                        help="write into a temporary folder and list the files of --out and --inc-out that "
                             "differ from the output, instead of writing there")
    args = parser.parse_args()
    out, inc_out = os.path.abspath(args.out), os.path.abspath(args.inc_out)
    if not args.check:
        generate(out, inc_out)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        generate(os.path.join(scratch, "resources"), os.path.join(scratch, "inc"))
        written = os.path.join(scratch, "resources")
        found = (differences(written, out, files_under(written) | (files_under(out) - NOT_GENERATED))
                 + differences(os.path.join(scratch, "inc"), inc_out, INC_TABLES.values()))
    for line in found:
        print(line)
    if found:
        print("%d files are not the generator's output: run python3 scripts/make-stand-in-assets.py and "
              "commit the data and the output together." % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except TextDataError as error:
        sys.exit("make-stand-in-assets.py: %s" % error)
