#!/usr/bin/env python3
"""Runs the text audit over every view and writes what it finds, one file per view.

    xvfb-run -a -s "-screen 0 1920x1080x24" python3 scripts/write-audit-findings.py \
        [--binary build/bin/tessaly-snapshot] [--out audit-findings] [--jobs 6]

The views the program shows are audited in the seven languages and both themes, the views it never
shows in English, Japanese and German (dark), each variant by `tessaly-snapshot --audit` in a
process of its own with a temporary home. Written into the output folder (emptied first):

  <view>.txt        one line per finding: language, theme, kind, text, bounds (x,y,w,h in the
                    view's picture) and the component that drew it, tab-separated
  SUMMARY.txt       the findings per view and kind, per kind, and the texts checked per language
  STILL-FAILING.txt the view and language of every finding, as rows of the audit test's list
"""

import argparse
import collections
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

LANGUAGES = ["en", "ru", "jp", "pt", "de", "es", "fr"]
HIDDEN_LANGUAGES = ["en", "jp", "de"]
PARTS = 6


def variants():
    for language in LANGUAGES:
        for theme in ("dark", "light"):
            for part in range(PARTS):
                yield "shown", language, theme, part
    for language in HIDDEN_LANGUAGES:
        for part in range(PARTS):
            yield "hidden", language, "dark", part


def audit(binary, variant):
    group, language, theme, part = variant
    with tempfile.TemporaryDirectory(prefix="tessaly-audit-") as home:
        env = dict(os.environ, HOME=home)
        done = subprocess.run(
            [binary, "--audit", group, "--language", language, "--theme", theme, "--part", f"{part}/{PARTS}"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=False)
    findings, checked = [], 0
    summary = None
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        cells = line.split("\t")
        if line.startswith("audited "):
            summary = line
            checked = int(line.split(": ")[1].split(" texts checked")[0])
        elif len(cells) >= 5:
            findings.append(cells[:5])
    if summary is None:
        raise RuntimeError(f"tessaly-snapshot --audit {group} --language {language} --theme {theme} "
                           f"--part {part}/{PARTS} gave no summary (exit {done.returncode})")
    return variant, findings, checked


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/bin/tessaly-snapshot")
    parser.add_argument("--out", default="audit-findings")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("*.txt"):
        old.unlink()

    by_view = collections.defaultdict(list)
    checked = collections.Counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for (group, language, theme, _), findings, texts in pool.map(lambda v: audit(args.binary, v), variants()):
            checked[(group, language, theme)] += texts
            for view, kind, owner, text, bounds in findings:
                by_view[view].append((language, theme, kind, text, bounds, owner))

    order = {language: i for i, language in enumerate(LANGUAGES)}
    for view, rows in by_view.items():
        rows.sort(key=lambda r: (order[r[0]], r[1], r[2], r[4]))
        with open(out / f"{view}.txt", "w", encoding="utf-8") as f:
            f.write("# language\ttheme\tkind\ttext\tbounds\tcomponent\n")
            for row in rows:
                f.write("\t".join(row) + "\n")

    kinds = sorted({row[2] for rows in by_view.values() for row in rows})
    with open(out / "SUMMARY.txt", "w", encoding="utf-8") as f:
        total = sum(len(rows) for rows in by_view.values())
        f.write(f"{total} findings in {len(by_view)} views\n\n")
        f.write("texts checked:\n")
        for (group, language, theme), count in sorted(checked.items(), key=lambda i: (i[0][0], order[i[0][1]], i[0][2])):
            f.write(f"  {group:6} {language} {theme:5} {count}\n")
        f.write("\nfindings per kind:\n")
        per_kind = collections.Counter(row[2] for rows in by_view.values() for row in rows)
        for kind in kinds:
            f.write(f"  {per_kind[kind]:5}  {kind}\n")
        f.write("\nfindings per view and kind (view: total; kind count, ...):\n")
        for view in sorted(by_view):
            counts = collections.Counter(row[2] for row in by_view[view])
            f.write(f"  {view}: {len(by_view[view])}; "
                    + ", ".join(f"{kind} {counts[kind]}" for kind in kinds if counts[kind]) + "\n")

    with open(out / "STILL-FAILING.txt", "w", encoding="utf-8") as f:
        pairs = sorted({(view, row[0]) for view, rows in by_view.items() for row in rows},
                       key=lambda p: (p[0], order[p[1]]))
        for view, language in pairs:
            f.write(f'    {{"{view}", "{language}"}},\n')
    print(f"{sum(len(r) for r in by_view.values())} findings in {len(by_view)} views, written to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
