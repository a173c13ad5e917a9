#!/usr/bin/env python3
"""Fails when a view of the hearing-test line names a test parameter, reaches the test past its model
or makes a web call.

The hearing-test views (everything under hearing/) reach a test through its session and its model
(HearingTestModel, which makes the test's store and setup), and the web service through the
hearing-test web client of the services; they neither read nor write the hearing-test processor's
parameters by name, nor hold its tree, nor build a service address, nor send a request. The check
reads every source under ROOT/hearing/ with its comments removed and names each line that does one
of these:

- names a test parameter: the identifiers of the parameter table (TessalyTestParameterIds), the
  parameter access of the test engine (TestParameterAccess), or a string literal that is the id of a
  parameter of the table ROOT/processor/hearingtest/TessalyTestParameterTable.inc ("isRightEar");
- reaches the test past its model: builds the test's store or setup itself (HearingTestStore(...),
  HearingTestSetup(...), on a tree it would have to hold), calls the services that take the test's
  tree (AnonymousTestMode::, ProfileService::saveProfileToVTS and fetchAndSaveProfileToVTS), or takes
  a processor's parameters by JUCE's own lists (getParameters(), getParameterTree(),
  getHostedParameter());
- takes the test's tree: calls a processor's getTree(), the hearing-test processor's own door to its
  parameter tree, which the services keep (a view that has the tree can name any parameter or
  property by a text no compiler checks). --tree-takes-at-most N lets N such lines stand (the
  ceiling of a move not yet made; lower it as they go, never raise it);
- reaches the session past its model: takes the processor's session itself (getTestSession()), where
  a view asks the test's model for it (HearingTestModel::session), as for the test's store and setup;
- makes a web call: the hearing-test request layer and its callers' helpers (HearingTestRequest,
  HearingTestService, WebRequest, performGet, performPut), the hearing-test request worker
  (TYTaskManager, TYTaskDispatcher), a juce::URL, a request body (withPOSTData), a service path (a
  literal starting with "api/"), an HTTP method ("GET", "PUT", "POST", "DELETE", "PATCH") or a
  credential header ("Authorization", "Bearer ").

Usage:
    check_hearing_views.py --root DIR              fails naming every such line
    check_hearing_views.py --root DIR --count      prints the five counts and passes
    check_hearing_views.py --root DIR --expect F   passes when it names exactly the lines listed in F
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_literal_texts import strip_comments  # noqa: E402

TABLE = os.path.join("processor", "hearingtest", "TessalyTestParameterTable.inc")
TABLE_ROW = re.compile(r"^\s*TESSALY_TEST_PARAMETER\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*,", re.M)
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')

PARAMETER_NAMES = re.compile(r"\b(TessalyTestParameterIds|TestParameterAccess)\b")
WEB_NAMES = re.compile(r"\b(HearingTestRequest|HearingTestService|WebRequest|performGet|performPut|TYTaskManager|"
                       r"TYTaskDispatcher|withPOSTData)\b|\b(juce::URL)\b")
METHODS = {"GET", "PUT", "POST", "DELETE", "PATCH"}
TREE_WAYS = re.compile(r"\b(?:HearingTestStore|HearingTestSetup)(?=\s*[({]|\s+[A-Za-z_]\w*\s*[({])"
                       r"|\bAnonymousTestMode\s*::|\bProfileService\s*::\s*(?:saveProfileToVTS|fetchAndSaveProfileToVTS)\b"
                       r"|\b(?:getParameters|getParameterTree|getHostedParameter)(?=\s*\()")
TREE_TAKES = re.compile(r"\bgetTree\s*\(")
TAKES = "takes the test's tree"
SESSION_TAKES = re.compile(r"\bgetTestSession\s*\(")
SESSION = "reaches the session past its model"


def parameter_ids(root):
    path = os.path.join(root, TABLE)
    with open(path, encoding="utf-8") as f:
        ids = set(TABLE_ROW.findall(f.read()))
    if not ids:
        sys.exit(f"{path} names no parameter")
    return ids


def sources(root):
    top = os.path.join(root, "hearing")
    for folder, _, names in sorted(os.walk(top)):
        for name in sorted(names):
            if name.endswith((".cpp", ".h", ".inc", ".mm")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def findings(root):
    """(file, line, kind, what) for every offending line, in file and line order."""
    ids = parameter_ids(root)
    found = []
    for relative, path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            code = strip_comments(f.read())
        for number, line in enumerate(code.split("\n"), start=1):
            parameter, web = [], []
            parameter += [m.group(1) for m in PARAMETER_NAMES.finditer(line)]
            code = LITERAL.sub('""', line)
            past = [re.sub(r"\s+", "", m.group(0)) for m in TREE_WAYS.finditer(code)]
            takes = TREE_TAKES.search(code) is not None
            sessions = SESSION_TAKES.search(code) is not None
            web += [m.group(1) or m.group(2) for m in WEB_NAMES.finditer(line)]
            for literal in LITERAL.findall(line):
                if literal in ids:
                    parameter.append('"' + literal + '"')
                elif literal in METHODS:
                    web.append('"' + literal + '"')
                elif literal.startswith(("api/", "/api/")) or "Authorization" in literal or "Bearer " in literal:
                    web.append('"' + literal + '"')
            if parameter:
                found.append((relative, number, "names a test parameter", ", ".join(parameter)))
            if past:
                found.append((relative, number, "reaches the test past its model", ", ".join(past)))
            if takes:
                found.append((relative, number, TAKES, "getTree()"))
            if sessions:
                found.append((relative, number, SESSION, "getTestSession()"))
            if web:
                found.append((relative, number, "makes a web call", ", ".join(web)))
    return found


def describe(item):
    relative, number, kind, what = item
    return f"{relative}:{number}: {kind} ({what})"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--count", action="store_true")
    parser.add_argument("--expect")
    parser.add_argument("--tree-takes-at-most", type=int, default=0)
    options = parser.parse_args()

    found = findings(options.root)
    parameter_files = sorted({f for f, _, kind, _ in found if kind == "names a test parameter"})
    past_lines = [item for item in found if item[2] == "reaches the test past its model"]
    web_lines = [item for item in found if item[2] == "makes a web call"]
    take_lines = [item for item in found if item[2] == TAKES]
    session_lines = [item for item in found if item[2] == SESSION]

    if options.count:
        print(f"files under hearing/ that name test-parameter ids: {len(parameter_files)}")
        for name in parameter_files:
            print(f"  {name}")
        print(f"lines under hearing/ that reach the test past its model: {len(past_lines)}")
        for item in past_lines:
            print(f"  {describe(item)}")
        print(f"lines under hearing/ that take the test's tree: {len(take_lines)}")
        for item in take_lines:
            print(f"  {describe(item)}")
        print(f"lines under hearing/ that reach the session past its model: {len(session_lines)}")
        for item in session_lines:
            print(f"  {describe(item)}")
        print(f"web-call lines under hearing/: {len(web_lines)} in {len({f for f, *_ in web_lines})} files")
        for item in web_lines:
            print(f"  {describe(item)}")
        return 0

    results = [describe(item) for item in found]
    if options.expect:
        with open(options.expect, encoding="utf-8") as f:
            expected = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
        missed = [e for e in expected if e not in results]
        extra = [r for r in results if r not in expected]
        for e in missed:
            print(f"expected but not named: {e}")
        for r in extra:
            print(f"named but not expected: {r}")
        if missed or extra:
            return 1
        print(f"the {len(expected)} lines of the fixture tree are named, and nothing else")
        return 0

    if take_lines and len(take_lines) <= options.tree_takes_at_most:
        for item in take_lines:
            print(f"under its ceiling of {options.tree_takes_at_most}: {describe(item)}")
        results = [describe(item) for item in found if item[2] != TAKES]
    for r in results:
        print(r)
    if results:
        print(f"\n{len(results)} lines of the hearing-test views name a test parameter, reach the test or its "
              "session past its model, take its tree or make a web call: views reach the test through its "
              "model (HearingTestModel), which gives its session (HearingTestSession), store and setup, and "
              "the web service through the hearing-test web client (services/hearing/web)")
        return 1
    print("no view under hearing/ names a test parameter, reaches the test or its session past its model or makes "
          "a web call")
    return 0


if __name__ == "__main__":
    sys.exit(main())
