#!/usr/bin/env python3
"""Fails, naming file and line, when a source of the program lists a folder other than through the
program's one walk (common/FolderWalk), which follows no loop, stays within its depth, entries and
time, stops when the program or the plug-in ends and tells when its budget cut it short; a listing
of one folder is that walk too, with a budget of depth 0 (FolderWalk::Budget::oneFolder and
oneFolderWithin).

    check_folder_walks.py --root DIR [--exempt REGEX]
        checks every C, C++ and Objective-C source below DIR (tests/, bench/, build folders and
        hidden folders left out, as the file-read check leaves them out) and every file of the tree
        they include
    check_folder_walks.py --root DIR --expect FILE
        the same on a tree of faults, passing only when the findings are exactly the lines FILE
        lists ("path:line: quoted line", one a line)

What it refuses, in code (comments and the insides of literals are blanked first, splices and ##
undone, as the file-read check does):
- every listing of a folder but the walk's, recursive or not, by its name wherever it stands (a
  call, an address taken, a template argument, an alias made of it, a wrapper's body):
  - JUCE's: findChildFiles, getNumberOfChildFiles, containsSubDirectories,
    RangedDirectoryIterator, DirectoryIterator, DirectoryContentsList, and its walks of a tree,
    copyDirectoryTo and deleteRecursively (FolderWalk::remove removes a tree);
  - std::filesystem's (and any library's of those names): directory_iterator,
    recursive_directory_iterator;
  - the C library's and the kernel's: opendir, fdopendir, readdir, readdir64, readdir_r,
    readdir64_r, scandir, scandir64, scandirat, getdents, getdents64, posix_getdents,
    getdirentries, getdirentries64, glob, glob64, wordexp, ftw, ftw64, nftw, nftw64, fts_open,
    fts_read, fts_children, std::filesystem's remove_all, and the system call numbers of getdents
    (SYS_getdents, SYS_getdents64, __NR_getdents, __NR_getdents64) with a call of syscall whose
    number no SYS_ or __NR_ name says (a number, a variable, a cast); these by any use but a
    member's of that name (a.glob) or a variable declared of it (int glob);
  - std::filesystem's is_empty (called), copy (named through std::filesystem or an alias of it)
    and copy_options::recursive;
  - a listing looked up by its name (a literal "opendir", as dlsym takes it), and another program
    that lists (a literal command line of find, ls or locate, or one of them first of an
    argument list: {"find", folder, ...});
- a walk made by hand around the one walk's listings: a function, or a lambda kept under a name,
  that lists a folder (any listing above, or FolderWalk's walk, files, eachFile, folders, filesIn,
  foldersIn and entriesIn), calls one that does, or calls such a caller, and that calls itself
  again: directly, through other functions (mutual recursion, across files: the program's
  functions are matched by name and number of arguments, and an overload calling its name calls
  another of its overloads), through another object of its class (other.visit(...)), or, for a
  generic lambda, by being handed itself (walk(walk, folder)); a lambda handed to a call that is
  no listing (a callback for later: callAsync, a reply) is not part of the function's calls, but
  one made for each folder of a listing (for (child : foldersIn(folder)) callAsync([child] {
  visit(child); })) is. Calls are also the object's own call operator ((*this)(child)), a
  constructor (std::make_unique<T>, new T, T{...}, and adding to a member of the class's own kind:
  children.emplace_back(folder)), and a macro whose body lists. A lister any number of calls below
  the recursion is seen. Its finding is the line of its name. Not seen: recursion through objects
  of two other classes;
- an explicit stack or queue of folders over the one walk's listing of one folder: a call of
  FolderWalk's walk, folders, foldersIn or entriesIn inside a loop whose body takes its next folder
  from a container (pop_back, pop_front, pop, removeLast, removeAndReturn, erase, remove, extract,
  front, back, getFirst, getLast, top), or adds to a container its head reads (a work list read by
  its index: for (i = 0; i < all.size(); ++i) all.addArray(foldersIn(all[i]))).

Each finding names the file (relative to DIR), the line the name starts on and that line whole,
trimmed.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import (clean, matches_expected, program_sources, quoted, read_lines, tokens,  # noqa: E402
                              with_included)

DEFAULT_EXEMPT = r"(^|/)common/FolderWalk\.(cpp|h)$"
# Named as JUCE or a C++ library names them: refused wherever they stand.
LIBRARY_LISTINGS = {"findChildFiles", "getNumberOfChildFiles", "containsSubDirectories", "RangedDirectoryIterator",
                    "DirectoryIterator", "DirectoryContentsList", "copyDirectoryTo", "deleteRecursively",
                    "directory_iterator", "recursive_directory_iterator"}
# The C library's and the kernel's: refused but as a member's name or a variable declared of it.
C_LISTINGS = {"opendir", "fdopendir", "readdir", "readdir64", "readdir_r", "readdir64_r", "scandir", "scandir64",
              "scandirat", "getdents", "getdents64", "posix_getdents", "getdirentries", "getdirentries64", "glob",
              "glob64", "wordexp", "ftw", "ftw64", "nftw", "nftw64", "fts_open", "fts_read", "fts_children",
              # std::filesystem's removal of a tree: no other library has a remove_all
              "remove_all"}
# std::filesystem's that list a folder under a name other libraries use too (std::is_empty<T>,
# std::copy): refused where std::filesystem (or an alias of it) names them, and copy's recursive
# option wherever it stands.
FILESYSTEM_LISTINGS = {"is_empty", "copy"}
# The names a listing is looked up by at run time (dlsym(handle, "opendir")).
LISTING_NAMES = C_LISTINGS - {"remove_all"}
# Programs that list a folder, named as the first word of a command line or of an argument list
# handed to another program (popen("ls -R ..."), {"find", folder, "-name", ...}).
LISTING_PROGRAMS = re.compile(r"^\s*(?:\S*/)?(?:find|ls|locate)(?:\s+[-./~$%'\"]|\s+$|$)")
SYSCALL_NUMBERS = {"SYS_getdents", "SYS_getdents64", "__NR_getdents", "__NR_getdents64"}
# The one walk's listings, and those of them that hand on folders.
WALK_LISTINGS = {"walk", "files", "eachFile", "folders", "filesIn", "foldersIn", "entriesIn"}
WALK_FOLDER_LISTINGS = {"walk", "folders", "foldersIn", "entriesIn"}
TAKES_NEXT = {"pop_back", "pop_front", "pop", "removeLast", "front", "back", "getLast", "top", "getFirst",
              "removeAndReturn", "erase", "remove", "extract"}
# What adds to a container: a loop that lists folders into the container it takes them from walks
# a tree (a work list read by its index: for (i = 0; i < all.size(); ++i) all.addArray(...(all[i]))).
ADDS = {"add", "addArray", "addIfNotAlreadyThere", "addSorted", "insert", "push_back", "emplace_back", "push",
        "emplace", "push_front", "emplace_front"}
RAW = LIBRARY_LISTINGS | C_LISTINGS | SYSCALL_NUMBERS
MAYBE = re.compile("|".join(sorted(RAW | {"FolderWalk", "syscall", "is_empty", "filesystem", "copy_options"}))
                   + r"|##|\\[ \t\r]*\n|\"(?:\S*/)?(?:find|ls|locate)[\s\"]")

NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept",
                 "static_assert", "requires", "alignas", "__attribute__", "defined"}
AFTER_PARAMETERS = {"const", "noexcept", "override", "final", "mutable", "volatile", "&", "&&", "constexpr",
                    "consteval"}
NOT_A_TYPE = {"return", "co_return", "throw", "case", "else", "do", "delete", "new", "sizeof", "decltype", "typeid",
              "co_await", "co_yield", "not", "and", "or", "operator"}
NAME = re.compile(r"[A-Za-z_]\w*$")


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


def is_name(t):
    return NAME.match(t) is not None


def member_access(toks, k):
    return k >= 1 and toks[k - 1][0] in (".", "->")


def declares_variable(toks, k):
    """toks[k] is a variable or a member being declared: a type stands before it and no call
    follows (int glob; bool ftw = false)."""
    if k + 1 < len(toks) and toks[k + 1][0] == "(":
        return False
    if k == 0:
        return False
    before = toks[k - 1][0]
    if before in ("*", "&", "&&"):
        # A declarator after a type ("DIR* name"); after anything else the "&" takes an address.
        ahead = toks[k - 2][0] if k >= 2 else ""
        return ahead in (">", "const", "*") or (is_name(ahead) and ahead not in NOT_A_TYPE)
    return (is_name(before) and before not in NOT_A_TYPE) or before == ">"


# ---- the listings by name ------------------------------------------------------------------------

SYSCALL_BY_NUMBER = re.compile(r"\s*\(\s*[0-9]")


def filesystem_aliases(toks):
    """How the file may name std::filesystem: filesystem itself and its namespace aliases."""
    aliases = {"filesystem"}
    for k in range(len(toks) - 3):
        if toks[k][0] == "namespace" and is_name(toks[k + 1][0]) and toks[k + 2][0] == "=":
            rest = [toks[j][0] for j in range(k + 3, min(len(toks), k + 10))]
            if "filesystem" in (rest[:rest.index(";")] if ";" in rest else rest):
                aliases.add(toks[k + 1][0])
    return aliases


def syscall_by_a_number(toks, k):
    """toks[k] is "syscall" called with a number that no SYS_ or __NR_ name says: a literal, a
    variable, a cast, any expression (which system call it makes cannot be told)."""
    if k + 2 >= len(toks) or toks[k + 1][0] != "(":
        return False
    first = toks[k + 2][0]
    named = (first.startswith("SYS_") or first.startswith("__NR_")) and k + 3 < len(toks) and \
        toks[k + 3][0] in (",", ")")
    return not named


def named_listings(toks, code, literals=()):
    """The indices of the tokens that name a listing of a folder other than the walk's (literals:
    the string literals of the code, as (token index, text))."""
    filesystem = None
    for k, (t, pos) in enumerate(toks):
        if t in LIBRARY_LISTINGS or t in SYSCALL_NUMBERS:
            yield k
        elif t in C_LISTINGS:
            if not member_access(toks, k) and not declares_variable(toks, k):
                yield k
        elif t == "syscall" and not member_access(toks, k) and syscall_by_a_number(toks, k):
            yield k  # a system call by its number hides which it is
        elif t == "is_empty" and not member_access(toks, k) and k + 1 < len(toks) and toks[k + 1][0] == "(":
            yield k  # std::filesystem's (the type trait std::is_empty<T> takes no call)
        elif t == "copy" and k >= 2 and toks[k - 1][0] == "::":
            filesystem = filesystem_aliases(toks) if filesystem is None else filesystem
            if toks[k - 2][0] in filesystem:
                yield k
        elif t == "recursive" and k >= 2 and toks[k - 1][0] == "::" and toks[k - 2][0] == "copy_options":
            yield k
    for k, text in literals:
        if text in LISTING_NAMES:
            yield k  # looked up by its name (dlsym)
        elif LISTING_PROGRAMS.match(text):
            before = toks[k - 1][0] if k >= 1 else ""
            after = toks[k + 2][0] if k + 2 < len(toks) else ""
            # A command line (or its start, a folder added after it), or the program's name first of
            # the arguments handed to it.
            if text != text.strip() or re.search(r"\s", text.strip()) or (before in ("(", "{") and after == ","):
                yield k


def literals_of(text, code, line_of, toks):
    """The string literals of the code (not of comments), as (index of the token of its opening
    quote, its text as written): read from the physical line the literal starts on."""
    found = []
    by_line = {}
    for k, (t, pos) in enumerate(toks):
        if t != '"':
            continue
        # An opening quote: the code blanks a literal's inside, so the next token is its closing quote.
        if k + 1 < len(toks) and toks[k + 1][0] == '"' and k not in {j + 1 for j, _ in found[-1:]}:
            line = line_of[pos]
            column = pos - code.rfind("\n", 0, pos) - 1
            by_line.setdefault(line, text.split("\n")[line - 1] if line - 1 < text.count("\n") + 1 else "")
            raw = by_line[line]
            literal = re.match(r'"((?:[^"\\]|\\.)*)"', raw[column:]) if column < len(raw) else None
            if literal is None:
                literal = re.search(r'"((?:[^"\\]|\\.)*)"', raw)
            found.append((k, literal.group(1) if literal else ""))
    return found


# ---- the functions of the program and what they call -----------------------------------------------

_ALIASES = {}


def walk_aliases(toks):
    """How the file may name the one walk's listings: namespace aliases of FolderWalk, and whether
    its names are brought in unqualified (using namespace FolderWalk, using FolderWalk::walk)."""
    known = _ALIASES.get(id(toks))
    if known is not None and known[0] is toks:
        return known[1]
    _ALIASES[id(toks)] = (toks, aliases_in(toks))
    return _ALIASES[id(toks)][1]


def aliases_in(toks):
    aliases, unqualified = {"FolderWalk"}, set()
    for k in range(len(toks) - 3):
        a, b, c, d = (toks[k + j][0] for j in range(4))
        if a == "namespace" and is_name(b) and c == "=":
            rest = [toks[j][0] for j in range(k + 3, min(len(toks), k + 8))]
            if "FolderWalk" in rest[:rest.index(";")] if ";" in rest else "FolderWalk" in rest:
                aliases.add(b)
        if a == "using" and b == "namespace" and c in aliases:
            unqualified |= WALK_LISTINGS
        if a == "using" and b in aliases and c == "::" and d in WALK_LISTINGS:
            unqualified.add(d)
    return aliases, unqualified


def walk_listing_at(toks, k, aliases, unqualified, which=WALK_LISTINGS):
    """toks[k] names one of the walk's listings (of which), called or taken."""
    t = toks[k][0]
    if t not in which:
        return False
    if k >= 2 and toks[k - 1][0] == "::" and toks[k - 2][0] in aliases:
        return True
    return t in unqualified and not member_access(toks, k) and not (k >= 1 and toks[k - 1][0] == "::")


def class_bodies(toks):
    """(start, end, name) of every class, struct or union body: the indices of its braces."""
    bodies = []
    for k, (t, _) in enumerate(toks):
        if t not in ("class", "struct", "union") or k + 1 >= len(toks):
            continue
        if k >= 1 and toks[k - 1][0] in ("enum", "friend"):
            continue
        j, name = k + 1, None
        while j < len(toks) and toks[j][0] not in ("{", ";", "(", ")", "=", ","):
            if is_name(toks[j][0]) and toks[j][0] not in ("final", "alignas", "public", "private", "protected",
                                                            "virtual") and name is None:
                name = toks[j][0]
            if toks[j][0] == ":":
                break
            j += 1
        while j < len(toks) and toks[j][0] not in ("{", ";", "(", ")", "="):
            j += 1
        if j < len(toks) and toks[j][0] == "{" and name:
            end = matching(toks, j)
            if end is not None:
                bodies.append((j, end, name))
    return bodies


def skip_back_over_trailing_return(toks, k):
    """From toks[k] just before a body's "{": the index of the ")" of the parameters when a
    trailing return type (-> T) stands between, else k."""
    j = k
    steps = 0
    while j >= 0 and steps < 24:
        if toks[j][0] == "->" and j >= 1:
            return j - 1
        if toks[j][0] in (";", "{", "}", ")", "(", "=") and j != k:
            return k
        j -= 1
        steps += 1
    return k


def parameters_before_body(toks, i):
    """For the "{" at toks[i]: the index of the ")" closing a parameter list it belongs to, or None."""
    k = i - 1
    while k >= 0 and (toks[k][0] in AFTER_PARAMETERS or (toks[k][0] == ")" and k >= 1 and toks[k - 1][0] == "(" and
                                                         k >= 2 and toks[k - 2][0] == "noexcept")):
        k -= 1
    if k >= 0 and toks[k][0] != ")":
        k = skip_back_over_trailing_return(toks, k)
        while k >= 0 and toks[k][0] in AFTER_PARAMETERS:
            k -= 1
    return k if k >= 0 and toks[k][0] == ")" else None


def function_name_before(toks, close):
    """The name a parameter list closing at toks[close] belongs to: (index of the name, its
    parameter list's "("), walking back over a constructor's member initialisers; None for none."""
    start = matching(toks, close, -1)
    if start is None or start == 0:
        return None
    name_at = start - 1
    t = toks[name_at][0]
    if t == ")" and name_at >= 2 and toks[name_at - 1][0] == "(" and toks[name_at - 2][0] == "operator":
        return name_at - 2, start, False  # a call operator: "operator" stands for operator()
    if t == "]":  # a lambda: its name is what it is assigned to
        capture = matching(toks, name_at, -1)
        if capture is None or capture < 2 or toks[capture - 1][0] != "=":
            return None
        return capture - 2, start, True
    if t == ">" or not is_name(t) or t in NOT_FUNCTIONS:
        return None
    # A member initialiser (": a(b), c(d) {"): the constructor's parameters stand before the ":".
    j = name_at - 1
    if j >= 0 and toks[j][0] in (",", ":") and not (j >= 1 and toks[j - 1][0] == "::"):
        while j >= 0 and toks[j][0] == ",":
            # back over "name(...)" or "name{...}" before the comma
            prev = j - 1
            if prev >= 0 and toks[prev][0] in (")", "}"):
                opened = matching(toks, prev, -1)
                if opened is None or opened < 1:
                    return None
                j = opened - 2
            else:
                return None
        if j >= 0 and toks[j][0] == ":":
            before = j - 1
            while before >= 0 and toks[before][0] in AFTER_PARAMETERS:
                before -= 1
            if before >= 0 and toks[before][0] == ")":
                return function_name_before(toks, before)
        return None
    return name_at, start, False


class Function:
    def __init__(self, path, name, klass, line, body, params, arity, is_lambda):
        self.path, self.name, self.klass, self.line = path, name, klass, line
        self.body, self.params, self.is_lambda = body, params, is_lambda
        self.required, self.most = arity
        self.key = (path, body[0])
        self.lists = False
        self.calls = []
        self.callees = set()

    def takes(self, count):
        return count is None or self.required <= count <= self.most


def split_top(toks, start, end):
    """The comma-separated groups of toks[start:end] at the outer level, as token lists."""
    groups, current, depth = [], [], 0
    for j in range(start, end):
        t = toks[j][0]
        if t in "([{<" and not (t == "<" and depth == 0 and current and current[-1] in ("operator",)):
            depth += 1 if t != "<" else 0
        if t in ")]}":
            depth -= 1
        if t == "," and depth == 0:
            groups.append(current)
            current = []
            continue
        current.append(t)
    if current:
        groups.append(current)
    return groups


def arity_of(toks, open_at, close):
    """(fewest, most) arguments a parameter list takes: defaults lower the first, "..." lifts the
    second to any."""
    groups = split_top(toks, open_at + 1, close)
    if not groups or groups == [["void"]]:
        return 0, 0
    most = len(groups)
    required = sum(1 for g in groups if "=" not in g and "..." not in g)
    if any("..." in g for g in groups):
        most = 10 ** 6
    return required, most


def functions_of(path, toks, line_of):
    """Every function and named lambda defined in the file, with its body's tokens."""
    bodies = class_bodies(toks)
    found = []
    for i, (t, _) in enumerate(toks):
        if t != "{":
            continue
        close = parameters_before_body(toks, i)
        if close is None:
            continue
        named = function_name_before(toks, close)
        if named is None:
            continue
        name_at, open_at, is_lambda = named
        name = toks[name_at][0]
        if not is_name(name) or name in NOT_FUNCTIONS:
            continue
        end = matching(toks, i)
        if end is None:
            continue
        klass = None
        if not is_lambda and name_at >= 2 and toks[name_at - 1][0] == "::" and is_name(toks[name_at - 2][0]):
            klass = toks[name_at - 2][0]
            if klass == name:  # a constructor
                pass
        if klass is None and not is_lambda:
            inner = [b for b in bodies if b[0] < name_at < b[1]]
            if inner:
                klass = max(inner, key=lambda b: b[0])[2]
        params = {toks[j][0] for j in range(open_at + 1, close)
                  if is_name(toks[j][0]) and j + 1 < close + 1 and toks[j + 1][0] in (",", ")", "=")}
        found.append(Function(path, name, klass, line_of[toks[name_at][1]], (i, end), params,
                              arity_of(toks, open_at, close), is_lambda))
    return found


def loops_taking_next(toks, start, end):
    """The (body start, body end) of each loop between start and end whose body takes its next
    item from a container."""
    loops = []
    for k in range(start, end):
        t = toks[k][0]
        if t not in ("while", "for", "do"):
            continue
        j = k + 1
        if t != "do":
            if j >= len(toks) or toks[j][0] != "(":
                continue
            j = matching(toks, j)
            if j is None:
                continue
            j += 1
        if j < len(toks) and toks[j][0] == "{":
            body_end = matching(toks, j)
            if body_end is None:
                continue
            span = (k, body_end)
        else:
            span = (k, j)
            while span[1] < len(toks) and toks[span[1]][0] != ";":
                span = (k, span[1] + 1)
        if any(toks[m][0] in TAKES_NEXT and m >= 1 and toks[m - 1][0] in (".", "->") and m + 1 < len(toks)
               and toks[m + 1][0] == "(" for m in range(span[0], span[1])):
            loops.append(span)
            continue
        # A work list: the loop's head reads a container its body adds to.
        head_end = j if t != "do" else span[1]
        read = {toks[m][0] for m in range(k + 1, head_end) if is_name(toks[m][0])}
        if t == "do":
            read = {toks[m][0] for m in range(span[1], min(len(toks), span[1] + 16)) if is_name(toks[m][0])}
        grown = {toks[m - 2][0] for m in range(span[0], span[1])
                 if toks[m][0] in ADDS and m >= 2 and toks[m - 1][0] in (".", "->") and m + 1 < len(toks)
                 and toks[m + 1][0] == "("}
        if read & grown:
            loops.append(span)
    return loops


def listing_in(toks, f, aliases, unqualified, macros=frozenset()):
    return any(toks[j][0] in RAW or toks[j][0] in macros or walk_listing_at(toks, j, aliases, unqualified)
               for j in range(f.body[0] + 1, f.body[1]))


def listing_macros(toks, code, aliases, unqualified):
    """The names of the file's macros whose body lists a folder: a use of one lists as its body does."""
    names = set()
    for k in range(len(toks) - 2):
        if toks[k][0] != "#" or toks[k + 1][0] != "define" or not is_name(toks[k + 2][0]):
            continue
        end = code.find("\n", toks[k][1])
        end = len(code) if end < 0 else end
        j = k + 3
        while j < len(toks) and toks[j][1] < end:
            if toks[j][0] in RAW or walk_listing_at(toks, j, aliases, unqualified):
                names.add(toks[k + 2][0])
                break
            j += 1
    return names


def loops_over_listings(toks, start, end, aliases, unqualified, listers):
    """The bodies (start, end) of the range-for loops between start and end that go over what a
    folder's listing returned: a callback made in one for each folder is part of a walk."""
    spans = []
    for k in range(start, end):
        if toks[k][0] != "for" or k + 1 >= end or toks[k + 1][0] != "(":
            continue
        close = matching(toks, k + 1)
        if close is None:
            continue
        colon = next((m for m in range(k + 2, close) if toks[m][0] == ":"
                      and toks[m - 1][0] != ":" and toks[m + 1][0] != ":"), None)
        if colon is None or not any(toks[m][0] in RAW or toks[m][0] in listers
                                    or walk_listing_at(toks, m, aliases, unqualified)
                                    for m in range(colon + 1, close)):
            continue
        body = close + 1
        if body < len(toks) and toks[body][0] == "{":
            stop = matching(toks, body)
        else:
            stop = body
            while stop < len(toks) and toks[stop][0] != ";":
                stop += 1
        if stop is not None:
            spans.append((body, stop))
    return spans


def enclosing_call(toks, k, floor):
    """The index of the name whose call's "(" encloses toks[k] (not before floor), or None."""
    depth = 0
    for j in range(k - 1, floor, -1):
        t = toks[j][0]
        if t in ")]}":
            depth += 1
        elif t in "([{":
            if depth == 0:
                if t != "(":
                    return None
                return j - 1 if j >= 1 and is_name(toks[j - 1][0]) else None
            depth -= 1
    return None


def deferred_lambdas(toks, f, listers, aliases=frozenset({"FolderWalk"}), unqualified=frozenset()):
    """The body spans of the lambdas the function hands to a call that is no listing (a callback
    for later: callAsync, a reply, a timer): what they call is not called by the function itself.
    A lambda handed to a listing (a walk's visit, a lister of the program's own) or to the standard
    library's algorithms runs within the call."""
    spans = []
    for k in range(f.body[0] + 1, f.body[1]):
        if toks[k][0] != "[" or k < 1 or toks[k - 1][0] not in ("(", ","):
            continue
        close = matching(toks, k)
        if close is None:
            continue
        j = close + 1
        if j < len(toks) and toks[j][0] == "(":
            j = matching(toks, j)
            if j is None:
                continue
            j += 1
        while j < len(toks) and toks[j][0] != "{" and toks[j][0] not in (";", ")", ","):
            j += 1
        if j >= len(toks) or toks[j][0] != "{":
            continue
        end = matching(toks, j)
        callee = enclosing_call(toks, k, f.body[0])
        if end is None or callee is None:
            continue
        name = toks[callee][0]
        qualifier = toks[callee - 2][0] if callee >= 2 and toks[callee - 1][0] == "::" else None
        if name in RAW or name in WALK_LISTINGS or name in listers or qualifier == "std":
            continue
        # One for each folder a listing returned (callAsync([child] { visit(child); })): a walk
        # that goes on later, folder by folder, is a walk all the same.
        if any(start < k < stop for start, stop in loops_over_listings(toks, f.body[0] + 1, f.body[1], aliases,
                                                                       unqualified, listers)):
            continue
        spans.append((j, end))
    return spans


def calls_of(toks, f, listers=frozenset(), aliases=frozenset({"FolderWalk"}), unqualified=frozenset()):
    """What the function's body calls: (name, how it is reached: "." "->" "::", "" or "new" for a
    constructor, the name before "::", the number of arguments), but in the callbacks it hands on
    for later."""
    calls = []
    deferred = deferred_lambdas(toks, f, listers, aliases, unqualified)
    for j in range(f.body[0] + 1, f.body[1]):
        if any(start < j < end for start, end in deferred):
            continue
        t = toks[j][0]
        # The object's own call operator: (*this)(...), this->operator()(...).
        if t == "(" and toks[j + 1][0] == "*" and toks[j + 2][0] == "this" and toks[j + 3][0] == ")" and \
                toks[j + 4][0] == "(":
            close = matching(toks, j + 4)
            calls.append(("operator", "->", None, None if close is None else len(split_top(toks, j + 5, close))))
            continue
        if t == "operator" and toks[j + 1][0] == "(" and toks[j + 2][0] == ")" and toks[j + 3][0] == "(":
            close = matching(toks, j + 3)
            calls.append(("operator", "->", None, None if close is None else len(split_top(toks, j + 4, close))))
            continue
        # A constructor: std::make_unique<T>(...), std::make_shared<T>(...), new T(...), T{...}.
        if t in ("make_unique", "make_shared") and toks[j + 1][0] == "<" and is_name(toks[j + 2][0]) and \
                toks[j + 3][0] == ">" and toks[j + 4][0] == "(":
            close = matching(toks, j + 4)
            calls.append((toks[j + 2][0], "new", None, None if close is None else len(split_top(toks, j + 5, close))))
            continue
        if t == "new" and is_name(toks[j + 1][0]) and toks[j + 2][0] in ("(", "{"):
            close = matching(toks, j + 2)
            calls.append((toks[j + 1][0], "new", None, None if close is None else len(split_top(toks, j + 3, close))))
            continue
        if is_name(t) and j + 1 < len(toks) and toks[j + 1][0] == "{" and j >= 1 and \
                toks[j - 1][0] in ("(", ",", "=", "return", "{"):
            close = matching(toks, j + 1)
            calls.append((t, "new", None, None if close is None else len(split_top(toks, j + 2, close))))
            continue
        if not is_name(t) or j + 1 >= len(toks) or toks[j + 1][0] != "(":
            continue
        via = toks[j - 1][0] if j >= 1 and toks[j - 1][0] in (".", "->", "::") else ""
        qualified = toks[j - 2][0] if via == "::" and j >= 2 and is_name(toks[j - 2][0]) else None
        close = matching(toks, j + 1)
        count = None if close is None else len(split_top(toks, j + 2, close))
        calls.append((t, via, qualified, count))
        # Handed itself: walk(walk, folder), as a generic lambda calls itself.
        if f.is_lambda and t == f.name and close is not None and f.name in {toks[m][0] for m in range(j + 2, close)}:
            calls.append((t, "", None, None))
    return calls


def findings_of_tree(files, functions_by_path):
    """files: {relative path: (text, code, line_of, toks)}; functions_by_path: the functions of each.
    Returns {relative path: set of lines}."""
    findings = {path: set() for path in files}
    functions = []
    for path, (_, code, line_of, toks) in files.items():
        for k in named_listings(toks, code, literals_of(files[path][0], code, line_of, toks)):
            findings[path].add(line_of[toks[k][1]])
        aliases, unqualified = walk_aliases(toks)
        # A stack or a queue of folders over the walk's listing of one folder.
        loops = None
        for k in range(len(toks)):
            if walk_listing_at(toks, k, aliases, unqualified, WALK_FOLDER_LISTINGS) and k + 1 < len(toks) and \
                    toks[k + 1][0] == "(":
                loops = loops_taking_next(toks, 0, len(toks)) if loops is None else loops
                if any(start < k < stop for start, stop in loops):
                    findings[path].add(line_of[toks[k][1]])
    # Macros that list (in a header another file includes, too): a use of one lists.
    macros = set()
    for path, (_, code, line_of, toks) in files.items():
        macros |= listing_macros(toks, code, *walk_aliases(toks))
    macros = frozenset(macros)
    names_of = {}
    for path, (_, code, line_of, toks) in files.items():
        aliases, unqualified = walk_aliases(toks)
        names_of[path] = (aliases, unqualified)
        for f in functions_by_path[path]:
            f.lists = listing_in(toks, f, aliases, unqualified, macros)
            functions.append(f)
    listers = frozenset(f.name for f in functions if f.lists)
    for f in functions:
        f.calls = calls_of(files[f.path][3], f, listers, *names_of[f.path])

    # A constructor that fills a member of its own class's kind (std::vector<Node> children;
    # children.emplace_back(folder)) makes another of its class: it calls itself.
    for path, (_, code, line_of, toks) in files.items():
        for start, end, klass in class_bodies(toks):
            own = set()
            for k in range(start + 1, end):
                if toks[k][0] != klass or not any(toks[m][0] == "<" for m in range(max(start, k - 4), k)):
                    continue
                m = k + 1
                while m < end and toks[m][0] in (">", "*", "&", ",", "::") or (m < end and is_name(toks[m][0])
                                                                                  and toks[m + 1][0] in (">", ",")):
                    m += 1
                if m < end and is_name(toks[m][0]) and toks[m + 1][0] in (";", "{", "="):
                    own.add(toks[m][0])
            if not own:
                continue
            for f in functions_by_path[path]:
                if f.klass != klass or f.name != klass:
                    continue
                for k in range(f.body[0] + 1, f.body[1] - 2):
                    if toks[k][0] in own and toks[k + 1][0] in (".", "->") and toks[k + 2][0] in ADDS and \
                            toks[k + 3][0] == "(":
                        close = matching(toks, k + 3)
                        f.calls.append((klass, "new", None,
                                        None if close is None else len(split_top(toks, k + 4, close))))

    # A lambda kept under a name that calls one of its parameters, handed itself anywhere in its
    # file (walk(walk, folder)): it calls itself.
    for f in functions:
        if not f.is_lambda or not any(c[0] in f.params and c[1] == "" for c in f.calls):
            continue
        toks = files[f.path][3]
        for k in range(len(toks) - 1):
            if toks[k][0] == f.name and toks[k + 1][0] == "(" and not member_access(toks, k):
                close = matching(toks, k + 1)
                if close is not None and f.name in {toks[m][0] for m in range(k + 2, close)}:
                    f.calls.append((f.name, "", None, None))
                    break

    members, free = {}, {}
    for f in functions:
        (members.setdefault((f.klass, f.name), []) if f.klass else free.setdefault(f.name, [])).append(f)

    def resolve(f, name, via, qualified, count):
        if via == "new" or (via == "" and (name, name) in members):
            # A constructor of one of the program's classes.
            return [g for g in members.get((name, name), []) if g.takes(count)]
        if via in (".", "->"):
            # Through an object: another object of the function's own class (this one too).
            return [g for g in members.get((f.klass, name), []) if g.takes(count)] if f.klass else []
        if via == "::" and qualified is None:
            return []  # the C library's, or the global namespace's
        if qualified in ("std", "juce"):
            return []
        if qualified and (qualified, name) in members:
            return [g for g in members[(qualified, name)] if g.takes(count)]
        if f.klass and (f.klass, name) in members:
            return [g for g in members[(f.klass, name)] if g.takes(count)]
        return [g for g in free.get(name, []) if g.takes(count)]

    for f in functions:
        for name, via, qualified, count in f.calls:
            candidates = resolve(f, name, via, qualified, count)
            # Of overloads that take as many arguments, one calling its name calls another (a
            # form that forwards to the other), unless it is the only one.
            if len(candidates) > 1 and f in candidates and name == f.name:
                candidates = [g for g in candidates if g is not f]
            for g in candidates:
                f.callees.add(g.key)
    by_key = {f.key: f for f in functions}

    # Those that list, call one that does, or call one of those: a walk by hand lies among them.
    near = {f.key for f in functions if f.lists}
    while True:
        wider = near | {f.key for f in functions if f.callees & near}
        if wider == near:
            break
        near = wider

    # The functions on a cycle among those: strongly connected components (Tarjan, iterative).
    graph = {key: sorted(c for c in by_key[key].callees if c in near) for key in near}
    on_cycle = set()
    index, low, stack, on_stack, counter = {}, {}, [], set(), 0
    for root in sorted(graph):
        if root in index:
            continue
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        work = [(root, iter(graph[root]))]
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(graph[child])))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1 or node in graph[node]:
                    on_cycle.update(component)

    for key in on_cycle:
        f = by_key[key]
        findings[f.path].add(f.line)
    return findings


USE = ("list them through FolderWalk (common/FolderWalk.h): FolderWalk::filesIn, foldersIn or entriesIn for one "
       "folder, "
       "FolderWalk::files, eachFile, folders or walk with FolderWalk::Budget::oneFolder (or oneFolderWithin) for one "
       "folder and Budget::standard for a tree, which "
       "follow no loop, stop at their budget and when the program ends, and tell when a budget cut them short; "
       "FolderWalk::remove for a tree that goes; and, for the message thread, FolderWalk::beside")


def check(root, exempt):
    exempt_re = re.compile(exempt)
    root = os.path.realpath(root)
    paths = []
    for path in with_included(root, program_sources(root)):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        if not exempt_re.search(relative):
            paths.append((path, relative))
    files, functions = {}, {}

    def read(path, relative):
        text = read_lines(path)
        code, line_of = clean(text)
        toks = tokens(code)
        files[relative] = (text, code, line_of, toks)
        functions[relative] = functions_of(relative, toks, line_of)

    texts = {}
    for path, relative in paths:
        texts[relative] = read_lines(path)
        if MAYBE.search(texts[relative]):
            read(path, relative)
    # A walk by hand may list through a helper of another file: the files that call a function
    # that lists, and those that call one of their callers, are read too.
    named = set()
    names_in, macros_in = {}, {}
    while True:
        callers = set()
        for relative in files:
            if relative not in names_in:
                names_in[relative] = walk_aliases(files[relative][3])
                macros_in[relative] = listing_macros(files[relative][3], files[relative][1], *names_in[relative])
        macros = frozenset().union(*macros_in.values())
        for relative in list(files):
            toks = files[relative][3]
            aliases, unqualified = names_in[relative]
            for f in functions[relative]:
                if listing_in(toks, f, aliases, unqualified, macros) or any(
                        toks[j][0] in named and j + 1 < len(toks) and toks[j + 1][0] == "("
                        for j in range(f.body[0] + 1, f.body[1])):
                    callers.add(f.name)
        fresh = callers - named
        if not fresh:
            break
        named |= fresh
        calling = re.compile(r"\b(?:" + "|".join(re.escape(n) for n in sorted(fresh)) + r")\s*\(")
        for path, relative in paths:
            if relative not in files and calling.search(texts[relative]):
                read(path, relative)
    findings = findings_of_tree(files, functions)
    results = []
    for relative in sorted(findings):
        for number in sorted(findings[relative]):
            results.append(f"{relative}:{number}: {quoted(files[relative][0], number)}")
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--exempt", default=DEFAULT_EXEMPT)
    parser.add_argument("--expect")
    options = parser.parse_args()
    results = check(options.root, options.exempt)
    if options.expect:
        return matches_expected(results, options.expect, "listings")
    if results:
        print("Folders listed around the one walk:\n  " + "\n  ".join(results) + "\n" + USE)
        return 1
    print("every folder is listed through the one walk")
    return 0


if __name__ == "__main__":
    sys.exit(main())
