#!/usr/bin/env python3
"""Writes the NUL seed corpora of the JSON and XML fuzzers: one small document of each kind with a
NUL byte inserted before each of its bytes and after the last, one file per position.
Run from the tree's root: python3 tests/fuzz/make-nul-seeds.py"""

import pathlib

DOCUMENTS = {
    "json_nul": b'{"a":[-1,"x"],"b":{"c":2.5e-3}}',
    "xml_nul": b'<a b="1"><c>t&amp;</c></a>',
}

here = pathlib.Path(__file__).resolve().parent / "corpus"
for folder, document in DOCUMENTS.items():
    target = here / folder
    target.mkdir(parents=True, exist_ok=True)
    for old in target.glob("nul-*"):
        old.unlink()
    for at in range(len(document) + 1):
        (target / f"nul-{at:02d}").write_bytes(document[:at] + b"\0" + document[at:])
