#!/usr/bin/env python3
"""Runs the text audit over every view and writes what it finds, one file per view.

    xvfb-run -a -s "-screen 0 1920x1080x24" python3 scripts/write-audit-findings.py \
        [--binary build/bin/tessaly-snapshot] [--application build/bin/Tessaly] \
        [--stimuli build/bin/tessaly-install-stimuli] [--out audit-findings] [--jobs 6] \
        [--pictures FOLDER]

The views the program shows and the views it never shows are audited in the seven languages and
both themes, each variant by `tessaly-snapshot --audit` in a process of its own with a temporary
home. The first session's screens are audited in the running
application at its window's default size, in the seven languages: its test driver plays
tests/app/deliverables/first-session-walk.txt (as the FirstSessionScreens test does) with a fresh
home, the stand-in stimuli and no web service, and audits the windows at each screen; and once
more the audio settings on a real sound server's device (a private pulseaudio with a null sink,
scripts/soundserver.py, reached through ALSA's default device): the driver plays
tests/app/deliverables/sound-server-walk.txt. A fault that
repeats on several screens of a flow is one finding, on the first screen that shows it: the setup
flow's views (its text then ends "[also on VIEW, ...]"), and the walk's screens, which are one flow
(the driver tells a repeat as "again", which is no finding). Written into the output folder
(emptied first):

  <view>.txt          one line per finding: language, theme, kind, text, bounds (x,y,w,h in the
                      view's picture) and the component that drew it, tab-separated; a screen of
                      the first session is the view session-<screen> (session-home, ...; its other
                      windows session-<screen>-window2, ...), its theme "shown", and one of the walk
                      on the sound server's device server-<screen>; the text tables
                      themselves (`--audit texts`) are the view text-tables, the theme "tables"
                      and the text's key in place of the component
  SUMMARY.txt         the findings per view and kind, per kind, per language and group, and the
                      texts checked per language
  STILL-FAILING.txt   the view and language of every finding, as rows of the audit tests' lists
                      (the snapshot views' and the first session's screens')

With --pictures, the pictures each audit judged are written into that folder as well.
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
PARTS = 6
WALK = pathlib.Path(__file__).resolve().parent.parent / "tests/app/deliverables/first-session-walk.txt"
SERVER_WALK = pathlib.Path(__file__).resolve().parent.parent / "tests/app/deliverables/sound-server-walk.txt"
SESSION = "session-"
SERVER = "server-"


def variants():
    for language in LANGUAGES:
        yield "session", language, "shown", 0
    for language in LANGUAGES:
        yield "server", language, "shown", 0
    for language in LANGUAGES:
        yield "texts", language, "tables", 0
    for group in ("shown", "hidden"):
        for language in LANGUAGES:
            for theme in ("dark", "light"):
                for part in range(PARTS):
                    yield group, language, theme, part


def audit(args, variant):
    if variant[0] in ("session", "server"):
        return audit_session(args, variant)
    group, language, theme, part = variant
    command = [args.binary, "--audit", group, "--language", language, "--part", f"{part}/{PARTS}"]
    if group != "texts":
        command += ["--theme", theme]
    if args.pictures:
        command += ["--pictures", str(pathlib.Path(args.pictures).resolve())]
    with tempfile.TemporaryDirectory(prefix="tessaly-audit-") as home:
        env = dict(os.environ, HOME=home)
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=False)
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
        raise RuntimeError(f"{' '.join(command)} gave no summary (exit {done.returncode})")
    return variant, findings, checked


def audit_session(args, variant):
    """The first session's walk in the running application, as FirstSessionScreens plays it; or
    (the variant "server") the walk of the audio settings on a private sound server's device."""
    group, language, _, _ = variant
    on_server = group == "server"
    walk, prefix = (SERVER_WALK, SERVER) if on_server else (WALK, SESSION)
    finding, summary = "Tessaly driver: audit ", "Tessaly driver: audited "
    with tempfile.TemporaryDirectory(prefix="tessaly-session-audit-") as root:
        home, users = pathlib.Path(root) / "home", pathlib.Path(root) / "Users"
        home.mkdir()
        users.mkdir()
        env = dict(os.environ, HOME=str(home), TESSALY_REAL_HOME_PARENT=str(users), USER="tester",
                   TESSALY_API_BASE_URL="http://127.0.0.1:9/", TESSALY_TEST_AUDIO_INPUTS="2",
                   TESSALY_TEST_LANGUAGE=language, TESSALY_TEST_SCRIPT=str(walk))
        server = None
        if on_server:
            sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
            import soundserver  # pylint: disable=import-outside-toplevel
            server_folder = pathlib.Path(root) / "soundserver"
            server_folder.mkdir()
            try:
                server = soundserver.start(str(server_folder), rate=44100, name="the audit's sound server",
                                           realtime=False)
            except SystemExit as failed:
                raise RuntimeError(str(failed)) from None
            del env["TESSALY_TEST_AUDIO_INPUTS"]
            env["PULSE_SERVER"] = server.address
        if args.pictures:
            pictures = pathlib.Path(args.pictures).resolve() / group
            pictures.mkdir(parents=True, exist_ok=True)
            env["TESSALY_TEST_AUDIT_PICTURES"] = str(pictures)
        try:
            subprocess.run([args.stimuli, "--seconds", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=env, check=True)
            done = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", args.application],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, check=False,
                                  timeout=600)
        finally:
            if server is not None:
                server.stop()
    output = done.stdout.decode("utf-8", "replace")
    findings, checked, screens = [], 0, 0
    for line in output.splitlines():
        if line.startswith(summary):
            screens += 1
            checked += int(line.split("): ")[1].split(" texts checked")[0])
        elif line.startswith(finding):
            cells = line[len(finding):].split("\t")
            if len(cells) >= 5:
                findings.append([prefix + cells[0]] + cells[1:5])
    walked = sum(1 for step in walk.read_text(encoding="utf-8").splitlines() if step.strip().startswith("audit "))
    if screens != walked or "Tessaly driver: script finished" not in output:
        raise RuntimeError(f"the walk {walk.name} in {language} audited {screens} of {walked} screens "
                           f"(exit {done.returncode}):\n{output[-4000:]}")
    return variant, findings, checked


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/bin/tessaly-snapshot")
    parser.add_argument("--application", default="build/bin/Tessaly")
    parser.add_argument("--stimuli", default="build/bin/tessaly-install-stimuli")
    parser.add_argument("--out", default="audit-findings")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--pictures", default=None)
    args = parser.parse_args()

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("*.txt"):
        old.unlink()

    if args.pictures:
        pathlib.Path(args.pictures).mkdir(parents=True, exist_ok=True)
    by_view = collections.defaultdict(list)
    checked = collections.Counter()
    per_group = collections.Counter()
    per_kind_language = collections.Counter()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        def audited(variant):
            try:
                return audit(args, variant)
            except (RuntimeError, subprocess.SubprocessError) as error:
                failed.append((variant, str(error)))
                return variant, [], 0

        for (group, language, theme, _), findings, texts in pool.map(audited, variants()):
            checked[(group, language, theme)] += texts
            for view, kind, owner, text, bounds in findings:
                by_view[view].append((language, theme, kind, text, bounds, owner))
                per_group[(group, language, theme)] += 1
                per_kind_language[(kind, group, theme, language)] += 1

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
        f.write("texts checked and findings, per group, language and theme:\n")
        for (group, language, theme), count in sorted(checked.items(), key=lambda i: (i[0][0], order[i[0][1]], i[0][2])):
            f.write(f"  {group:7} {language} {theme:5} {count:6} texts checked, {per_group[(group, language, theme)]:4} findings\n")
        for (group, language, theme, part), error in failed:
            f.write(f"  NOT AUDITED: {group} {language} {theme} part {part}: {error.splitlines()[0]}\n")
        f.write("\nfindings per kind:\n")
        per_kind = collections.Counter(row[2] for rows in by_view.values() for row in rows)
        for kind in kinds:
            f.write(f"  {per_kind[kind]:5}  {kind}\n")
        f.write("\nfindings per kind and language, per group and theme:\n")
        columns = sorted({(group, theme) for group, _, theme in checked},
                         key=lambda c: (["session", "server", "shown", "hidden", "texts"].index(c[0]), c[1]))
        for group, theme in columns:
            languages = [l for l in LANGUAGES if (group, l, theme) in checked]
            f.write(f"  {group} {theme}:\n    {'kind':24}" + "".join(f"{l:>6}" for l in languages) + "  total\n")
            for kind in kinds:
                counts = [per_kind_language[(kind, group, theme, l)] for l in languages]
                if sum(counts):
                    f.write(f"    {kind:24}" + "".join(f"{c:6}" for c in counts) + f"  {sum(counts):5}\n")
            totals = [per_group[(group, l, theme)] for l in languages]
            f.write(f"    {'all kinds':24}" + "".join(f"{c:6}" for c in totals) + f"  {sum(totals):5}\n")
        f.write("\nfindings per view and kind (view: total; kind count, ...):\n")
        for view in sorted(by_view):
            counts = collections.Counter(row[2] for row in by_view[view])
            f.write(f"  {view}: {len(by_view[view])}; "
                    + ", ".join(f"{kind} {counts[kind]}" for kind in kinds if counts[kind]) + "\n")

    with open(out / "STILL-FAILING.txt", "w", encoding="utf-8") as f:
        pairs = sorted({(view, row[0]) for view, rows in by_view.items() for row in rows},
                       key=lambda p: (p[0], order[p[1]]))
        f.write("// tests/app/textaudit/TextAuditTest.cpp\n")
        for view, language in pairs:
            if not view.startswith(SESSION) and not view.startswith(SERVER):
                f.write(f'    {{"{view}", "{language}"}},\n')
        f.write("// tests/app/deliverables/FirstSessionAuditTest.cpp\n")
        screens = sorted({(view[len(SESSION) if view.startswith(SESSION) else len(SERVER):].split("-window")[0],
                           language) for view, language in pairs
                          if view.startswith(SESSION) or view.startswith(SERVER)}, key=lambda p: (p[0], order[p[1]]))
        for screen, language in screens:
            f.write(f'    {{"{screen}", "{language}"}},\n')
    print(f"{sum(len(r) for r in by_view.values())} findings in {len(by_view)} views, written to {out}")
    for variant, error in failed:
        print(f"not audited: {variant}:\n{error}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
