#!/usr/bin/env python3
"""Fails, naming file and line, when a source of the program reads a file by path other than
through common/RegularFile (and BoundedParse's file readers over it), which open without waiting,
read regular files only and stop at a size cap.

    check_file_reads.py --root DIR [--exempt REGEX]
        checks every C, C++ and Objective-C source below DIR (tests/, bench/, build folders and
        hidden folders left out), every template the build configures into a source (a file named
        like a source with ".in" added, and the input of every configure_file of the tree's CMake
        files whose output is named like a source), and every file of the tree they include,
        whatever its name
    check_file_reads.py --root DIR --expect FILE
        the same on a tree of faults, passing only when the findings are exactly the lines FILE
        lists ("path:line: quoted line", one a line)

What it refuses, in code (comments and the insides of string and character literals are blanked
first; backslash-newline splices and token pasting with ## are undone, as the compiler undoes
them, so a name split over either is still seen):
- the names of JUCE's readers by path, wherever they appear (a call through "." or "->", a
  qualified name, an address taken, an alias): File::loadFileAsString, loadFileAsData, readLines,
  hasIdenticalContentTo, copyFileTo, copyDirectoryTo; FileInputStream, FileInputSource,
  URLInputSource; URL::readEntireTextStream, readEntireBinaryStream, readEntireXmlStream;
  PropertiesFile and ApplicationProperties (but PropertiesFile::Options and the other nested
  names, which read nothing); XmlDocument, parseXML, parseXMLIfTagMatches, JSON::parse;
  MemoryMappedFile, MemoryMappedAudioFormatReader, createMemoryMappedReader; ZipFile;
  Drawable::createFromImageFile and createFromSVGFile; ImageCache::getFromFile;
  WavAudioFormat::replaceMetadataInFile; FileLogger; FileBasedDocument; SoundPlayer;
  ImagePreviewComponent; dsp::Convolution::loadImpulseResponse;
- JUCE's readers with a by-path overload beside a stream or data one, unless the call shows the
  other overload: createInputStream and createInputStreamFor anywhere but in a declaration or a
  definition (an InputSource of the program's own); createReaderFor with one argument unless that
  argument is a stream made in place ("RegularFile::openStream(" or "std::unique_ptr<"), a
  declaration or definition aside (two arguments are AudioFormat's stream form);
  ImageFileFormat::loadFrom, and that of any image format derived from it (PNGImageFormat, ...),
  with one argument (two are the data form); a LocalisedStrings made from anything but a text in
  place ("juce::String(", "String(" or a literal), by new, as a temporary or as an object of its
  own; URL::downloadToFile, which copies a local file's URL by path; JSON::parse under any name a
  using-declaration or typedef gives the class;
- the address of a reader taken with "&" (&juce::File::createInputStream handed to std::invoke,
  &AudioFormatManager::createReaderFor kept in a member pointer and called through .*), which is
  no declaration however the "&" looks;
- the C and C++ libraries' readers by path: fopen, fopen64, freopen, freopen64; ifstream, fstream
  and their wide and basic_ forms, filebuf, wfilebuf, basic_filebuf; std::filesystem::copy_file,
  and copy through std::filesystem or a name the file gives it; the system calls open, open64,
  openat, openat64, openat2, name_to_handle_at, open_by_handle_at, and their numbers for syscall
  (SYS_open, SYS_openat, SYS_openat2, SYS_open_by_handle_at and the __NR_ forms); a call of open or ::open (not a member's, nor one of another namespace) unless its
  flags write (O_WRONLY) or open a folder (O_DIRECTORY).

Each finding names the file (relative to DIR), the line the name starts on (lines counted as the
compiler counts them, at each newline, in any text) and that line whole, trimmed.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++", ".inc", ".inl",
                   ".ipp", ".tcc", ".tpp", ".m", ".mm")
LEFT_OUT = ("tests", "bench")
DEFAULT_EXEMPT = r"(^|/)common/(RegularFile|BoundedParse)\.(cpp|h)$"

ALWAYS = {
    # JUCE
    "loadFileAsString", "loadFileAsData", "hasIdenticalContentTo", "copyFileTo", "copyDirectoryTo",
    "readEntireTextStream", "readEntireBinaryStream",
    "readEntireXmlStream", "ApplicationProperties", "XmlDocument", "parseXML", "parseXMLIfTagMatches",
    "MemoryMappedFile", "MemoryMappedAudioFormatReader", "createMemoryMappedReader", "ZipFile",
    "createFromImageFile", "createFromSVGFile", "getFromFile", "replaceMetadataInFile", "FileLogger",
    "FileBasedDocument", "SoundPlayer", "ImagePreviewComponent", "loadImpulseResponse",
    # C and C++
    "fopen", "fopen64", "freopen", "freopen64", "ifstream", "wifstream", "fstream", "wfstream", "basic_ifstream",
    "basic_fstream", "filebuf", "wfilebuf", "basic_filebuf", "copy_file", "open64", "openat", "openat64",
    "openat2", "name_to_handle_at", "open_by_handle_at", "SYS_open", "SYS_openat", "SYS_openat2",
    "SYS_open_by_handle_at", "__NR_open", "__NR_openat", "__NR_openat2", "__NR_open_by_handle_at",
    "downloadToFile",
}
STREAM_TYPES = {"FileInputStream", "FileInputSource", "URLInputSource"}
DECLARATION_BEFORE = {"*", "&", "&&", "~"}
NOT_A_TYPE = {"return", "co_return", "throw", "case", "else", "do", "delete", "new", "sizeof", "decltype",
              "co_await", "co_yield", "and", "or", "not"}

TOKEN = re.compile(r"[A-Za-z_$][A-Za-z_0-9$]*|::|->|&&|\.\.\.|[^\sA-Za-z_0-9$]", re.S)


def blank_keeping_newlines(text):
    return "".join("\n" if c == "\n" else " " for c in text)


def clean(text):
    """The text with backslash-newline splices undone (each physical line's start remembered),
    comments and literal insides blanked, and ## joins undone. Returns (code, line_of) where
    line_of[i] is the 1-based physical line of code[i]."""
    # Phase 2: splices. Map every kept character to its physical line.
    chars, lines = [], []
    line = 1
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "\\":
            j = i + 1
            while j < n and text[j] in " \t\r":  # GCC accepts spaces before the newline of a splice
                j += 1
            if j < n and text[j] == "\n":
                line += 1
                i = j + 1
                continue
        chars.append(c)
        lines.append(line)
        if c == "\n":
            line += 1
        i += 1
    spliced = "".join(chars)

    # Phase 3: comments and literals.
    out = list(spliced)
    i, n = 0, len(spliced)
    while i < n:
        c = spliced[i]
        if c == "/" and i + 1 < n and spliced[i + 1] == "/":
            end = spliced.find("\n", i)
            end = n if end < 0 else end
            out[i:end] = [" "] * (end - i)
            i = end
        elif c == "/" and i + 1 < n and spliced[i + 1] == "*":
            end = spliced.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out[i:end] = blank_keeping_newlines(spliced[i:end])
            i = end
        elif c == '"':
            start = i
            prefix = re.search(r"(u8|u|U|L)?R$", spliced[max(0, i - 3):i])
            if prefix and (i - len(prefix.group(0)) == 0
                           or not re.match(r"[A-Za-z_0-9]", spliced[i - len(prefix.group(0)) - 1])):
                m = re.match(r'"([^()\\\s]{0,16})\(', spliced[i:])
                if m:
                    closing = ")" + m.group(1) + '"'
                    end = spliced.find(closing, i + len(m.group(0)))
                    end = n if end < 0 else end + len(closing)
                    out[start + 1:end - 1] = blank_keeping_newlines(spliced[start + 1:end - 1])
                    i = end
                    continue
            i += 1
            while i < n and spliced[i] not in '"\n':
                i += 2 if spliced[i] == "\\" else 1
            out[start + 1:i] = [" "] * (min(i, n) - start - 1)
            i += 1
        elif c == "'":
            # A digit separator (1'000'000) is no literal: it follows a digit of a number.
            before = re.search(r"([A-Za-z_0-9.]+)$", spliced[max(0, i - 64):i])
            if before and before.group(1) not in ("u8", "u", "U", "L") and re.match(r"[0-9.]", before.group(1)):
                i += 1
                continue
            start = i
            i += 1
            while i < n and spliced[i] not in "'\n":
                i += 2 if spliced[i] == "\\" else 1
            out[start + 1:i] = [" "] * (min(i, n) - start - 1)
            i += 1
        else:
            i += 1
    code = "".join(out)
    # The name of an included header is a path, not code ("#include <fstream>" reads nothing).
    code = re.sub(r"(?m)^([ \t]*#[ \t]*(?:include|import|include_next)[ \t]*)(<[^>\n]*>|\"[^\"\n]*\")",
                  lambda m: m.group(1) + " " * len(m.group(2)), code)

    # Token pasting: a ## and the spaces around it go, joining the names on either side.
    joined, joined_lines = [], []
    i, n = 0, len(code)
    while i < n:
        if code.startswith("##", i):
            while joined and joined[-1] in " \t":
                joined.pop()
                joined_lines.pop()
            i += 2
            while i < n and code[i] in " \t":
                i += 1
            continue
        joined.append(code[i])
        joined_lines.append(lines[i])
        i += 1
    return "".join(joined), joined_lines


def tokens(code):
    return [(m.group(0), m.start()) for m in TOKEN.finditer(code)]


def argument_list(toks, at):
    """The arguments of the call whose "(" is toks[at]: a list of token lists; None when the
    parenthesis never closes."""
    depth, args, current = 0, [], []
    for k in range(at, len(toks)):
        t = toks[k][0]
        if t in "([{":
            depth += 1
            if depth == 1:
                continue
        elif t in ")]}":
            depth -= 1
            if depth == 0:
                if current or args:
                    args.append(current)
                return args
        elif t == "," and depth == 1:
            args.append(current)
            current = []
            continue
        current.append(t)
    return None


def qualifier(toks, k):
    """The name before "::" in front of toks[k] ("" for a leading ::), or None when unqualified."""
    if k >= 1 and toks[k - 1][0] == "::":
        if k >= 2 and re.match(r"[A-Za-z_]", toks[k - 2][0]):
            return toks[k - 2][0]
        return ""
    return None


def member_access(toks, k):
    return k >= 1 and toks[k - 1][0] in (".", "->")


def start_of_name(toks, k):
    """The index of the first token of the qualified name ending at toks[k]."""
    while k >= 2 and toks[k - 1][0] == "::" and re.match(r"[A-Za-z_]", toks[k - 2][0]):
        k -= 2
    if k >= 1 and toks[k - 1][0] == "::":
        k -= 1
    return k


def declared(toks, k):
    """True when the name at toks[k] is being declared or defined: a type (or a qualifier of a
    class of the program's own) stands before its qualified name, not an operator."""
    first = start_of_name(toks, k)
    q = qualifier(toks, k)
    if q not in (None, "") and q not in ("File", "URL", "AudioFormatManager", "InputSource", "juce"):
        return True  # Foo::createInputStream: the program's own definition
    if first == 0:
        return False
    before = toks[first - 1][0]
    if before in DECLARATION_BEFORE:
        # A declarator stands after a type ("File& name", "T* name", "> & name"); after anything
        # else ("(", ",", "=", "return") the "&" takes an address and the "*" dereferences.
        if first < 2:
            return False
        ahead = toks[first - 2][0]
        return ahead in (">", "*", "&", "&&", "const", "volatile") or (
            re.match(r"[A-Za-z_]", ahead) is not None and ahead not in NOT_A_TYPE)
    if before == ">":
        return True
    return re.match(r"[A-Za-z_]", before) is not None and before not in NOT_A_TYPE


def flags_write_or_folder(args):
    if args is None or len(args) < 2:
        return False
    flags = {t for t in args[1]}
    return "O_WRONLY" in flags or "O_DIRECTORY" in flags


def findings_in(code, line_of):
    """The physical lines on which the code names a read by path."""
    toks = tokens(code)
    filesystem_names = {"filesystem"}
    for m in re.finditer(r"namespace\s+([A-Za-z_]\w*)\s*=\s*(::)?\s*std\s*::\s*(__fs\s*::\s*)?filesystem\b", code):
        filesystem_names.add(m.group(1))
    json_names = {"JSON"}
    for m in re.finditer(r"\busing\s+([A-Za-z_]\w*)\s*=\s*(?:::\s*)?(?:juce\s*::\s*)?JSON\s*;", code):
        json_names.add(m.group(1))
    for m in re.finditer(r"\btypedef\s+(?:::\s*)?(?:juce\s*::\s*)?JSON\s+([A-Za-z_]\w*)\s*;", code):
        json_names.add(m.group(1))
    found = []
    for k, (t, pos) in enumerate(toks):
        if not re.match(r"[A-Za-z_$]", t):
            continue
        nxt = toks[k + 1][0] if k + 1 < len(toks) else ""
        hit = False
        if t in ALWAYS:
            hit = True
        elif t == "PropertiesFile":
            hit = nxt != "::"
        elif t == "parse":
            hit = qualifier(toks, k) in json_names
        elif t in ("createInputStream", "createInputStreamFor"):
            hit = not declared(toks, k)
        elif t == "createReaderFor":
            if not declared(toks, k) and nxt == "(":
                args = argument_list(toks, k + 1)
                hit = args is None or len(args) != 2 and not (
                    args and len(args[0]) >= 2
                    and (args[0][:3] == ["RegularFile", "::", "openStream"]
                         or args[0][:4] == ["std", "::", "unique_ptr", "<"]))
            elif not declared(toks, k):
                hit = True  # its address, or a name for it
        elif t == "loadFrom":
            q = qualifier(toks, k)
            if (q is not None and (q.endswith("ImageFormat") or q == "ImageFileFormat")) or member_access(toks, k):
                args = argument_list(toks, k + 1) if nxt == "(" else None
                hit = args is None or len(args) < 2
        elif t == "LocalisedStrings":
            # Made in place ("LocalisedStrings(", "new LocalisedStrings{") or as an object of its
            # own ("LocalisedStrings strings(...)", "LocalisedStrings strings{...}").
            at = None
            if nxt == "(" or (nxt in ("{",) and not declared(toks, k)):
                at = k + 1
            elif (re.match(r"[A-Za-z_]", nxt) and nxt not in NOT_A_TYPE and k + 2 < len(toks)
                  and toks[k + 2][0] in ("(", "{")):
                at = k + 2
            if at is not None:
                args = argument_list(toks, at)
                first = args[0] if args else []
                text = first[:1] == ['"'] or first[:3] == ["juce", "::", "String"] and first[3:4] == ["("] \
                    or first[:2] == ["String", "("]
                hit = not text
        elif t == "copy":
            hit = qualifier(toks, k) in filesystem_names
        elif t in STREAM_TYPES:
            # A pointer or reference type (a type test, a parameter) opens nothing.
            hit = nxt not in ("*", "&", "&&")
        elif t == "readLines":
            # File::readLines takes the one list it fills; another class's own readLines may be
            # declared and called with its own arguments.
            if nxt == "(" and not declared(toks, k):
                args = argument_list(toks, k + 1)
                hit = args is None or len(args) <= 1
            elif nxt != "(":
                hit = True
        elif t == "open":
            q = qualifier(toks, k)
            if member_access(toks, k) or q not in (None, "", "std"):
                pass  # a member's open, or one of another namespace
            elif nxt == "(" and not (q is None and declared(toks, k)):
                # The system call takes a path and flags: fewer arguments are some other open.
                args = argument_list(toks, k + 1)
                hit = q is not None or args is None or len(args) >= 2
                hit = hit and not flags_write_or_folder(args)
            elif q is not None:
                hit = True  # ::open named without a call: its address, or a name for it
            elif k >= 2 and toks[k - 1][0] == "&" and not re.match(r"[A-Za-z_0-9)\]]", toks[k - 2][0]):
                hit = True  # &open
        if hit:
            found.append(line_of[pos])
    return sorted(set(found))


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8", errors="surrogateescape")
    return text


def quoted(text, number):
    line = text.split("\n")[number - 1]
    return line.strip(" \t\r\f\v").encode("utf-8", errors="surrogateescape").decode("utf-8", errors="replace")


INCLUDE = re.compile(r'^[ \t]*#[ \t]*(?:include|import)[ \t]*"([^"\n]+)"', re.M)


CONFIGURE_FILE = re.compile(r"configure_file\s*\(\s*(\"[^\"]*\"|[^\s)]+)\s+(\"[^\"]*\"|[^\s)]+)", re.I)


def configured_templates(folder, cmake_text, root):
    """The inputs of the configure_file calls of one CMake file whose outputs are named like a
    source, as paths (relative inputs from the file's folder, the usual source-folder variables
    resolved)."""
    found = []
    text = re.sub(r"#[^\n]*", "", cmake_text)
    for m in CONFIGURE_FILE.finditer(text):
        source, output = (g.strip('"') for g in m.groups())
        if not output.lower().endswith(SOURCE_SUFFIXES):
            continue
        for variable in ("${CMAKE_CURRENT_SOURCE_DIR}", "${CMAKE_CURRENT_LIST_DIR}"):
            source = source.replace(variable, folder)
        for variable in ("${PROJECT_SOURCE_DIR}", "${CMAKE_SOURCE_DIR}"):
            source = source.replace(variable, root)
        if "${" in source:
            continue
        found.append(source if os.path.isabs(source) else os.path.join(folder, source))
    return found


def program_sources(root, left_out=LEFT_OUT):
    """The sources below root, and the templates the build turns into sources, but those of hidden
    and build folders and of the top-level folders left_out."""
    found = []
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and not d.startswith("build")
                               and not (relative == "." and d in left_out))
        for f in sorted(files):
            lower = f.lower()
            if lower.endswith(SOURCE_SUFFIXES) or (lower.endswith(".in") and lower[:-3].endswith(SOURCE_SUFFIXES)):
                found.append(os.path.join(folder, f))
            elif lower == "cmakelists.txt" or lower.endswith(".cmake"):
                try:
                    found.extend(configured_templates(folder, read_lines(os.path.join(folder, f)), root))
                except OSError:
                    pass
    return found


def with_included(root, sources):
    """The sources and every file of the tree that one of them includes by a quoted name (from
    the including file's folder or the tree's root), followed to the end."""
    seen, queue = set(), list(sources)
    root = os.path.realpath(root)
    while queue:
        path = os.path.realpath(queue.pop())
        if path in seen or not os.path.isfile(path):
            continue
        seen.add(path)
        try:
            text = read_lines(path)
        except OSError:
            continue
        for m in INCLUDE.finditer(text):
            name = m.group(1)
            for base in (os.path.dirname(path), root):
                candidate = os.path.realpath(os.path.join(base, name))
                if candidate.startswith(root + os.sep) and os.path.isfile(candidate):
                    queue.append(candidate)
                    break
    return sorted(seen)


NAMES = sorted(ALWAYS | STREAM_TYPES | {"PropertiesFile", "JSON", "createInputStream", "createReaderFor",
                                         "loadFrom", "LocalisedStrings", "filesystem", "readLines"})
MAYBE = re.compile("|".join(re.escape(n) for n in NAMES) + r"|\bopen\s*\(|::\s*open\b|&\s*open\b|##|\\[ \t\r]*\n")


def check(root, exempt, findings=None, maybe=None):
    """The findings of every source of the tree (and every file they include) but those exempt:
    findings(code, line_of) names the lines of one cleaned file; a file that maybe does not match
    is passed over unread. By default this check's own."""
    findings = findings or findings_in
    maybe = maybe or MAYBE
    exempt_re = re.compile(exempt)
    root = os.path.realpath(root)
    results = []
    for path in with_included(root, program_sources(root)):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        if exempt_re.search(relative):
            continue
        text = read_lines(path)
        if not maybe.search(text):
            continue  # no name the check looks for, and nothing that could join one
        code, line_of = clean(text)
        for number in findings(code, line_of):
            results.append(f"{relative}:{number}: {quoted(text, number)}")
    return results


USE = ("read them through RegularFile::readText, readData or openStream (common/RegularFile.h), or "
       "BoundedParse::parseJsonFile or parseXmlFile, each with a size cap")


def matches_expected(results, expect, what):
    """0 when the findings are exactly the lines the file expect lists (comments and blank lines
    aside), saying so; else 1, printing each line not named and each finding not expected."""
    with open(expect, encoding="utf-8") as f:
        expected = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    missed = [e for e in expected if e not in results]
    extra = [r for r in results if r not in expected]
    if missed or extra:
        for e in missed:
            print(f"not named: {e}")
        for r in extra:
            print(f"named but not expected: {r}")
        return 1
    print(f"the {len(expected)} {what} of the fixture tree are named, each with its line, and nothing else")
    return 0


def run(doc, default_exempt, findings, maybe, what, refused, use, passed):
    """The command line of a check of this kind: --root, --exempt and --expect as this check's own
    help says; refused heads the findings, use says what to do instead, passed a clean tree."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--exempt", default=default_exempt)
    parser.add_argument("--expect")
    options = parser.parse_args()
    results = check(options.root, options.exempt, findings, maybe)
    if options.expect:
        return matches_expected(results, options.expect, what)
    if results:
        print(refused + ":\n  " + "\n  ".join(results) + "\n" + use)
        return 1
    print(passed)
    return 0


def main():
    return run(__doc__, DEFAULT_EXEMPT, findings_in, MAYBE, "reads", "Files read around the regular-file readers", USE,
               "every file is read through the regular-file readers")


if __name__ == "__main__":
    sys.exit(main())
