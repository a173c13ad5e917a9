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
  the iterators are also refused when copy-list-initialised ("= {...}") or made through a template of
  their type (std::make_unique<juce::DirectoryIterator>(...));
- std::filesystem's recursive_directory_iterator under any name (also through a namespace alias),
  and the C library's tree walkers ftw, nftw and fts_open;
- JUCE's copyDirectoryTo, which enters every link to a folder it meets, and deleteRecursively
  with an argument (followSymlinks) anything but the literal false;
- a walk written by hand: a function, or a lambda kept under a name, that lists a folder (any of
  JUCE's listings, std::filesystem's directory_iterator, opendir, readdir, scandir) and calls
  itself; its finding is the line of its name.
A listing of one folder (recursion false) passes: it cannot go round a loop.

Each finding names the file (relative to DIR), the line the call starts on and that line whole,
trimmed.
"""
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import argument_list, member_access, run, tokens  # noqa: E402

DEFAULT_EXEMPT = r"(^|/)common/FolderWalk\.(cpp|h)$"
ITERATORS = {"RangedDirectoryIterator", "DirectoryIterator"}
ALWAYS = {"recursive_directory_iterator", "ftw", "nftw", "fts_open"}
# JUCE's own walks of a tree: a copy of a folder enters every link to a folder it meets, and so
# does a removal told to follow links.
FOLLOWING = {"copyDirectoryTo", "deleteRecursively"}
MAYBE = re.compile(r"findChildFiles|DirectoryIterator|directory_iterator|\bn?ftw\b|fts_open|opendir|readdir|scandir|copyDirectoryTo|deleteRecursively|##|\\[ \t\r]*\n")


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


LISTINGS = {"findChildFiles", "RangedDirectoryIterator", "DirectoryIterator", "directory_iterator", "opendir",
            "fdopendir", "readdir", "scandir"}
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept",
                 "static_assert", "requires"}
AFTER_PARAMETERS = {"const", "noexcept", "override", "final", "mutable", "volatile", "&", "&&"}


def matching(toks, at, step=1):
    """The index of the bracket that matches toks[at]: the one that closes it (step 1, toks[at] an
    opening bracket) or the one that opens it (step -1, a closing one); None when none does."""
    deeper, shallower = ("([{", ")]}") if step > 0 else (")]}", "([{")
    depth, k = 0, at
    while 0 <= k < len(toks):
        t = toks[k][0]
        if t in deeper:
            depth += 1
        elif t in shallower:
            depth -= 1
            if depth == 0:
                return k
        k += step
    return None


def walking_helpers(toks):
    """A walk of a tree written by hand: a function (or a lambda kept under a name) that lists a
    folder and calls itself, whatever listing it makes, so that each folder below is listed in
    its turn and a link back up is walked round. Yields the index of the function's name."""
    for i, (t, _) in enumerate(toks):
        if t != "{":
            continue
        k = i - 1
        while k >= 0 and (toks[k][0] in AFTER_PARAMETERS or (toks[k][0] == ")" and k >= 1 and toks[k - 1][0] == "(" and
                                                              k >= 2 and toks[k - 2][0] == "noexcept")):
            k -= 1
        if k < 0 or toks[k][0] != ")":
            continue
        start = matching(toks, k, -1)
        if start is None or start == 0:
            continue
        name_at = start - 1
        if toks[name_at][0] == "]":  # a lambda: its name is what it is assigned to
            capture = matching(toks, name_at, -1)
            if capture is None or capture < 2 or toks[capture - 1][0] != "=":
                continue
            name_at = capture - 2
        name = toks[name_at][0]
        if not re.match(r"[A-Za-z_]\w*$", name) or name in NOT_FUNCTIONS:
            continue
        end = matching(toks, i)
        if end is None:
            continue
        body = [toks[j][0] for j in range(i + 1, end)]
        if not LISTINGS.intersection(body):
            continue
        calls_itself = any(body[j] == name and j + 1 < len(body) and body[j + 1] == "(" and
                           (j == 0 or body[j - 1] not in (".", "->") or (j >= 2 and body[j - 2] == "this"))
                           for j in range(len(body)))
        if calls_itself:
            yield name_at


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
        elif t in FOLLOWING and nxt == "(" and member_access(toks, k):
            args = argument_list(toks, k + 1)
            hit = t == "copyDirectoryTo" or args is None or (bool(args) and not is_false(args[0]))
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
            elif re.match(r"[A-Za-z_]", nxt) and k + 3 < len(toks) and toks[k + 2][0] == "=" and toks[k + 3][0] == "{":
                at = k + 3  # copy-list-initialised
            elif nxt == ">" and k + 2 < len(toks) and toks[k + 2][0] == "(":
                at = k + 2  # made through a template of its type (std::make_unique and the like)
            if at is not None:
                args = argument_list(toks, at)
                hit = args is None or (len(args) >= 2 and not is_false(args[1]))
        if hit:
            found.append(line_of[pos])
    found.extend(line_of[toks[k][1]] for k in walking_helpers(toks))
    return sorted(set(found))


USE = ("walk them through FolderWalk::walk or FolderWalk::files (common/FolderWalk.h), which follow no loop, "
       "stop at their budget and when the program ends, and, for the message thread, FolderWalk::beside")


def main():
    return run(__doc__, DEFAULT_EXEMPT, findings_in, MAYBE, "recursive listings",
               "Folders listed recursively around the one walk", USE, "every folder is walked through the one walk")


if __name__ == "__main__":
    sys.exit(main())
