#!/usr/bin/env python3
"""Fails when product code hands a literal text to a label, a button, a menu or a painted string.

Every text a listener sees comes from the seven-language text data (scripts/data/texts/), so a
string literal with words in it, passed to one of the calls below, is English left in every other
language. The check reads the product's sources under ROOT (the same areas as the other source-tree
checks), with comments removed, and names the file and line of each such literal.

Looked at:
- the arguments of setText, setButtonText, setTooltip, setTextToShowWhenEmpty, setHelpText,
  addItem, addItemList, addSectionHeader, addSubMenu, setItems, setTextIfChanged, setUpLabel, setStateTexts,
  setButtonLabel, setTitle, setCaption, drawText, drawFittedText,
  drawMultiLineText and showMessageBoxAsync;
- the texts handed to the kit's own calls that show them: a dialog's show (its title, message and
  button texts: CustomConfirmDialog::show(parent, title, message, callback, "OK", "Cancel")), a
  dialog's answer button (addAnswerButton) and a two-line summary (setLines);
- a TextButton, ToggleButton or HorizontalButton declared with a text ({"WAKE"}: its name is its
  text), and a Label declared with a text after its component name.

Not refused: a text key (lower-case words joined by underscores, "inbox_title", or the end of one
joined to its start: "_title"), a field or
component name (one lower-case word, or words joined in camel case: "LockToggleButton"), a placeholder
("{count}"), and a literal that holds no word once the product's names, units and single letters
(a channel's "L", a close "X") are taken out: "0.00 ms", " dB", "TESSALY". The previews of the
snapshot tool (files named *Preview*, and app/snapshot/) fill views with a listener's own sample
content and are not read. A literal that must stay is listed, with its reason, in the allow-list
(tests/support/literal_texts_allowed.txt: "path<TAB>literal" rows).

Usage: check_literal_texts.py ROOT [ALLOW_LIST]
"""

import os
import re
import sys

AREAS = ("account app assistant chrome common engine hearing migration net onboarding player presets processor "
         "services settings desktop mobile ui").split()

CALLS = ("setText", "setButtonText", "setTooltip", "setTextToShowWhenEmpty", "setHelpText", "addItem",
         "addItemList", "addSectionHeader", "addSubMenu", "setTextIfChanged", "setUpLabel", "setStateTexts",
         "setButtonLabel", "setTitle", "setCaption", "setItems", "drawText", "drawFittedText",
         "drawMultiLineText", "showMessageBoxAsync", "show", "addAnswerButton", "setLines")
CALL = re.compile(r"\b(" + "|".join(CALLS) + r")\s*\(")
BUTTON = re.compile(r"\b(?:juce::)?(TextButton|ToggleButton|HorizontalButton)\s+\w+\s*[({]")
DECLARATOR = re.compile(r"\s*,\s*\w+\s*[({]")
LABEL = re.compile(r"\b(?:juce::)?(Label)\s+\w+\s*[({]")

# A text key ("inbox_title"), a field or component name ("description", "LockToggleButton").
KEY = re.compile(r"[a-z][a-z0-9]*(?:_[a-z0-9]+)+|(?:_[a-z0-9]+)+|[a-z][a-z0-9]*|[A-Za-z][a-z0-9]*(?:[A-Z][a-z0-9]+)+")
PLACEHOLDER = re.compile(r"\{[a-z_]+\}")
# The product's names and the units the views show next to numbers.
NAMES_AND_UNITS = re.compile(
    r"(?<![A-Za-z])(?:Tessaly|TESSALY|Corvane|CORVANE|Onyr|ONYR|VST3|dBFS|dBHL|dBTP|dB|DB|kHz|Hz|HZ|ms|MS|LUFS|"
    r"LU|px|x|s|k|%)(?![A-Za-z])")
WORD = re.compile(r"[A-Za-z]{2,}")


def strip_comments(source):
    """The source with comments turned into spaces (line breaks kept) and literals left whole."""
    out, i, n = [], 0, len(source)
    while i < n:
        if source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", source[i:j]))
            i = j
        elif source[i] in "\"'":
            j = skip_literal(source, i)
            out.append(source[i:j])
            i = j
        else:
            out.append(source[i])
            i += 1
    return "".join(out)


def skip_literal(source, start):
    """The index just past the quoted literal that opens at start (raw strings included)."""
    quote = source[start]
    if quote == '"' and start > 0 and source[start - 1] == "R":
        close = source.find("(", start)
        delimiter = source[start + 1:close]
        end = source.find(")" + delimiter + '"', close)
        return len(source) if end < 0 else end + len(delimiter) + 2
    j = start + 1
    while j < len(source) and source[j] != quote:
        j += 2 if source[j] == "\\" else 1
    return j + 1


def arguments(source, start):
    """The text between the bracket that opens just before start and its partner, and its end."""
    depth, j = 1, start
    while j < len(source) and depth > 0:
        if source[j] in "\"'":
            j = skip_literal(source, j)
            continue
        if source[j] in "([{":
            depth += 1
        elif source[j] in ")]}":
            depth -= 1
        j += 1
    return source[start:j - 1]


def split_top_level(args):
    parts, depth, current, j = [], 0, [], 0
    while j < len(args):
        c = args[j]
        if c in "\"'":
            k = skip_literal(args, j)
            current.append(args[j:k])
            j = k
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
        j += 1
    parts.append("".join(current))
    return parts


LITERAL = re.compile(r'(?<![A-Za-z0-9_])(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def shown_words(literal):
    """The words a listener would read in the literal, or None when it holds none."""
    if KEY.fullmatch(literal):
        return None
    text = re.sub(r"\\x[0-9a-fA-F]{2}|\\.", " ", literal)
    text = PLACEHOLDER.sub(" ", text)
    text = NAMES_AND_UNITS.sub(" ", text)
    return text if WORD.search(text) else None


def offences(root, relative, allowed):
    with open(os.path.join(root, relative), encoding="utf-8") as f:
        source = strip_comments(f.read())
    found = []

    def look(where, args, what):
        line = source.count("\n", 0, where) + 1
        for literal in LITERAL.findall(args):
            if shown_words(literal) is not None and (relative, literal) not in allowed:
                found.append(f'{relative}:{line}: literal text "{literal}" passed to {what}')

    for match in CALL.finditer(source):
        look(match.start(), arguments(source, match.end()), match.group(1) + "()")
    for match in BUTTON.finditer(source):
        # One declaration may declare several buttons: TextButton a{"A"}, b{"B"};
        end = match.end()
        while True:
            args = arguments(source, end)
            look(match.start(), args, "a " + match.group(1) + "'s text")
            end += len(args) + 1
            more = DECLARATOR.match(source, end)
            if more is None:
                break
            end = more.end()
    for match in LABEL.finditer(source):
        parts = split_top_level(arguments(source, match.end()))
        look(match.start(), ",".join(parts[1:]), "a Label's text")
    return found


def read_allowed(path):
    allowed = set()
    if path is None:
        return allowed
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 2:
                sys.exit(f"{path}:{number}: a row is a path and a literal, separated by one tab")
            allowed.add((cells[0], cells[1]))
    return allowed


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = sys.argv[1]
    allowed = read_allowed(sys.argv[2] if len(sys.argv) == 3 else None)
    found = []
    for area in AREAS:
        for folder, _, files in sorted(os.walk(os.path.join(root, area))):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")) or "Preview" in name:
                    continue
                relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if relative.startswith("app/snapshot/"):
                    continue
                found += offences(root, relative, allowed)
    if found:
        print("literal texts in views (give each a key in scripts/data/texts/):")
        print("\n".join("  " + line for line in found))
        return 1
    print("no literal texts in views")
    return 0


if __name__ == "__main__":
    sys.exit(main())
