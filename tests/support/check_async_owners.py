#!/usr/bin/env python3
"""Fails, naming file and line, when work that runs after its starter returned takes an owner it
writes into without a guard: a lambda handed to a posted or delayed call, a worker job, a thread or
a web completion that captures `this`, a raw pointer, a reference or a model that holds one,
without a guard beside it that its body asks.

    check_async_owners.py --root DIR
        checks every C and C++ source below DIR (tests/, bench/, hidden and build folders left out)
    check_async_owners.py --root DIR --expect FILE
        the same on a tree of faults, passing only when the findings are exactly the lines FILE
        lists (one a line, as printed)
    check_async_owners.py --root DIR --list
        prints every launch and post with what guards it, and passes

The launches and posts (the "sites"): juce::MessageManager::callAsync, juce::Timer::callAfterDelay,
PlayerController::callOnMessageThread, DetachedThread::launch, a std::thread or std::jthread, a job
queued on a dispatcher (queueTask, addJob, runOnWorker, launchOneShot), and a web completion: a
lambda handed to a call of the web service's dispatchers (the functions with a std::function
parameter that DIR/net/NetworkTaskDispatcher.h and DIR/net/AuthTaskDispatcher.h declare, called
through "->"), of the average-profile service (DIR/processor/ServerProfileService.h, through "."
or "->"), of the hearing-test web client (HearingTestWebClient::, the same rule over
DIR/services/hearing/web/HearingTestWebClient.h) or of a hearing-test model
(fetchAccountProfile). A site handed a local lambda by name (callAsync(deliver),
std::move(deliver)) is read at that lambda.

What a lambda may not capture alone (comments and the insides of literals are skipped):
- `this`, or a default capture (`=`, `&`), which takes `this` and every local by reference;
- a reference: `&name`, or an init-capture of one (`name = std::ref(x)`);
- a raw pointer: an init-capture of an address (`p = &x`, `p = this`, `p = x.get()`), or a name
  declared as a pointer in the file or in its class's header (`Manager* manager`, `auto* player`);
- a model that holds a reference to what it is over: a name whose declaration names one of the
  models (HearingTestModel, ParameterModel, the processor's models), also through an optional and
  through one `auto name = other`.
Such a capture passes when the lambda also captures a guard that its body names: a
juce::Component::SafePointer or juce::WeakReference (of the view), a Liveness::Watch (a
processor's, a manager's: `alive = liveness.watch()`, getLiveness(), liveness()), or shared
ownership of itself (shared_from_this()); a model passes when the body asks it (`test->isAlive()`).
A job that a dispatcher queues on its own pool (an unqualified queueTask or addJob) may take `this`:
the dispatcher stops its pool before any member goes. A std::thread kept in a name that the file never detaches is joined by its owner (a joinable
std::thread that is destroyed ends the process), which guards it.

A site that needs none stays when its line, or the line above it, says why in a comment
"needs no guard: <reason of three words or more>" (an owner that is never destroyed, or that
waits for the work before it goes). A marker with
no unguarded site on its line or the next is refused too, so that the markers stay few and true.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import matches_expected, program_sources  # noqa: E402
from check_processor_reach import lex  # noqa: E402

LEFT_OUT = ("tests", "bench")
PLAIN_SITES = re.compile(r"(?<![\w:])(?:juce::)?(?:MessageManager::)?(callAsync|callOnMessageThread)\s*\("
                         r"|\b(callAfterDelay|runAfterDelay|afterDelay)\s*\("
                         r"|\b(DetachedThread::launch)\s*\("
                         r"|\b(queueTask|addJob|runOnWorker|launchOneShot)\s*\("
                         r"|\bstd::(j?thread)\b")
WEB_HEADERS = (
    (os.path.join("net", "NetworkTaskDispatcher.h"), "->"),
    (os.path.join("net", "AuthTaskDispatcher.h"), "->"),
    (os.path.join("services", "hearing", "web", "HearingTestWebClient.h"), "HearingTestWebClient::"),
    (os.path.join("processor", "ServerProfileService.h"), "."),
)
MODEL_CALLS = ("fetchAccountProfile",)
MODEL_TYPES = ("HearingTestModel", "ParameterModel", "StateModel", "MainStateModel", "ProcessorModels",
               "ViewModels", "StageModel", "MonitorModel", "PlayerModel", "ServiceModel", "HistoryModel")
MODEL_TYPE = re.compile(r"\b(" + "|".join(MODEL_TYPES) + r")\b")
MARKER = re.compile(r"needs no guard:\s*(.*)$")
IDENT = re.compile(r"[A-Za-z_]\w*")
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


def lambda_at(code, i):
    """(captures text, body text, end) of a lambda whose "[" is at i, or None."""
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
    return code[i + 1:close - 1], code[start:end], end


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
    """(prefix, name) of every function of the web headers that takes a std::function."""
    found = set()
    for header, prefix in WEB_HEADERS:
        path = os.path.join(root, header)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            code, _ = lex(f.read())
        for m in re.finditer(r"\b([a-z]\w*)\s*\(([^;{}]*)\)\s*(?:const\s*)?(?:override\s*)?(?:=\s*0\s*)?;", code):
            if "std::function" in m.group(2) or re.search(r"\b\w*(?:Callback|Done|Handler)\b", m.group(2)):
                found.add((prefix, m.group(1)))
    return found


def forwarders(code, sites):
    """The functions of the file that hand a std::function parameter of theirs on to a site
    (a file's own "post this to the message thread" helper): their callers' lambdas are sites."""
    names = set()
    for open_at, name, start in sites:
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
                names.add(header.group(1))
    return names


def site_calls(code, web):
    """(index of the call's "(" or of the thread's start, site name) of every site."""
    sites = site_calls_of(code, web)
    extra = forwarders(code, sites)
    if extra:
        call = re.compile(r"(?<![\w.>:])(" + "|".join(sorted(extra)) + r")\s*\(")
        for m in call.finditer(code):
            before = code[:m.start()].rstrip()
            if re.search(r"[\w>*&]$", before) and not re.search(r"\b(?:return|else)$", before):
                continue  # its own declaration or definition
            sites.append((m.end() - 1, m.group(1), m.start()))
    return sorted(set(sites))


def site_calls_of(code, web):
    sites = []
    for m in PLAIN_SITES.finditer(code):
        name = next(g for g in m.groups() if g)
        if name in ("thread", "jthread"):
            rest = code[m.end():]
            t = re.match(r"\s*(?:\w+\s*)?[({]", rest)
            if not t:
                continue
            sites.append((m.end() + t.end() - 1, "std::" + name, m.start()))
        else:
            sites.append((m.end() - 1, name, m.start()))
    by_name = {}
    for prefix, name in web:
        by_name.setdefault(name, set()).add(prefix)
    if by_name:
        call = re.compile(r"(->|\.|HearingTestWebClient::)\s*(" + "|".join(sorted(by_name)) + r")\s*\(")
        for m in call.finditer(code):
            if m.group(1) in by_name[m.group(2)] or (m.group(1) == "->" and "." in by_name[m.group(2)]):
                sites.append((m.end() - 1, m.group(2), m.start()))
    for m in re.finditer(r"(?:\.|->)\s*(" + "|".join(MODEL_CALLS) + r")\s*\(", code):
        sites.append((m.end() - 1, m.group(1), m.start()))
    return sorted(set(sites))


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
    headers of its class (a header in the same folder whose name begins the file's)."""

    def __init__(self, root, path, code):
        self.code = code
        self.headers = []
        folder, name = os.path.split(path)
        stem = os.path.splitext(name)[0]
        for other in sorted(os.listdir(folder)):
            o_stem, ext = os.path.splitext(other)
            if ext in (".h", ".hpp") and other != name and stem.startswith(o_stem):
                with open(os.path.join(folder, other), encoding="utf-8", errors="replace") as f:
                    self.headers.append(lex(f.read())[0])

    def of(self, name, before):
        """The declarations of name (statement text up to the end of its initialiser), nearest
        first."""
        pattern = re.compile(r"[^;{}()]*?\b" + re.escape(name) + r"\b\s*(?:=[^;{}]*|\{[^;{}]*\}|\([^;{}]*\))?\s*[;{,)]")
        found = []
        for text, limit in [(self.code, before)] + [(h, len(h)) for h in self.headers]:
            hits = []
            for m in pattern.finditer(text, 0, limit):
                statement = " ".join(m.group(0).split())
                head = last_declarator(statement.split(name, 1)[0].strip())
                if DECLARED_TYPE.fullmatch(head) and not re.fullmatch(r"(?:return|else|case|delete|new|throw)", head):
                    hits.append(statement)
            found += list(reversed(hits))
        return found


def capture_init(code, name, before):
    """The initialiser of the nearest init-capture of name before the site (an enclosing lambda's
    capture handed on by name), or None."""
    found = None
    for m in re.finditer(r"\[([^\[\]]*)\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?\{", code[:before]):
        for capture in split_top(m.group(1)):
            c = re.match(re.escape(name) + r"\s*=\s*(.+)$", " ".join(capture.split()))
            if c:
                found = c.group(1)
    return found


def kind_of(name, decls, before, depth=0):
    """"guard", "pointer", "model" or None for a captured name."""
    init = capture_init(decls.code, name, before)
    if init is not None:
        if guard_class(init):
            return guard_class(init)
        if re.match(r"&(?!&)|this\b", init) or re.search(r"\.get\s*\(\s*\)$", init):
            return "pointer"
        m = re.fullmatch(r"(?:std::move\s*\()?([A-Za-z_]\w*)\)?", init)
        if m and depth == 0 and m.group(1) != name:
            return kind_of(m.group(1), decls, before, depth + 1)
    for statement in decls.of(name, before)[:1]:
        head, _, init = statement.partition(name)
        init = init.strip()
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
            return kind_of(m.group(1), decls, before, depth + 1)
    return None


def guard_class(text):
    """"view" for a view's weak reference, "watch" for a liveness watch or shared ownership, else
    None."""
    if re.search(r"\b(?:SafePointer|WeakReference)\b", text):
        return "view"
    if re.search(r"Liveness\s*::\s*Watch|(?:watch|Watch|liveness|Liveness)\w*\s*\(|\bshared_from_this\s*\(", text):
        return "watch"
    return None


def judge(captures, body, decls, before):
    """(owners, guards) of a lambda: each owner as (what, the guard it needs: "any" for `this`,
    "watch" for what a view's weak reference does not cover), each guard as (name, class), named
    in the body."""
    owners, guards = [], []
    for capture in split_top(captures):
        text = " ".join(capture.split())
        if text in ("=", "&"):
            owners.append((f"everything ({text})", "watch"))
            continue
        if text in ("this", "*this"):
            if text == "this":
                owners.append(("this", "any"))
            continue
        if text.startswith("&"):
            owners.append((f"a reference ({text})", "watch"))
            continue
        m = re.match(r"([A-Za-z_]\w*)\s*(?:=\s*(.*)|\{(.*)\}|\((.*)\))?$", text)
        if not m:
            continue
        name, init = m.group(1), next((g for g in m.groups()[1:] if g is not None), None)
        used = re.search(r"\b" + name + r"\b", body) is not None
        if init is not None:
            init = init.strip()
            if guard_class(init):
                if used:
                    guards.append((name, guard_class(init)))
                continue
            if re.fullmatch(r"this", init):
                owners.append(("this", "any"))
                continue
            if re.match(r"&(?!&)", init) or re.search(r"\.get\s*\(\s*\)$", init):
                owners.append((f"a raw pointer ({name})", "watch"))
                continue
            if re.match(r"std::c?ref\s*\(", init):
                owners.append((f"a reference ({name})", "watch"))
                continue
            m2 = re.fullmatch(r"(?:std::move\s*\()?([A-Za-z_]\w*)\)?", init)
            kind = kind_of(m2.group(1), decls, before) if m2 else None
        else:
            kind = kind_of(name, decls, before)
        if kind in ("view", "watch"):
            if used:
                guards.append((name, kind))
        elif kind == "pointer":
            owners.append((f"a raw pointer ({name})", "watch"))
        elif kind == "model":
            if not re.search(r"\b" + name + r"\s*(?:\.|->)\s*isAlive\s*\(", body):
                owners.append((f"a model ({name})", "watch"))
    return owners, guards


def unguarded(owners, guards):
    """The owners that no guard of the lambda covers."""
    classes = {cls for _, cls in guards}
    return [what for what, needs in owners if not (classes if needs == "any" else classes & {"watch"})]


def thread_joined(code, start, name):
    """True when the std::thread at start is kept in a name that the file joins."""
    before = code[:start].rstrip()
    m = re.search(r"([A-Za-z_]\w*)\s*(?:=|\.emplace_back\s*\(|\.push_back\s*\()\s*$", before)
    kept = m.group(1) if m else None
    after = re.match(r"std::j?thread\s+([A-Za-z_]\w*)\s*[({]", code[start:])
    kept = after.group(1) if after else kept
    if kept is None:
        return False
    # A thread object that is kept and never detached is joined before it goes (destroying a
    # joinable std::thread ends the process).
    joined = re.search(r"\b" + kept + r"\s*(?:\.|->)\s*join\s*\(", code) is not None
    return joined or re.search(r"\b" + kept + r"\s*(?:\.|->)\s*detach\s*\(", code) is None


def check(root):
    web = web_names(root)
    findings, listing, stray = [], [], []
    for path in program_sources(root, LEFT_OUT):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as f:
            code, comments = lex(f.read())
        markers = {n: len(re.findall(r"[A-Za-z]+", m.group(1))) >= 3
                   for n, text in comments.items() for m in [MARKER.search(text)] if m}
        decls = None
        used_markers = set()
        for open_at, name, start in site_calls(code, web):
            line = code.count("\n", 0, start) + 1
            if decls is None:
                decls = Declarations(root, path, code)
            lambdas = lambdas_of_call(code, open_at)
            if name.startswith("std::") and thread_joined(code, start, name):
                listing.append(f"{relative}:{line}: {name}: joined by its owner")
                continue
            # A job queued on the owner's own pool (a dispatcher's queueTask inside the dispatcher):
            # the owner stops its pool, waiting for a running job, before any member goes.
            own_pool = name in ("queueTask", "addJob") and not re.search(r"(?:\.|->|::)\s*$", code[:start])
            verdicts = []
            for captures, body, _ in lambdas:
                owners, guards = judge(captures, body, decls, start)
                if own_pool:
                    owners = [(what, needs) for what, needs in owners if what != "this"]
                    if not owners and "this" in captures:
                        guards = guards + [("its owner's own pool", "watch")]
                bare = unguarded(owners, guards)
                if bare:
                    verdicts.append(("bare", bare))
                elif guards:
                    verdicts.append(("guarded", [g for g, _ in guards]))
                else:
                    verdicts.append(("none", []))
            bare = [o for kind, owners in verdicts if kind == "bare" for o in owners]
            marker = markers.get(line) if line in markers else markers.get(line - 1)
            marked_line = line if line in markers else (line - 1 if line - 1 in markers else None)
            if bare:
                if marker:
                    used_markers.add(marked_line)
                    listing.append(f"{relative}:{line}: {name}: {comments[marked_line].strip()}")
                    continue
                finding = f"{relative}:{line}: {name} takes {', '.join(dict.fromkeys(bare))} without a guard"
                if finding not in findings:
                    findings.append(finding)
                    listing.append(finding)
            elif any(kind == "guarded" for kind, _ in verdicts):
                guards = [g for kind, gs in verdicts if kind == "guarded" for g in gs]
                listing.append(f"{relative}:{line}: {name}: guarded by {', '.join(dict.fromkeys(guards))}")
            elif lambdas:
                listing.append(f"{relative}:{line}: {name}: takes no owner")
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
        print(f"\n{len(findings)} launches or posts take an owner without a guard: capture a SafePointer or "
              "WeakReference of a view, or a Liveness::Watch of what it writes into (common/Liveness.h), and ask it "
              "in the body before the owner is touched; a site that needs none says why in a comment "
              "\"needs no guard: <reason>\" on its line or the line above")
        return 1
    print(f"every one of the {len(listing)} launches and posts takes no owner, or a guard with it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
