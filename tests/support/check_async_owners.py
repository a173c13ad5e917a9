#!/usr/bin/env python3
"""Fails, naming file and line, when work that runs after its starter returned touches an owner
without asking that owner's guard first, on the thread that touches it: a lambda handed to a posted
or delayed call, a worker job, a thread or a web completion that touches `this`, a raw pointer, a
reference or a model that holds one.

    check_async_owners.py --root DIR
        checks every C and C++ source below DIR (tests/, bench/, hidden and build folders left out)
    check_async_owners.py --root DIR --expect FILE
        the same on a tree of faults, passing only when the findings are exactly the lines FILE
        lists (one a line, as printed)
    check_async_owners.py --root DIR --list
        prints every launch and post with what guards it, and passes

The launches and posts (the "sites"), each with the thread its lambda runs on:
- on the message thread: juce::MessageManager::callAsync, juce::Timer::callAfterDelay,
  PlayerController::callOnMessageThread, and a web completion: a lambda handed to a call of the
  cloud dispatcher (the functions with a std::function parameter that DIR/net/NetworkTaskDispatcher.h
  declares, called through "->"), of the average-profile service (DIR/processor/ServerProfileService.h,
  through "." or "->"), of the hearing-test web client (HearingTestWebClient::, the same rule over
  DIR/services/hearing/web/HearingTestWebClient.h), of a hearing-test model (fetchAccountProfile) and
  the account dispatcher's getProfile;
- on a worker: DetachedThread::launch, juce::Thread::launch, std::async, a std::thread or
  std::jthread, a job queued on a dispatcher (queueTask, addJob, runOnWorker, launchOneShot), and
  the account dispatcher's other completions (DIR/net/AuthTaskDispatcher.h, called back on its
  pool thread);
- a forwarder: a function that hands a std::function parameter of its own on to a site (a "post
  this to the message thread" helper), on that site's thread; its callers are sites, in its own
  file, in the files of its class, and wherever it is called by its qualified name
  (Namespace::post, Class::post).
A site handed a local lambda by name (callAsync(deliver), std::move(deliver)) is read at that
lambda. A lambda is judged by its own body: a site inside it (a nested post) is judged apart, and
neither its guards nor its touches count for the lambda around it.

An owner is what a lambda captures that it does not own (comments and the insides of literals are
skipped): `this`; a reference (`&name`, `name = std::ref(x)`); a raw pointer (an init-capture of an
address, `p = &x`, `p = this`, `p = x.get()`, or a name declared as a pointer in the file or in its
class's header); a model that holds a reference to what it is over (a name whose declaration names
one of the models, also through an optional and through one `auto name = other`); a default capture
(`=`, `&`) takes every one of them and is always refused. The lambda touches an owner where it
names it (for `this`: `this`, a member of the class named alone, or a call of a function that is no
local, no capture and no function of the file's own); an owner the lambda never touches needs
nothing.

A touched owner passes when the lambda asks a guard that belongs to it before the first touch:
- a guard is a juce::Component::SafePointer or juce::WeakReference, a Liveness::Watch (`alive =
  liveness.watch()`, getLiveness(), liveness()) or shared ownership (shared_from_this()); a model
  guards itself (`test->isAlive()`);
- it belongs to the owner when it was made from the same object: the owner itself or what it was
  taken from (`tree = &processor.getTree()` belongs with `processor.getLiveness()`), `this` for a
  guard made from `this`, from a member object of the class or of unknown origin; another object's
  watch does not cover it;
- asking is testing it (`view != nullptr`, `view.getComponent()`, `alive.isAlive()`, `alive.hold()`);
  naming it otherwise (a copy, a capture handed on) is no asking, and reaching the owner through the
  guard (`view->refresh()`) before asking it is a touch;
- on a worker only a hold keeps the owner (`alive.hold()`, shared ownership): a SafePointer or
  isAlive() asked there can turn false between the asking and the touch.
A job that a dispatcher queues on its own pool (an unqualified queueTask or addJob) may touch `this`:
the dispatcher stops its pool before any member goes. A std::thread kept in a name that the file
never detaches, and a std::async whose future the file waits for, are joined by their owner, which
guards them.

A site that needs none stays when its line, or the line above it, says why in a comment
"needs no guard: <reason of three words or more>" (an owner that is never destroyed, or that
waits for the work before it goes). A marker with
no unguarded site on its line or the next is refused too, so that the markers stay few and true.
"""
import argparse
import functools
import os
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import matches_expected, program_sources  # noqa: E402
from check_processor_reach import lex  # noqa: E402

LEFT_OUT = ("tests", "bench")
MESSAGE, WORKER = "message", "worker"
PLAIN_SITES = re.compile(r"(?<![\w:])(?:juce::)?(?:MessageManager::)?(callAsync|callOnMessageThread)\s*\("
                         r"|\b(callAfterDelay|runAfterDelay|afterDelay)\s*\("
                         r"|\b(DetachedThread::launch)\s*\("
                         r"|(?<![\w:])(?:juce::)?(Thread::launch)\s*\("
                         r"|\b(std::async)\s*\("
                         r"|\b(queueTask|addJob|runOnWorker|launchOneShot)\s*\("
                         r"|\bstd::(j?thread)\b")
PLAIN_THREADS = {"callAsync": MESSAGE, "callOnMessageThread": MESSAGE, "callAfterDelay": MESSAGE,
                 "runAfterDelay": MESSAGE, "afterDelay": MESSAGE}
# (header, how its functions are called, the thread their completions run on, the exceptions)
WEB_HEADERS = (
    (os.path.join("net", "NetworkTaskDispatcher.h"), "->", MESSAGE, {}),
    (os.path.join("net", "AuthTaskDispatcher.h"), "->", WORKER, {"getProfile": MESSAGE}),
    (os.path.join("services", "hearing", "web", "HearingTestWebClient.h"), "HearingTestWebClient::", MESSAGE, {}),
    (os.path.join("processor", "ServerProfileService.h"), ".", MESSAGE, {}),
)
MODEL_CALLS = ("fetchAccountProfile",)
MODEL_TYPES = ("HearingTestModel", "ParameterModel", "StateModel", "MainStateModel", "ProcessorModels",
               "ViewModels", "StageModel", "MonitorModel", "PlayerModel", "ServiceModel", "HistoryModel")
MODEL_TYPE = re.compile(r"\b(" + "|".join(MODEL_TYPES) + r")\b")
MARKER = re.compile(r"needs no guard:\s*(.*)$")
# Words that are followed by "(" without calling anything of an object.
NOT_CALLS = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "catch", "static_cast",
             "dynamic_cast", "reinterpret_cast", "const_cast", "noexcept", "new", "delete", "throw", "typeid",
             "alignas", "defined", "requires", "co_await", "co_return", "co_yield", "jassert", "jassertquiet",
             "ignoreUnused", "operator", "and", "or", "not", "assert"}
NOT_DECLARATIONS = {"return", "else", "case", "throw", "new", "delete", "co_return", "goto", "typename", "using",
                    "namespace", "do", "not", "and", "or", "sizeof", "const_cast", "static_cast"}
# What follows a declared name: its initialiser and the end of the declaration.
DECLARATION_TAIL = re.compile(r"\s*(?:=[^;{}]*|\{[^;{}]*\}|\([^;{}]*\))?\s*[;{,)]")
# The type in front of a declared name: qualifiers, a (qualified, templated) type, and the pointer
# or reference marks ("const juce::Component::SafePointer<View>", "auto*", "std::optional<Model>").
DECLARED_TYPE = re.compile(r"(?:(?:static|const|constexpr|inline|mutable|volatile|thread_local|extern)\s+)*"
                           r"(?:typename\s+)?[A-Za-z_][\w:]*(?:\s*<.*>)?(?:\s*::\s*\w+)*"
                           r"(?:\s+const)?(?:\s*[*&]+\s*(?:const\b)?)*")


def matching(code, i, open_c, close_c):
    """The index after the bracket that closes the one at i, or -1."""
    depth = 0
    while i < len(code):
        if code[i] == open_c:
            depth += 1
        elif code[i] == close_c:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return -1


class Lambda:
    """A lambda of the code: where it starts ("["), its captures, its parameters and its body."""

    def __init__(self, start, captures, params, body_start, end):
        self.start, self.captures, self.params, self.body_start, self.end = start, captures, params, body_start, end


def lambda_at(code, i):
    """The lambda whose "[" is at i, or None."""
    close = matching(code, i, "[", "]")
    if close < 0:
        return None
    j = close
    m = re.match(r"\s*(\((?:[^()]|\([^()]*\))*\))?\s*(?:mutable\s*)?(?:noexcept\s*)?(?:->\s*[^{;]+)?\s*\{",
                 code[j:])
    if not m:
        return None
    start = j + m.end() - 1
    end = matching(code, start, "{", "}")
    if end < 0:
        return None
    return Lambda(i, code[i + 1:close - 1], m.group(1) or "", start, end)


def split_top(text):
    """The parts of text between top-level commas."""
    parts, depth, start = [], 0, 0
    for k, c in enumerate(text):
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:k])
            start = k + 1
    parts.append(text[start:])
    return [p.strip() for p in parts if p.strip()]


def web_names(root):
    """{(prefix, name): thread} of every function of the web headers that takes a std::function."""
    found = {}
    for header, prefix, thread, exceptions in WEB_HEADERS:
        path = os.path.join(root, header)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            code, _ = lex(f.read())
        for m in re.finditer(r"\b([a-z]\w*)\s*\(([^;{}]*)\)\s*(?:const\s*)?(?:override\s*)?(?:=\s*0\s*)?;", code):
            if "std::function" in m.group(2) or re.search(r"\b\w*(?:Callback|Done|Handler)\b", m.group(2)):
                name = m.group(1)
                # A name of two headers runs on a worker when either says so.
                known = found.get((prefix, name))
                mine = exceptions.get(name, thread)
                found[(prefix, name)] = WORKER if WORKER in (known, mine) else mine
    return found


def enclosing_qualifier(code, at):
    """The class or namespace a function defined at `at` belongs to: "Class" of "Class::name(", else
    the innermost named namespace or class around it; None inside an anonymous namespace or none."""
    before = code[:at]
    m = re.search(r"([A-Za-z_]\w*)\s*::\s*$", before)
    if m:
        return m.group(1)
    scopes = []
    for s in re.finditer(r"\b(namespace|class|struct)\b\s*([A-Za-z_]\w*)?[^;{()]*\{", before):
        close = matching(code, s.end() - 1, "{", "}")
        if close < 0 or close > at:
            scopes.append(s.group(2))
    return scopes[-1] if scopes and scopes[-1] else None


def forwarders_of(code, sites):
    """{name: (thread, defined at)} of the functions of the file that hand a std::function
    parameter of theirs on to a site (a file's own "post this to the message thread" helper)."""
    found = {}
    for open_at, name, start, thread in sites:
        if lambdas_of_call(code, open_at):
            continue
        close = matching(code, open_at, "(", ")") if code[open_at] == "(" else -1
        if close < 0:
            continue
        for part in split_top(code[open_at + 1:close - 1]):
            m = re.fullmatch(r"(?:std::move\s*\(\s*)?([A-Za-z_]\w*)\s*\)?", part)
            if not m:
                continue
            # The enclosing function: the nearest "name(... std::function<...> param ...)" before
            # the site that opens a body.
            header = None
            for h in re.finditer(r"\b([A-Za-z_]\w*)\s*\(([^;{}]*\bstd::function\s*<[^;{}]*\b" + m.group(1)
                                 + r"\b[^;{}]*)\)\s*(?:const\s*)?\{", code[:start]):
                header = h
            if header and header.group(1) not in ("if", "while", "for", "switch"):
                found[header.group(1)] = (thread, header.start(1))
    return found


@functools.lru_cache(maxsize=None)
def folder_files(folder):
    return sorted(os.listdir(folder))


@functools.lru_cache(maxsize=None)
def class_headers(path):
    """The headers of the file's class: those of its folder whose names begin the file's."""
    folder, name = os.path.split(path)
    stem = os.path.splitext(name)[0]
    found = []
    for other in folder_files(folder):
        o_stem, ext = os.path.splitext(other)
        if ext in (".h", ".hpp") and stem.startswith(o_stem):
            found.append(os.path.join(folder, other))
    return tuple(found)


def site_calls(code, web, forwarders, plain=None):
    """(index of the call's "(" or of the thread's start, site name, index of its name, thread) of
    every site; forwarders maps a callable name pattern to (printed name, thread); plain, when
    given, are the file's sites without its forwarders' calls."""
    sites = list(plain) if plain is not None else site_calls_of(code, web)
    if forwarders:
        for pattern, (printed, thread) in forwarders.items():
            for m in re.finditer(pattern, code):
                before = code[:m.start()].rstrip()
                if re.search(r"[\w>*&]$", before) and not re.search(r"\b(?:return|else)$", before):
                    continue  # its own declaration or definition
                sites.append((m.end() - 1, printed, m.start(), thread))
    # One call is one site; read as two (a web call that forwards to a worker), its lambda runs on
    # the worker.
    by_call = {}
    for site in sorted(set(sites), key=lambda s: (s[0], s[3] != WORKER)):
        by_call.setdefault(site[0], site)
    return sorted(by_call.values())


def site_calls_of(code, web):
    sites = []
    for m in PLAIN_SITES.finditer(code):
        name = next(g for g in m.groups() if g)
        if name in ("thread", "jthread"):
            rest = code[m.end():]
            t = re.match(r"\s*(?:\w+\s*)?[({]", rest)
            if not t:
                continue
            sites.append((m.end() + t.end() - 1, "std::" + name, m.start(), WORKER))
        else:
            sites.append((m.end() - 1, name, m.start(), PLAIN_THREADS.get(name, WORKER)))
    by_name, call = web_calls(tuple(sorted(web.items())))
    if by_name:
        for m in call.finditer(code):
            prefixes = by_name[m.group(2)]
            thread = prefixes.get(m.group(1))
            if thread is None and m.group(1) == "->":
                thread = prefixes.get(".")
            if thread is not None:
                sites.append((m.end() - 1, m.group(2), m.start(), thread))
    for m in re.finditer(r"(?:\.|->)\s*(" + "|".join(MODEL_CALLS) + r")\s*\(", code):
        sites.append((m.end() - 1, m.group(1), m.start(), MESSAGE))
    return sorted(set(sites))


@functools.lru_cache(maxsize=None)
def web_calls(web):
    """{name: {prefix: thread}} of the web calls and the pattern that finds them."""
    by_name = {}
    for (prefix, name), thread in web:
        by_name.setdefault(name, {})[prefix] = thread
    if not by_name:
        return by_name, None
    return by_name, re.compile(r"(->|\.|HearingTestWebClient::)\s*(" + "|".join(sorted(by_name)) + r")\s*\(")


def lambdas_of_call(code, open_at):
    """The lambdas among the call's arguments (by place, or a local lambda named there)."""
    if code[open_at] not in "({":
        return []
    close = matching(code, open_at, code[open_at], ")" if code[open_at] == "(" else "}")
    if close < 0:
        return []
    found, k = [], open_at + 1
    args = code[open_at + 1:close - 1]
    depth = 0
    for offset, c in enumerate(args):
        if c in "([{":
            if c == "[" and depth == 0:
                before = args[:offset].rstrip()
                if not before or before[-1] in "(,=":
                    lam = lambda_at(code, k + offset)
                    if lam:
                        found.append(lam)
            depth += 1
        elif c in ")]}":
            depth -= 1
    if found:
        return found
    for part in split_top(args):
        m = re.fullmatch(r"(?:std::move\s*\(\s*)?([A-Za-z_]\w*)\s*\)?", part)
        if not m:
            continue
        named = None
        for d in re.finditer(r"\b" + m.group(1) + r"\s*=\s*\[", code[:open_at]):
            named = d
        if named:
            lam = lambda_at(code, named.end() - 1)
            if lam:
                found.append(lam)
    return found


def last_declarator(head):
    """The type of the last declaration in head: after its last comma outside angle brackets (a
    parameter list, several names declared at once) and an access label."""
    depth, cut = 0, 0
    for k, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif c == "," and depth == 0:
            cut = k + 1
    return re.sub(r"^(?:public|private|protected)\s*:\s*", "", head[cut:].strip())


class Declarations:
    """Where a name is declared: in the file before the site (the nearest first), then in the
    headers of its class (a header in the same folder whose name begins the file's); and what the
    class and the file hold: its members and the functions of the file's own."""

    def __init__(self, path, code):
        self.code = code
        self.headers = []
        for header in class_headers(path):
            if header != path:
                self.headers.append(read_code(header)[0])
        self.members = set()
        self.member_types = {}
        for text in [code] + self.headers:
            for body in class_bodies(text):
                for m in re.finditer(r"(?:^|(?<=[;{}:]))\s*((?:[\w:]+(?:\s*<[^;{}()]*>)?[\s*&]+)+)([A-Za-z_]\w*)"
                                     r"\s*(?:=[^;{}]*|\{[^;{}]*\})?\s*;", body):
                    head = m.group(1).strip()
                    if head.split()[0] in NOT_DECLARATIONS or head.split()[0] in ("friend", "using", "typedef",
                                                                                   "static", "constexpr"):
                        continue  # no member of an object (a class's own, shared by all)
                    self.members.add(m.group(2))
                    self.member_types[m.group(2)] = head
        self.functions = set()
        for m in re.finditer(r"(?<![\w:~])([A-Za-z_]\w*)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                             r"(?:->\s*[^{;]+)?\{", code):
            name = m.group(1)
            before = code[:m.start()].rstrip()
            if name in NOT_CALLS or before.endswith("::") or before.endswith("]") or not re.search(r"[\w>*&]$", before):
                continue
            if not inside_class(code, m.start()):
                self.functions.add(name)

    def of(self, name, before):
        """The declarations of name (statement text up to the end of its initialiser), nearest
        first."""
        word = re.compile(r"\b" + re.escape(name) + r"\b")
        found = []
        for text, limit in [(self.code, before)] + [(h, len(h)) for h in self.headers]:
            hits = []
            for m in word.finditer(text, 0, limit):
                tail = DECLARATION_TAIL.match(text, m.end(), limit)
                if not tail:
                    continue
                start = max(text.rfind(c, 0, m.start()) for c in ";{}()") + 1
                statement = " ".join(text[start:tail.end()].split())
                head = last_declarator(statement.split(name, 1)[0].strip())
                if DECLARED_TYPE.fullmatch(head) and not re.fullmatch(r"(?:return|else|case|delete|new|throw)", head):
                    hits.append(statement)
            found += list(reversed(hits))
        return found

    def is_member_object(self, name):
        """A member of the class held by value (it goes with its owner), not a pointer, a
        reference or a shared pointer to something else."""
        head = self.member_types.get(name)
        if head is None:
            return False
        return not re.search(r"[*&]|\b(?:shared_ptr|weak_ptr|SafePointer|WeakReference|Watch)\b", head)


def class_bodies(text):
    """The texts of the class and struct bodies of the text."""
    bodies = []
    for m in re.finditer(r"\b(?:class|struct)\s+[A-Za-z_]\w*[^;{()]*\{", text):
        close = matching(text, m.end() - 1, "{", "}")
        if close > 0:
            bodies.append(text[m.end():close - 1])
    return bodies


def inside_class(code, at):
    for m in re.finditer(r"\b(?:class|struct)\s+[A-Za-z_]\w*[^;{()]*\{", code[:at]):
        close = matching(code, m.end() - 1, "{", "}")
        if close < 0 or close > at:
            return True
    return False


def capture_init(code, name, before):
    """The initialiser of the nearest init-capture of name before the site (an enclosing lambda's
    capture handed on by name), or None."""
    found = None
    for m in re.finditer(r"\[([^\[\]]*)\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?\{", code[:before]):
        close = matching(code, m.end() - 1, "{", "}")
        if 0 <= close < before:
            continue  # a lambda that has ended: not one around the site
        for capture in split_top(m.group(1)):
            c = re.match(re.escape(name) + r"\s*=\s*(.+)$", " ".join(capture.split()))
            if c:
                found = c.group(1)
    return found


def guard_class(text):
    """"view" for a view's weak reference, "watch" for a liveness watch, "shared" for shared
    ownership, else None."""
    if re.search(r"\bshared_from_this\s*\(", text):
        return "shared"
    if re.search(r"\b(?:SafePointer|WeakReference)\b", text):
        return "view"
    if re.search(r"Liveness\s*::\s*Watch|(?:watch|Watch|liveness|Liveness)\w*\s*\(", text):
        return "watch"
    return None


def expression_root(expr, decls, before, depth):
    """The chain of names an expression is taken from, ending with its root ("this", a name, or
    "?" when unknown): `&processor.getTree()` is processor's, `getLiveness()` this object's."""
    expr = expr.strip()
    for _ in range(4):
        stripped = re.sub(r"^(?:&(?!&)|\*|std::move\s*\(|std::c?ref\s*\(|const\s+)\s*", "", expr)
        if stripped == expr:
            break
        expr = stripped
    made = re.match(r"(?:juce::)?(?:Component::)?(?:SafePointer|WeakReference)\s*<[^()]*>\s*[({](.*)[)}]\s*$", expr)
    if made:
        return expression_root(made.group(1), decls, before, depth)
    if re.match(r"this\b", expr):
        return ["this"]
    m = re.match(r"([A-Za-z_][\w]*(?:\s*::\s*[A-Za-z_]\w*)*)\s*(\()?", expr)
    if not m:
        return ["?"]
    name = m.group(1)
    if "::" in name:
        return [re.sub(r"\s+", "", name)]
    if m.group(2):
        argument = re.match(r"\s*([A-Za-z_]\w*)\s*\)", expr[m.end():])
        if name in decls.functions and argument:
            return expression_root(argument.group(1), decls, before, depth)  # livenessOf(state): state's
        return ["this"]  # a call of the object's own: its own watch, its own shared ownership
    return root_chain(name, decls, before, depth + 1)


def root_chain(name, decls, before, depth=0):
    """The names an owner or guard of that name was taken from, itself first, the root last."""
    if name == "this":
        return ["this"]
    if depth > 4:
        return [name, "?"]
    init = capture_init(decls.code, name, before)
    if init is not None:
        return [name] + expression_root(init, decls, before, depth)
    for statement in decls.of(name, before)[:1]:
        head, _, rest = statement.partition(name)
        head, rest = last_declarator(head), rest.strip()
        init = re.match(r"(?:=\s*(.*?)|\((.*)\)|\{(.*)\})\s*[;{,)]?$", rest)
        value = next((g for g in (init.groups() if init else ()) if g), None)
        if value and not re.search(r"[*&]\s*$", head.strip()) and not re.search(r"\bauto\b|SafePointer|WeakReference|"
                                                                               r"Watch|Liveness", head):
            value = None  # a value made from others is an object of its own
        if value:
            return [name] + expression_root(value, decls, before, depth)
        if name not in decls.members and guard_class(head):
            return [name, "?"]  # a guard handed in (a parameter): made where the check cannot see
        return [name] + member_root(name, decls)
    return [name] + (member_root(name, decls) or ["?"])


def member_root(name, decls):
    """What a member of the class was taken from, as far as its declaration tells: the object
    itself for a member held by value, nothing known for a guard it keeps (made in a constructor the
    check does not follow); nothing for a pointer or a reference to another object."""
    if name not in decls.members:
        return []
    if decls.is_member_object(name):
        return ["this"]
    if guard_class(decls.member_types.get(name, "")):
        return ["?"]
    return []


def owner_kind(name, decls, before, depth=0):
    """"guard class", "pointer", "model" or None for a captured name: a guard as guard_class says."""
    init = capture_init(decls.code, name, before)
    if init is not None:
        if guard_class(init):
            return guard_class(init)
        if re.match(r"&(?!&)|this\b", init) or re.search(r"\.get\s*\(\s*\)$", init):
            return "pointer"
        m = re.fullmatch(r"(?:std::move\s*\()?([A-Za-z_]\w*)\)?", init)
        if m and depth == 0 and m.group(1) != name:
            return owner_kind(m.group(1), decls, before, depth + 1)
    for statement in decls.of(name, before)[:1]:
        head, _, init = statement.partition(name)
        head, init = last_declarator(head), init.strip()
        if guard_class(head) or guard_class(init):
            return guard_class(head) or guard_class(init)
        if MODEL_TYPE.search(head):
            return "model"
        if re.search(r"::\s*\*\s*$", head.strip()):
            return None  # a member function's pointer: no object of its own
        if re.search(r"\*\s*(?:const\s*)?$", head.strip()) or re.match(r"=\s*(?:&|this\b)", init):
            return "pointer"
        m = re.match(r"=\s*([A-Za-z_]\w*)\s*;", init)
        if m and depth == 0 and re.search(r"\bauto\s*$", head.strip()):
            return owner_kind(m.group(1), decls, before, depth + 1)
    return None


class Owner:
    def __init__(self, label, name, kind, roots):
        self.label, self.name, self.kind, self.roots = label, name, kind, roots


class Guard:
    def __init__(self, name, cls, roots):
        self.name, self.cls, self.roots = name, cls, roots


def parse_captures(lam, decls, before):
    """(owners, guards, refused, names) of a lambda's captures; refused holds the default
    captures."""
    owners, guards, refused, names = [], [], [], set()
    for capture in split_top(lam.captures):
        text = " ".join(capture.split())
        if text in ("=", "&"):
            refused.append(f"everything ({text})")
            continue
        if text == "this":
            owners.append(Owner("this", "this", "this", ["this"]))
            names.add("this")
            continue
        if text == "*this":
            continue
        if text.startswith("&"):
            name = text[1:].strip()
            owners.append(Owner(f"a reference ({text})", name, "named", root_chain(name, decls, before)))
            names.add(name)
            continue
        m = re.match(r"([A-Za-z_]\w*)\s*(?:=\s*(.*)|\{(.*)\}|\((.*)\))?$", text)
        if not m:
            continue
        name, init = m.group(1), next((g for g in m.groups()[1:] if g is not None), None)
        names.add(name)
        if init is not None:
            init = init.strip()
            cls = guard_class(init)
            if cls:
                guards.append(Guard(name, cls, expression_root(init, decls, before, 0)))
                continue
            if re.fullmatch(r"this", init):
                owners.append(Owner("this", name, "alias", ["this"]))
                continue
            if re.match(r"&(?!&)", init) or re.search(r"\.get\s*\(\s*\)$", init):
                owners.append(Owner(f"a raw pointer ({name})", name, "named",
                                    [name] + expression_root(init, decls, before, 0)))
                continue
            if re.match(r"std::c?ref\s*\(", init):
                owners.append(Owner(f"a reference ({name})", name, "named",
                                    [name] + expression_root(init, decls, before, 0)))
                continue
            m2 = re.fullmatch(r"(?:std::move\s*\()?([A-Za-z_]\w*)\)?", init)
            kind = owner_kind(m2.group(1), decls, before) if m2 else None
            chain = [name] + (root_chain(m2.group(1), decls, before) if m2 else ["?"])
        else:
            kind = owner_kind(name, decls, before)
            chain = root_chain(name, decls, before)
        if kind in ("view", "watch", "shared"):
            guards.append(Guard(name, kind, chain[1:] or ["?"]))
        elif kind == "pointer":
            owners.append(Owner(f"a raw pointer ({name})", name, "named", chain))
        elif kind == "model":
            owners.append(Owner(f"a model ({name})", name, "model", chain))
    return owners, guards, refused, names


def blank(text, ranges, offset):
    """The text with the ranges (absolute, from offset) replaced by spaces, lines kept."""
    chars = list(text)
    for start, end in ranges:
        for k in range(max(start - offset, 0), min(end - offset, len(chars))):
            if chars[k] != "\n":
                chars[k] = " "
    return "".join(chars)


def locals_of(lam, own):
    """The names the lambda declares itself: its parameters and the locals of its body."""
    names = set()
    for part in split_top(lam.params.strip()[1:-1] if lam.params.strip() else ""):
        m = re.search(r"([A-Za-z_]\w*)\s*(?:=.*)?$", part)
        if m:
            names.add(m.group(1))
    for m in re.finditer(r"([\w>\]]|\*|&)\s+[*&]*\s*([A-Za-z_]\w*)\s*(?=[=;{(:,)\[])", own):
        word = re.search(r"(\w+)\s*$", own[:m.start(2)].rstrip(" *&"))
        if word and word.group(1) in NOT_DECLARATIONS:
            continue
        names.add(m.group(2))
    for m in re.finditer(r"\[\s*([A-Za-z_][\w\s,]*)\]\s*=", own):  # structured bindings
        names.update(n.strip() for n in m.group(1).split(","))
    for m in re.finditer(r"\[([^\[\]]*)\]\s*(?:\(([^()]*)\))?\s*(?:mutable\s*)?\{", own):  # nested lambdas
        for part in split_top(m.group(1)) + split_top(m.group(2) or ""):
            n = re.search(r"([A-Za-z_]\w*)\s*(?:=.*)?$", part)
            if n:
                names.add(n.group(1))
    return names


def first_touch(owner, own, lam, decls, captured, guards):
    """Where the lambda's own body first touches the owner; None when it never does."""
    touches = []
    if owner.kind == "this":
        touches += [m.start() for m in re.finditer(r"(?<![\w.:>])this\b", own)]
        local = locals_of(lam, own) | captured
        for m in re.finditer(r"(?<![\w.:>~])([A-Za-z_]\w*)\b(\s*\()?", own):
            name, call = m.group(1), m.group(2)
            if name in local or name in NOT_CALLS or name == "this":
                continue
            before = own[:m.start()]
            if before.rstrip().endswith("->"):
                continue
            if call:
                if name[0].isupper() or name in decls.functions:
                    continue  # a type made, or a function of the file's own
                if re.search(r"[\w>*&]\s*$", before) and not re.search(r"\b(?:return|else|case|co_return|throw)\s*$",
                                                                       before):
                    continue  # a declaration: "Type name(args)"
                touches.append(m.start())
            elif name in decls.members:
                touches.append(m.start())
    else:
        for m in re.finditer(r"(?<![\w.:>])" + re.escape(owner.name) + r"\b", own):
            if owner.kind == "model" and (re.match(r"\s*(?:(?:\.|->)\s*isAlive\s*\(|&&|\|\||\))", own[m.end():])
                                          or re.search(r"!\s*$", own[:m.start()])):
                continue  # asked, or its optional tested
            touches.append(m.start())
    return min(touches) if touches else None


def asks(guard, own, thread):
    """Where the lambda's own body asks the guard: (position, valid on the thread) pairs."""
    g = re.escape(guard.name)
    found = []
    if guard.cls == "shared":
        return [(0, True)]
    if guard.cls == "view":
        pattern = (r"\b" + g + r"\s*(?:!=|==|&&|\|\||\?|\.\s*(?:getComponent|get)\s*\()|(?:!=|==|&&|\|\||!)\s*"
                   + g + r"\b|\(\s*" + g + r"\s*\)")
        found = [(m.start(), thread == MESSAGE) for m in re.finditer(pattern, own)]
    elif guard.cls == "watch":
        found = [(m.start(), thread == MESSAGE)
                 for m in re.finditer(r"\b" + g + r"\s*\.\s*isAlive\s*\(|\bisAlive\s*\(\s*" + g + r"\s*\)", own)]
        found += [(m.start(), True) for m in re.finditer(r"\b" + g + r"\s*\.\s*hold\s*\(", own)]
    elif guard.cls == "model":
        found = [(m.start(), thread == MESSAGE)
                 for m in re.finditer(r"\b" + g + r"\s*(?:\.|->)\s*isAlive\s*\(", own)]
    return sorted(found)


def belongs(guard, owner, decls):
    root = guard.roots[-1]
    if root == "?":
        return True  # made where the check cannot see (a parameter): not another object's for all it knows
    if owner.kind in ("this", "alias"):
        return root == "this"
    if root in owner.roots:
        return True
    # A member object of the class goes with its owner.
    return root == "this" and owner.roots[-1] == "this"


def judge(lam, thread, decls, code, nested, own_pool):
    """The problems of a lambda, one a touched owner, and the guards it asks."""
    before = lam.start
    owners, guards, refused, captured = parse_captures(lam, decls, before)
    body = code[lam.body_start:lam.end]
    own = blank(body, [(n.start, n.end) for n in nested], lam.body_start)
    problems = list(f"takes {what} without a guard" for what in refused)
    asked = []
    for owner in owners:
        if own_pool and owner.kind in ("this", "alias"):
            continue
        touch = first_touch(owner, own, lam, decls, captured, guards)
        if touch is None:
            continue
        mine = [g for g in guards if belongs(g, owner, decls)]
        if owner.kind == "model":
            mine.append(Guard(owner.name, "model", owner.roots))
        if not mine:
            if guards:
                names = ", ".join(g.name for g in guards)
                problems.append(f"takes {owner.label} with another object's guard ({names})")
            else:
                problems.append(f"takes {owner.label} without a guard")
            continue
        asking = [(pos, valid, g) for g in mine for pos, valid in asks(g, own, thread)]
        valid = [pos for pos, ok, _ in asking if ok]
        names = ", ".join(dict.fromkeys(g.name for g in mine if g.cls != "model"))
        subject = "it" if owner.kind == "model" else f"its guard ({names})"
        if valid and min(valid) < touch:
            asked += [g.name if g.cls != "model" else owner.name for pos, ok, g in asking if ok and pos < touch]
        elif valid:
            problems.append(f"touches {owner.label} before it asks {subject}")
        elif asking:
            problems.append(f"asks {subject} on a worker thread, where only a hold keeps {owner.label}")
        elif owner.kind == "model":
            problems.append(f"takes {owner.label} without asking it")
        elif any(asks(g, body, MESSAGE) for g in mine):
            problems.append(f"touches {owner.label} itself and leaves asking {subject} to the work it posts")
        else:
            problems.append(f"takes {owner.label} with a guard it never asks ({names})")
    asked += [g.name for g in guards if any(ok for _, ok in asks(g, own, thread))]
    # A view reached through its guard is touched there: the guard is asked first, on the message
    # thread.
    for guard in guards:
        if guard.cls != "view":
            continue
        reach = [m.start() for m in re.finditer(r"(?<![\w.:>])" + guard.name + r"\s*->", own)]
        if not reach:
            continue
        asking = asks(guard, own, thread)
        valid = [pos for pos, ok in asking if ok]
        if valid and min(valid) < min(reach):
            asked.append(guard.name)
        elif valid:
            problems.append(f"follows {guard.name} before it asks it")
        elif asking:
            problems.append(f"follows {guard.name} on a worker thread, where it can go between the asking and the use")
        else:
            problems.append(f"follows {guard.name} without asking it")
    return problems, list(dict.fromkeys(asked))


def thread_joined(code, start, name):
    """True when the std::thread or std::async at start is kept in a name that the file joins (or
    waits for)."""
    before = code[:start].rstrip()
    m = re.search(r"([A-Za-z_]\w*)\s*(?:=|\.emplace_back\s*\(|\.push_back\s*\()\s*$", before)
    kept = m.group(1) if m else None
    after = re.match(r"std::j?thread\s+([A-Za-z_]\w*)\s*[({]", code[start:])
    kept = after.group(1) if after else kept
    if kept is None:
        return False
    if name == "std::async":
        return re.search(r"\b" + kept + r"\s*(?:\.|->)\s*(?:get|wait|wait_for|wait_until)\s*\(", code) is not None
    # A thread object that is kept and never detached is joined before it goes (destroying a
    # joinable std::thread ends the process).
    joined = re.search(r"\b" + kept + r"\s*(?:\.|->)\s*join\s*\(", code) is not None
    return joined or re.search(r"\b" + kept + r"\s*(?:\.|->)\s*detach\s*\(", code) is None


LEXED = {}
PLAIN = {}  # the sites of each file, but its forwarders' calls


def read_code(path):
    """The lexed code of a file and its comments, read once."""
    if path not in LEXED:
        with open(path, encoding="utf-8", errors="replace") as f:
            LEXED[path] = lex(f.read())
    return LEXED[path]


def tree_forwarders(root, paths, web):
    """The forwarders of every file, as {path: [(name, qualifier, thread)]}."""
    found = {}
    for path in paths:
        code, _ = read_code(path)
        PLAIN[path] = site_calls_of(code, web)
        for name, (thread, at) in forwarders_of(code, PLAIN[path]).items():
            found.setdefault(path, []).append((name, enclosing_qualifier(code, at), thread))
    return found


def forwarder_patterns(path, code, forwarders):
    """{call pattern: (printed name, thread)} of the forwarders a file's calls reach: its own and
    those of its class by their plain names, every other by its qualified name."""
    mine = set(class_headers(path)) | {path}
    patterns = {}
    for other, functions in forwarders.items():
        same_class = other == path or any(h in mine for h in class_headers(other))
        for name, qualifier, thread in functions:
            if same_class:
                patterns[r"(?<![\w.>:])(" + name + r")\s*\("] = (name, thread)
            if qualifier:
                patterns[r"\b" + qualifier + r"\s*::\s*(" + name + r")\s*\("] = (f"{qualifier}::{name}", thread)
    return patterns


def check(root):
    web = web_names(root)
    paths = program_sources(root, LEFT_OUT)
    forwarders = tree_forwarders(root, paths, web)
    findings, listing, stray = [], [], []
    for path in paths:
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        code, comments = read_code(path)
        markers = {n: len(re.findall(r"[A-Za-z]+", m.group(1))) >= 3
                   for n, text in comments.items() for m in [MARKER.search(text)] if m}
        decls = None
        used_markers = set()
        sites = site_calls(code, web, forwarder_patterns(path, code, forwarders), PLAIN.get(path))
        site_lambdas = [(site, lambdas_of_call(code, site[0])) for site in sites]
        every = [lam for _, lams in site_lambdas for lam in lams]
        for (open_at, name, start, thread), lambdas in site_lambdas:
            line = code.count("\n", 0, start) + 1
            if decls is None:
                decls = Declarations(path, code)
            if name in ("std::thread", "std::jthread", "std::async") and thread_joined(code, start, name):
                listing.append(f"{relative}:{line}: {name}: joined by its owner")
                continue
            # A job queued on the owner's own pool (a dispatcher's queueTask inside the dispatcher):
            # the owner stops its pool, waiting for a running job, before any member goes.
            own_pool = name in ("queueTask", "addJob") and not re.search(r"(?:\.|->|::)\s*$", code[:start])
            problems, asked = [], []
            for lam in lambdas:
                nested = [n for n in every if n.start > lam.body_start and n.end <= lam.end]
                p, a = judge(lam, thread, decls, code, nested, own_pool)
                problems += p
                asked += a
            marker = markers.get(line) if line in markers else markers.get(line - 1)
            marked_line = line if line in markers else (line - 1 if line - 1 in markers else None)
            if problems:
                if marker:
                    used_markers.add(marked_line)
                    listing.append(f"{relative}:{line}: {name}: {comments[marked_line].strip()}")
                    continue
                finding = f"{relative}:{line}: {name} {'; '.join(dict.fromkeys(problems))}"
                if finding not in findings:
                    findings.append(finding)
                    listing.append(finding)
            elif asked:
                listing.append(f"{relative}:{line}: {name}: guarded by {', '.join(dict.fromkeys(asked))}")
            elif own_pool and lambdas:
                listing.append(f"{relative}:{line}: {name}: on its owner's own pool")
            elif lambdas:
                listing.append(f"{relative}:{line}: {name}: touches no owner")
            else:
                listing.append(f"{relative}:{line}: {name}: no lambda here (a callable made elsewhere)")
        for number, good in sorted(markers.items()):
            if number not in used_markers:
                stray.append(f"{relative}:{number}: a marker \"needs no guard\" "
                             + ("beside no unguarded site" if good else "without its reason"))
    return findings + stray, listing


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--expect")
    parser.add_argument("--list", action="store_true")
    options = parser.parse_args()
    findings, listing = check(options.root)
    if options.list:
        for line in listing:
            print(line)
        return 0
    if options.expect:
        return matches_expected(findings, options.expect, "unguarded launches and posts")
    for line in findings:
        print(line)
    if findings:
        print(f"\n{len(findings)} launches or posts touch an owner without asking its guard first: capture a "
              "SafePointer or WeakReference of the view, or a Liveness::Watch of what it writes into "
              "(common/Liveness.h), and ask it before the owner is first touched, on the thread that touches it "
              "(on a worker only a hold keeps the owner); a site that needs none says why in a comment "
              "\"needs no guard: <reason>\" on its line or the line above")
        return 1
    print(f"every one of the {len(listing)} launches and posts touches no owner, or asks its guard first")
    return 0


if __name__ == "__main__":
    sys.exit(main())
