#!/usr/bin/env python3
"""Fails, naming file and line, when a source of the program lists a folder recursively other than
through the program's one walk (common/FolderWalk), which follows no loop, stays within its depth,
entries and time, and stops when the program or the plug-in ends.

    check_folder_walks.py --root DIR [--exempt REGEX]
        checks every C, C++ and Objective-C source below DIR (tests/, bench/, build folders and
        hidden folders left out, as the file-read check leaves them out) and every file of the tree
        they include
    check_folder_walks.py --root DIR --expect FILE
        the same on a tree of faults, passing only when the findings are exactly the lines FILE
        lists ("path:line: quoted line", one a line)

What it refuses, in code (comments and the insides of literals are blanked first, splices and ##
undone, as the file-read check does):
- JUCE's listing of a folder's children with recursion, findChildFiles: its searchRecursively
  argument (the second of the form that returns the files, the third of the form that fills a
  list) anything but the literal false (true, or a name or expression that may be true); the
  function's address taken, which hides its arguments;
- JUCE's directory iterators, RangedDirectoryIterator and DirectoryIterator (and a name a
  using-declaration or typedef gives either), made with an isRecursive argument (the second)
  anything but the literal false: a temporary, an object of its own, made by new, with braces or
  parentheses;
- std::filesystem's recursive_directory_iterator under any name (also through a namespace alias),
  and the C library's tree walkers ftw, nftw and fts_open.
A listing of one folder (recursion false) passes: it cannot go round a loop.

Each finding names the file (relative to DIR), the line the call starts on and that line whole,
trimmed.
"""
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import argument_list, run, tokens  # noqa: E402

DEFAULT_EXEMPT = r"(^|/)common/FolderWalk\.(cpp|h)$"
ITERATORS = {"RangedDirectoryIterator", "DirectoryIterator"}
ALWAYS = {"recursive_directory_iterator", "ftw", "nftw", "fts_open"}
MAYBE = re.compile(r"findChildFiles|DirectoryIterator|recursive_directory_iterator|\bn?ftw\b|fts_open|##|\\[ \t\r]*\n")


def is_false(argument):
    return argument == ["false"]


def iterator_aliases(code):
    """The names the file gives JUCE's iterators by a using-declaration or a typedef."""
    names = set(ITERATORS)
    iterator = r"(?:::\s*)?(?:juce\s*::\s*)?(?:Ranged)?DirectoryIterator"
    for m in re.finditer(r"\busing\s+([A-Za-z_]\w*)\s*=\s*" + iterator + r"\s*;", code):
        names.add(m.group(1))
    for m in re.finditer(r"\btypedef\s+" + iterator + r"\s+([A-Za-z_]\w*)\s*;", code):
        names.add(m.group(1))
    return names


def recursion_of_find_child_files(args):
    """The searchRecursively argument of a findChildFiles call: the second when the first names
    what to look for (File::findFiles and the rest), else the third (the form that fills a list
    it is given first); None when the call has no such argument."""
    if not args:
        return None
    first = args[0]
    looks_for = any(t.startswith("find") or t == "ignoreHiddenFiles" for t in first) or (
        len(first) == 1 and re.match(r"[0-9]", first[0]))
    index = 1 if looks_for else 2
    return args[index] if len(args) > index else None


def findings_in(code, line_of):
    toks = tokens(code)
    iterators = iterator_aliases(code)
    found = []
    for k, (t, pos) in enumerate(toks):
        if not re.match(r"[A-Za-z_]", t):
            continue
        nxt = toks[k + 1][0] if k + 1 < len(toks) else ""
        hit = False
        if t in ALWAYS:
            # The C library's walkers by their calls alone (a member or a local of that name is
            # no walker); std::filesystem's iterator wherever it is named.
            hit = t == "recursive_directory_iterator" or (nxt == "(" and not (k >= 1 and toks[k - 1][0] in (".", "->")))
        elif t == "findChildFiles":
            if nxt == "(":
                args = argument_list(toks, k + 1)
                recursion = recursion_of_find_child_files(args) if args is not None else None
                # A declaration of a function of that name (a type before it) lists nothing.
                declared = k >= 1 and re.match(r"[A-Za-z_>&*]", toks[k - 1][0]) and toks[k - 1][0] not in (
                    "return", "co_return", "else", "do")
                hit = args is None or (recursion is not None and not is_false(recursion) and not declared)
            else:
                hit = k >= 2 and toks[k - 1][0] == "::" and toks[k - 2][0] == "File"  # its address
        elif t in iterators and not (k >= 1 and toks[k - 1][0] in ("using", "typedef")) and nxt != "=":
            # Made in place (a temporary, by new), or as an object of its own.
            at = None
            if nxt in ("(", "{"):
                at = k + 1
            elif re.match(r"[A-Za-z_]", nxt) and k + 2 < len(toks) and toks[k + 2][0] in ("(", "{"):
                at = k + 2
            if at is not None:
                args = argument_list(toks, at)
                hit = args is None or (len(args) >= 2 and not is_false(args[1]))
        if hit:
            found.append(line_of[pos])
    return sorted(set(found))


USE = ("walk them through FolderWalk::walk or FolderWalk::files (common/FolderWalk.h), which follow no loop, "
       "stop at their budget and when the program ends, and, for the message thread, FolderWalk::beside")


def main():
    return run(__doc__, DEFAULT_EXEMPT, findings_in, MAYBE, "recursive listings",
               "Folders listed recursively around the one walk", USE, "every folder is walked through the one walk")


if __name__ == "__main__":
    sys.exit(main())
