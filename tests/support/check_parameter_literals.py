#!/usr/bin/env python3
"""Fails, naming file and line, when product code writes an engine parameter's identifier as a
string literal instead of naming it by its constant (ParamIds::drive, params/ParamIds.h) or its
row (ONYR_PARAM_drive): a misspelt literal compiles, a misspelt constant does not.

    check_parameter_literals.py --root DIR [--table FILE | --identifiers FILE]
        checks every C and C++ source below DIR but those of engine/ and processor/ (which own
        the rows and name them by row) and tests/ and bench/ (which may pin stored bytes), and
        hidden and build folders
    check_parameter_literals.py --root DIR --expect FILE
        the same on a tree of faults, passing only when the findings are exactly the lines FILE
        lists ("path:line: quoted line", one a line)
    check_parameter_literals.py --root DIR --count
        prints how many literals name a parameter, and in how many files, and passes

The identifiers are the rows of the one parameter list, DIR/params/onyr_param_rows.inc unless
--table names another such list; --identifiers reads them from a plain file, one a line.

What it refuses (comments are skipped; adjacent literals are joined as the compiler joins them):
- a literal equal to an identifier ("drive"), wherever it stands: a call's argument, an
  initialiser list, a comparison, a table;
- a piece of an identifier family that code joins into identifiers ("Point" + k + "Drive",
  juce::String("bandParam") + family) or tests names against (id.startsWith("macro_knob_")): a
  literal of three or more letters, digits and underscores that stands next to a "+", "+=" or
  "<<" (alone or made a string in place), or is the argument of startsWith or endsWith, and that
  is a part of an identifier cut where its words or numbers meet. The family comes from the table
  (a run of rows, a lookup) instead.

A literal that equals an identifier but names no parameter (a text key, a key of the web service)
stays when its line says why, in a comment "not a parameter: <reason of three words or more>". A
marker on a line without such a literal is refused too, so that the markers stay few and true.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import matches_expected, program_sources  # noqa: E402

LEFT_OUT = ("engine", "processor", "tests", "bench")
ROW = re.compile(r"^\s*(?:/\*.*?\*/\s*)?ONYR_PARAM_ROW\((\w+),", re.M)
MARKER = re.compile(r"//\s*not a parameter:\s*(.*)$")
JOINERS = ("+", "+=", "<<")
PIECE_CALLS = ("startsWith", "endsWith", "startsWithIgnoreCase", "endsWithIgnoreCase")
PIECE = re.compile(r"[A-Za-z0-9_]{3,}")


def read_identifiers(table, plain):
    if plain:
        with open(plain, encoding="utf-8") as f:
            return {line.strip() for line in f if line.strip() and not line.startswith("#")}
    with open(table, encoding="utf-8") as f:
        return set(ROW.findall(f.read()))


def lex(text):
    """The literals and the other tokens of the text: a list of (kind, value, line, start), kind
    "lit" for a string literal (value its contents), "tok" for anything else; comments are left
    out and a comment's text is kept per line for the markers."""
    items, comments = [], {}
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r\f\v":
            i += 1
        elif c == "\\" and i + 1 < n and text[i + 1] == "\n":
            line += 1
            i += 2
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            comments.setdefault(line, []).append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "#" and text[text.rfind("\n", 0, i) + 1:i].strip(" \t") == "":
            m = re.match(r"#\s*(include|import|include_next)\b[^\n]*", text[i:])
            if m:
                i += m.end()  # the name of an included header is a path, not a literal
            else:
                items.append(("tok", "#", line, i))
                i += 1
        elif c == '"' or (c in "uUL8R" and re.match(r'(?:u8|u|U|L)?R?"', text[i:])
                          and (i == 0 or not re.match(r"[A-Za-z_0-9]", text[i - 1]))):
            m = re.match(r'((?:u8|u|U|L)?)(R?)"', text[i:])
            start, start_line = i, line
            i += m.end()
            if m.group(2):
                d = re.match(r'([^()\\\s]{0,16})\(', text[i:])
                delimiter = d.group(1) if d else ""
                close = ")" + delimiter + '"'
                end = text.find(close, i)
                end = n if end < 0 else end
                value = text[i + (len(delimiter) + 1 if d else 0):end]
                line += text.count("\n", i, end)
                i = end + len(close)
            else:
                j = i
                while j < n and text[j] not in '"\n':
                    j += 2 if text[j] == "\\" else 1
                value = text[i:j]
                i = j + 1
            items.append(("lit", value, start_line, start))
        elif c == "'":
            before = re.search(r"([A-Za-z_0-9.]+)$", text[max(0, i - 64):i])
            if before and before.group(1) not in ("u8", "u", "U", "L") and re.match(r"[0-9.]", before.group(1)):
                i += 1  # a digit separator
                continue
            j = i + 1
            while j < n and text[j] not in "'\n":
                j += 2 if text[j] == "\\" else 1
            items.append(("tok", "'", line, i))
            i = j + 1
        else:
            m = re.match(r"[A-Za-z_][A-Za-z_0-9]*|\+=|\+\+|<<=|<<|::|->|[0-9][A-Za-z0-9_.']*|.", text[i:], re.S)
            items.append(("tok", m.group(0), line, i))
            i += m.end()
    return items, comments


def joined_literals(items):
    """Adjacent literals joined into one: (value, first line, index of the first, index of the last)."""
    out, k = [], 0
    while k < len(items):
        if items[k][0] != "lit":
            k += 1
            continue
        first, value = k, items[k][1]
        while k + 1 < len(items) and items[k + 1][0] == "lit":
            k += 1
            value += items[k][1]
        out.append((value, items[first][2], first, k))
        k += 1
    return out


def is_piece(literal, identifiers):
    """True when the literal is a part of an identifier, cut where its words or numbers meet."""
    if not PIECE.fullmatch(literal) or literal in identifiers:
        return False
    for identifier in identifiers:
        k = identifier.find(literal)
        while k >= 0:
            end = k + len(literal)
            left = k == 0 or identifier[k - 1].isdigit() or identifier[k - 1] == "_" or literal[0] in "_" \
                or literal[0].isupper() or literal[0].isdigit()
            right = end == len(identifier) or identifier[end].isdigit() or identifier[end].isupper() \
                or identifier[end] == "_" or literal[-1] == "_" or literal[-1].isdigit()
            if left and right:
                return True
            k = identifier.find(literal, k + 1)
    return False


def hits_in(text, identifiers):
    """The literals that name a parameter, as (line, kind) with kind "identifier" or "piece", and
    the markers, as {line: whether the reason has three words or more}."""
    items, comments = lex(text)
    markers = {}
    for number, texts in comments.items():
        for comment in texts:
            m = MARKER.search(comment)
            if m:
                markers[number] = len(re.findall(r"[A-Za-z]+", m.group(1))) >= 3
    hits = []
    for value, number, first, last in joined_literals(items):
        if value in identifiers:
            hits.append((number, "identifier"))
        elif joined(items, first, last) and is_piece(value, identifiers):
            hits.append((number, "piece"))
    return hits, markers


def token(items, k):
    return items[k][1] if 0 <= k < len(items) and items[k][0] == "tok" else ""


def joined(items, first, last):
    """True when the literal items[first..last] is joined to other text, alone or made a string
    first (juce::String("bandParam") + family), or given to a test of a piece."""
    before, after = first - 1, last + 1
    if token(items, before) == "(" and token(items, after) == ")":
        if token(items, before - 1) in PIECE_CALLS:
            return True
        # A string made in place: step over the parentheses and the qualified name of its type.
        k = before - 1
        while re.match(r"[A-Za-z_]", token(items, k)) and token(items, k - 1) == "::":
            k -= 2
        if re.match(r"[A-Za-z_]", token(items, k)):
            before, after = k - 1, after + 1
    return token(items, before) in JOINERS or token(items, after) in JOINERS


def findings_in(text, identifiers):
    hits, markers = hits_in(text, identifiers)
    found = {number for number, _ in hits if not markers.get(number)}
    found.update(number for number in markers if number not in {n for n, _ in hits})
    return sorted(found)


def quoted(text, number):
    return text.split("\n")[number - 1].strip(" \t\r\f\v")


def check(root, identifiers):
    results = []
    for path in program_sources(root, LEFT_OUT):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", errors="surrogateescape")
        for number in findings_in(text, identifiers):
            line = quoted(text, number).encode("utf-8", errors="surrogateescape").decode("utf-8", errors="replace")
            results.append(f"{relative}:{number}: {line}")
    return results


def count(root, identifiers):
    literals, pieces, files = 0, 0, set()
    for path in program_sources(root, LEFT_OUT):
        with open(path, "rb") as f:
            hits, markers = hits_in(f.read().decode("utf-8", errors="surrogateescape"), identifiers)
        for number, kind in hits:
            if number in markers:
                continue
            literals += kind == "identifier"
            pieces += kind == "piece"
            files.add(path)
    return literals, pieces, len(files)


USE = ("name each parameter by its constant (ParamIds::drive, params/ParamIds.h) or its row (ONYR_PARAM_drive), "
       "and a family by its rows; a literal that names no parameter says why on its line "
       "(// not a parameter: <reason>)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--table")
    parser.add_argument("--identifiers")
    parser.add_argument("--expect")
    parser.add_argument("--count", action="store_true")
    options = parser.parse_args()
    table = options.table or os.path.join(options.root, "params", "onyr_param_rows.inc")
    identifiers = read_identifiers(table, options.identifiers)
    if not identifiers:
        print(f"no parameter identifiers found in {options.identifiers or table}")
        return 1
    if options.count:
        literals, pieces, files = count(options.root, identifiers)
        print(f"{literals + pieces} literals name engine parameters ({literals} identifiers, {pieces} pieces of "
              f"families) in {files} files")
        return 0
    results = check(options.root, identifiers)
    if options.expect:
        return matches_expected(results, options.expect, "literals")
    if results:
        print("Engine parameters named by literal text:\n  " + "\n  ".join(results) + "\n" + USE)
        return 1
    print(f"every engine parameter ({len(identifiers)} identifiers) is named by its constant or its row")
    return 0


if __name__ == "__main__":
    sys.exit(main())
