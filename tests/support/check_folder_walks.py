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
    readdir64_r, scandir, scandir64, scandirat, getdents, getdents64, posix_getdents, glob,
    glob64, ftw, ftw64, nftw, nftw64, fts_open, fts_read, fts_children, and the system call
    numbers of getdents (SYS_getdents, SYS_getdents64, __NR_getdents, __NR_getdents64) with a
    call of syscall whose number is written as a number; these by any use but a member's of that
    name (a.glob) or a variable declared of it (int glob);
- a walk made by hand around the one walk's listings: a function, or a lambda kept under a name,
  that lists a folder (any listing above, or FolderWalk's walk, files, eachFile, folders, filesIn,
  foldersIn and entriesIn), calls one that does, or calls such a caller, and that calls itself
  again: directly, through other functions (mutual recursion, across files: the program's
  functions are matched by name and number of arguments, and an overload calling its name calls
  another of its overloads), through another object of its class (other.visit(...)), or, for a
  generic lambda, by being handed itself (walk(walk, folder)); a lambda handed to a call that is
  no listing (a callback for later: callAsync, a reply) is not part of the function's calls. Its
  finding is the line of its name. Not seen: recursion through objects of two other classes, and a
  listing more than two calls below the recursive function;
- an explicit stack or queue of folders over the one walk's listing of one folder: a call of
  FolderWalk's walk, folders, foldersIn or entriesIn inside a loop whose body takes its next folder from a container
  (pop_back, pop_front, pop, removeLast, front, back, getLast, top).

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
              "scandirat", "getdents", "getdents64", "posix_getdents", "glob", "glob64", "ftw", "ftw64", "nftw",
              "nftw64", "fts_open", "fts_read", "fts_children"}
SYSCALL_NUMBERS = {"SYS_getdents", "SYS_getdents64", "__NR_getdents", "__NR_getdents64"}
# The one walk's listings, and those of them that hand on folders.
WALK_LISTINGS = {"walk", "files", "eachFile", "folders", "filesIn", "foldersIn", "entriesIn"}
WALK_FOLDER_LISTINGS = {"walk", "folders", "foldersIn", "entriesIn"}
TAKES_NEXT = {"pop_back", "pop_front", "pop", "removeLast", "front", "back", "getLast", "top"}
RAW = LIBRARY_LISTINGS | C_LISTINGS | SYSCALL_NUMBERS
MAYBE = re.compile("|".join(sorted(RAW | {"FolderWalk", "syscall"})) + r"|##|\\[ \t\r]*\n")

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


def named_listings(toks, code):
    """The indices of the tokens that name a listing of a folder other than the walk's."""
    for k, (t, pos) in enumerate(toks):
        if t in LIBRARY_LISTINGS or t in SYSCALL_NUMBERS:
            yield k
        elif t in C_LISTINGS:
            if not member_access(toks, k) and not declares_variable(toks, k):
                yield k
        elif t == "syscall" and not member_access(toks, k) and SYSCALL_BY_NUMBER.match(code, pos + len(t)):
            yield k  # a system call by its number hides which it is


# ---- the functions of the program and what they call -----------------------------------------------

def walk_aliases(toks):
    """How the file may name the one walk's listings: namespace aliases of FolderWalk, and whether
    its names are brought in unqualified (using namespace FolderWalk, using FolderWalk::walk)."""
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
    return loops


def listing_in(toks, f, aliases, unqualified):
    return any(toks[j][0] in RAW or walk_listing_at(toks, j, aliases, unqualified) for j in range(f.body[0] + 1, f.body[1]))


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


def deferred_lambdas(toks, f, listers):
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
        spans.append((j, end))
    return spans


def calls_of(toks, f, listers=frozenset()):
    """What the function's body calls: (name, how it is reached: "." "->" "::" or "", the name
    before "::", the number of arguments), but in the callbacks it hands on for later."""
    calls = []
    deferred = deferred_lambdas(toks, f, listers)
    for j in range(f.body[0] + 1, f.body[1]):
        if any(start < j < end for start, end in deferred):
            continue
        t = toks[j][0]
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
        for k in named_listings(toks, code):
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
        for f in functions_by_path[path]:
            f.lists = listing_in(toks, f, aliases, unqualified)
            functions.append(f)
    listers = frozenset(f.name for f in functions if f.lists)
    for f in functions:
        f.calls = calls_of(files[f.path][3], f, listers)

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
    for _ in range(2):
        near |= {f.key for f in functions if f.callees & near}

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
    for _ in range(2):
        callers = set()
        for relative in list(files):
            toks = files[relative][3]
            aliases, unqualified = walk_aliases(toks)
            for f in functions[relative]:
                if listing_in(toks, f, aliases, unqualified) or any(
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
