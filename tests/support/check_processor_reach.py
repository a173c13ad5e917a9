#!/usr/bin/env python3
"""Holds how far code outside the processor reaches into it under ceilings: views, previews and
services reach the processor through its typed models (processor/ProcessorModels.h), so the raw
trees and the processor's own getters stay rare outside processor/.

    check_processor_reach.py --root DIR --ceilings FILE
        measures every C and C++ source below DIR but those of processor/ (which owns the trees)
        and tests/, and of hidden and build folders (bench/ and app/ count), and fails, naming
        each measure above its ceiling with its count and the files that hold the most
    check_processor_reach.py --root DIR --ceilings FILE --expect FILE
        the same on a tree of faults, passing only when the measures above their ceilings are
        exactly the lines FILE lists ("measure: count above ceiling", one a line)
    check_processor_reach.py --root DIR --count
        prints every measure, with the files that hold the most, and passes

The measures (comments and the insides of literals are skipped):
- main-tree, correction-tree, crossfeed-tree, post-eq-tree: the calls of getMainTree(),
  getConvolutionTree(), getCrossfeedTree() and getPostDSPTree(), the processor's raw trees;
- trees-handed-on: the calls of the parameter model's mainTree(), correctionTree(),
  crossfeedTree() and postEqTree(), the trees it hands to what takes JUCE's trees (the widget kit,
  the target registry, the preset formats);
- getters: how many of the processor's own getters (the public get... and is... member functions
  that DIR/processor/ONYRLimiterAudioProcessor.h declares for class ONYRLimiterAudioProcessor,
  overrides of JUCE's processor aside) are called anywhere outside processor/;
- processor-includes: the files outside processor/ that include that header;
- view-parameter-texts: in the views' folders (VIEW_FOLDERS), the parameters named by their text
  constant (ParamIds::) and the tree calls that find one by a text (getParameter(,
  getRawParameterValue(, addParameterListener(, removeParameterListener(): a view asks the
  parameter model for a handle by the parameter's typed id instead;
- the other ways to a tree, counted outside processor/ and services/ (which own the trees and read
  and write them whole), bench/ and the model's own files in common/ (MODEL_FILES):
  - tree-sets: a set of trees handed out (a trees() call), gathered (ParameterTrees) or taken from
    under a model (ParameterTreeAccess, the door of the formats below the views);
  - tree-type: the tree named by its type (taken, held, listened to, attached by or asked for its
    state: AudioProcessorValueTreeState);
  - processor-parameters: every parameter of a processor, by its index (getParameters(),
    getParameterTree()), a way past the models to any row;
  - state-trees: a tree's whole state (StateModel::propertiesOf(, MainStateModel::tree()), whose
    parameter children set the parameters; the state model hands out none now, so each is a way
    put back;
  - state-blobs: a whole saved state put back into a processor (setStateInformation()), which sets
    every parameter at once past the parameter model: the standalone holder's, as the host of its
    processor, alone;
  - hearing-test-tree: the hearing-test processor's tree (TessalyProcessor::getTree());
  - test-sessions: the hearing-test processor's session taken from it (getTestSession()), where a
    view asks the test's model (HearingTestModel::session).

The ceilings file holds "measure ceiling" lines ("#" starts a comment); a measure without a line
is only printed.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the check reads the source tree and writes nothing into it
from check_file_reads import matches_expected, program_sources  # noqa: E402

LEFT_OUT = ("processor", "tests")
HEADER = os.path.join("processor", "ONYRLimiterAudioProcessor.h")
CALLS = {
    "main-tree": re.compile(r"\bgetMainTree\s*\(\s*\)"),
    "correction-tree": re.compile(r"\bgetConvolutionTree\s*\(\s*\)"),
    "crossfeed-tree": re.compile(r"\bgetCrossfeedTree\s*\(\s*\)"),
    "post-eq-tree": re.compile(r"\bgetPostDSPTree\s*\(\s*\)"),
    "trees-handed-on": re.compile(r"(?:\.|->)\s*(?:mainTree|correctionTree|crossfeedTree|postEqTree)\s*\(\s*\)"),
}
VIEW_FOLDERS = ("account", "app", "assistant", "chrome", "desktop", "hearing", "migration", "mobile", "onboarding",
                "player", "presets", "settings", "ui")
VIEW_TEXTS = re.compile(
    r"\bParamIds\s*::|\b(?:getParameter|getRawParameterValue|addParameterListener|removeParameterListener)\s*\(")
INCLUDE = re.compile(r'^\s*#\s*include\s*"processor/ONYRLimiterAudioProcessor\.h"', re.M)
# Where the other ways to a tree are legitimate: the processor's and the services' folders, the
# benchmarks (which drive the processor's own parts, as its tests do) and the model over the trees
# itself.
TREES_OWNED = ("processor", "services", "bench")
MODEL_FILES = tuple(os.path.join("common", f) for f in (
    "ParameterModel.h", "ParameterModel.cpp", "ParameterHandle.h", "ParameterHandle.cpp", "StateModel.h",
    "StateModel.cpp", "ParameterTreeAccess.h"))
TREE_WAYS = {
    "tree-sets": re.compile(r"(?:\.|->)\s*trees\s*\(\s*\)|\bParameterTrees\b|\bParameterTreeAccess\b"),
    "tree-type": re.compile(r"\bAudioProcessorValueTreeState\b"),
    "processor-parameters": re.compile(r"(?:\.|->)\s*(?:getParameters|getParameterTree)\s*\(\s*\)"),
    "state-trees": re.compile(r"(?:\.|->)\s*propertiesOf\s*\(|\bstate\s*(?:\.|->)\s*tree\s*\(\s*\)"),
    "state-blobs": re.compile(r"(?:\.|->)\s*setStateInformation\s*\("),
    "hearing-test-tree": re.compile(r"(?:\.|->)\s*getTree\s*\(\s*\)"),
    "test-sessions": re.compile(r"(?:\.|->)\s*getTestSession\s*\(\s*\)"),
}
ORDER = ("main-tree", "correction-tree", "crossfeed-tree", "post-eq-tree", "trees-handed-on", "getters",
         "processor-includes", "view-parameter-texts") + tuple(TREE_WAYS)


def without_comments(text):
    """The code of the text: its comments blanked and its string and character literals emptied,
    with the lines where they were."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            end = i + 1
            while end < n and text[end] != c and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            out.append(c + c)
            i = end + 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def class_body(text, name):
    """The text between the braces of `class name ... {`, or empty when there is none."""
    found = re.search(r"\bclass\s+" + name + r"\b[^;{]*\{", text)
    if not found:
        return ""
    depth, i = 1, found.end()
    start = i
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[start:i - 1]


def processor_getters(root):
    """The public get.../is... member functions the processor class declares, overrides aside."""
    path = os.path.join(root, HEADER)
    if not os.path.isfile(path):
        return set()
    with open(path, encoding="utf-8") as f:
        body = class_body(without_comments(f.read()), "ONYRLimiterAudioProcessor")
    getters, access, depth, statement = set(), "private", 0, []
    for c in body:
        if depth == 0:
            statement.append(c)
        if c == "{":
            if depth == 0:
                look_at(statement, access, getters)
                statement = []
            depth += 1
        elif c == "}":
            depth -= 1
        elif depth == 0 and c in ";:":
            text = "".join(statement).strip()
            if c == ":" and text in ("public:", "private:", "protected:"):
                access = text[:-1]
                statement = []
            elif c == ";":
                look_at(statement, access, getters)
                statement = []
    return getters


def look_at(statement, access, getters):
    text = " ".join("".join(statement).split())
    if access != "public" or re.search(r"\boverride\b", text):
        return
    found = re.search(r"\b((?:get|is)[A-Z]\w*)\s*\(", text)
    if found and not text.startswith(("class ", "struct ", "enum ", "using ", "friend ")):
        getters.add(found.group(1))


def measure(root):
    getters = processor_getters(root)
    getter_call = re.compile(r"(?:\.|->)\s*(" + "|".join(sorted(getters)) + r")\s*\(") if getters else None
    counts = {name: {} for name in ORDER}
    called = {}
    for path in program_sources(root, LEFT_OUT):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        text = without_comments(raw)
        for name, pattern in CALLS.items():
            found = len(pattern.findall(text))
            if found:
                counts[name][relative] = found
        if getter_call:
            for getter in getter_call.findall(text):
                called.setdefault(getter, set()).add(relative)
        if INCLUDE.search(raw):
            counts["processor-includes"][relative] = 1
        top = relative.split(os.sep, 1)[0]
        if top in VIEW_FOLDERS:
            found = len(VIEW_TEXTS.findall(text))
            if found:
                counts["view-parameter-texts"][relative] = found
        if top not in TREES_OWNED and relative not in MODEL_FILES:
            for name, pattern in TREE_WAYS.items():
                found = len(pattern.findall(text))
                if found:
                    counts[name][relative] = found
    for getter, files in called.items():
        counts["getters"][getter] = len(files)
    return counts


def total(name, places):
    return len(places) if name in ("getters", "processor-includes") else sum(places.values())


def most(places, k=6):
    ranked = sorted(places.items(), key=lambda item: (-item[1], item[0]))[:k]
    return ", ".join(f"{place} {n}" for place, n in ranked)


def read_ceilings(path):
    ceilings = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if len(line) == 2 and line[0] in ORDER and line[1].isdigit():
                ceilings[line[0]] = int(line[1])
            elif line:
                raise SystemExit(f"{path}: not a 'measure ceiling' line: {' '.join(line)}")
    return ceilings


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--ceilings")
    parser.add_argument("--expect")
    parser.add_argument("--count", action="store_true")
    options = parser.parse_args()
    counts = measure(options.root)
    if options.count or not options.ceilings:
        for name in ORDER:
            print(f"{name}: {total(name, counts[name])}" + (f" ({most(counts[name])})" if counts[name] else ""))
        return 0
    ceilings = read_ceilings(options.ceilings)
    over = []
    for name in ORDER:
        n = total(name, counts[name])
        if name in ceilings and n > ceilings[name]:
            over.append(f"{name}: {n} above {ceilings[name]}")
            if not options.expect:
                print(f"{name}: {n}, above its ceiling {ceilings[name]} ({most(counts[name])})")
    if options.expect:
        return matches_expected(over, options.expect, "measures above their ceilings")
    if over:
        print("Views and services reach the processor through its models (processor/ProcessorModels.h); "
              "lower a count back under its ceiling, or lower the ceiling after a change that made it smaller.")
        return 1
    print("; ".join(f"{name} {total(name, counts[name])} (ceiling {ceilings[name]})" for name in ORDER
                    if name in ceilings))
    return 0


if __name__ == "__main__":
    sys.exit(main())
