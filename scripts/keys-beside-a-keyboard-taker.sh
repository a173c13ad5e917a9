#!/bin/bash
# The keyboard tests beside another program that takes the keyboard: each test that sends keys
# through a window, or holds the keyboard focus, run ROUNDS times, one process each as CTest runs
# it, on a private display where tessaly-keyboard-taker takes the keyboard for 100 ms every
# 400 ms, with busy loops on the cores the tests run on.
#
#   scripts/keys-beside-a-keyboard-taker.sh [-n ROUNDS] [-u USER] [-c CORES] [-w WAY] [-o DIR] [-t REGEX]
#                                           [-d DISPLAY] [-a TAKER_ARGS] [BUILD]
#
#   -n ROUNDS  rounds of the whole set (50)
#   -u USER    run as this user (the one running the script); TMPDIR and HOME are folders of
#              that user's own under DIR
#   -c CORES   cores for the tests, the taker and one busy loop a core (a taskset list; 8,9);
#              "none": no busy loops, no pinning
#   -w WAY     how the taker takes the keyboard: focus, grab or both (both)
#   -o DIR     where the logs of failed runs go (a new folder under /tmp)
#   -t REGEX   only the tests whose name (Suite.Name) it finds (Python's re.search); all of them
#   -d DISPLAY the first display number to try for the private display (xvfb-run's, 99)
#   -a ARGS    more arguments for the taker, e.g. "--every 3 --hold 1" (a window that takes the
#              keyboard between a test's request for it and its look whether it came)
#   BUILD      the build folder (build), with the test executables and tessaly-keyboard-taker
#
# The tests are found in the sources (tests/**/*.cpp): every TEST whose body sends keys through
# a window or takes the keyboard focus, by the helpers that do (sendKey, the box checks, BoxScene,
# awaitKeyboardFocus, handleKeyPress, grabKeyboardFocus, ...). Their commands come from CTest.
# It prints one line a round and, at the end, "keyboard tests: R rounds x T tests, F failed".
set -u
rounds=50
user=$(id -un)
cores=8,9
way=both
out=
pick=
first_display=99
taker_args=
while getopts "n:u:c:w:o:t:d:a:" opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        u) user=$OPTARG ;;
        c) cores=$OPTARG ;;
        w) way=$OPTARG ;;
        o) out=$OPTARG ;;
        t) pick=$OPTARG ;;
        d) first_display=$OPTARG ;;
        a) taker_args=$OPTARG ;;
        *) sed -n '2,27p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
taker=$build/bin/tessaly-keyboard-taker
[ -x "$taker" ] || { echo "no $taker: build the target tessaly-keyboard-taker" >&2; exit 2; }
busy=$here/../shared/tools/beside-busy-loops
[ "$cores" = none ] || [ -x "$busy" ] || busy=/work/shared/tools/beside-busy-loops
[ -n "$out" ] || out=$(mktemp -d /tmp/keys-beside-taker.XXXXXX)
mkdir -p "$out"

# The tests and their commands.
list=$out/tests.tsv
python3 - "$here" "$build" "$pick" > "$list" <<'EOF' || exit 2
import json, pathlib, re, subprocess, sys
root, build = pathlib.Path(sys.argv[1]), sys.argv[2]
pick = re.compile(sys.argv[3]) if sys.argv[3] else None
helpers = re.compile(r"\b(sendKey|sendClick|checkTheBoxKeepsTheKeyboard|checkOnlyAMoveToTheConfirmDestroys|"
                     r"loseTheKeyboard|getTheKeyboardBack|BoxScene|awaitKeyboardFocus|handleKeyPress|"
                     r"handleKeyUpOrDown|hasKeyboardFocus|grabKeyboardFocus)\b|\b(scene|window)\.press\(")
wanted = set()
for f in sorted(root.glob("tests/**/*.cpp")):
    text = f.read_text(errors="replace")
    starts = [(m.start(), m.group(1), m.group(2))
              for m in re.finditer(r"^TEST(?:_F|_P)?\((\w+),\s*(\w+)\)", text, re.M)]
    for i, (pos, suite, name) in enumerate(starts):
        end = starts[i + 1][0] if i + 1 < len(starts) else len(text)
        if helpers.search(text[pos:end]) and (pick is None or pick.search(f"{suite}.{name}")):
            wanted.add(f"{suite}.{name}")
shown = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                                  capture_output=True, text=True).stdout)
found = set()
for test in shown["tests"]:
    if test["name"] not in wanted or "command" not in test:
        continue
    found.add(test["name"])
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    print("\t".join([test["name"], props.get("WORKING_DIRECTORY", build), str(int(props.get("TIMEOUT", 600)))]
                    + test["command"]))
for name in sorted(wanted - found):
    print(f"not built (left out): {name}", file=sys.stderr)
EOF
total=$(wc -l < "$list")
[ "$total" -gt 0 ] || { echo "no keyboard test is built in $build" >&2; exit 2; }

# The user's own folders (HOME, TMPDIR), and the logs folder writable by them.
work=$(mktemp -d /tmp/keys-beside-taker-work.XXXXXX)
mkdir -p "$work/home" "$work/tmp"
if [ "$user" != "$(id -un)" ]; then
    chown -R "$user" "$work"
    chmod 755 "$out" && chown "$user" "$out"
    chmod 644 "$list"
fi

runner=$work/run-rounds.sh
cat > "$runner" <<'EOF'
#!/bin/bash
# On the private display: the taker, then every test of the list ROUNDS times.
list=$1 rounds=$2 taker=$3 way=$4 out=$5 taker_args=$6
# shellcheck disable=SC2086 # the taker's further arguments, split as given
"$taker" --way "$way" $taker_args 2> "$out/taker.log" &
taker_pid=$!
trap 'kill $taker_pid 2>/dev/null' EXIT
sleep 0.3
failed=0
total=$(wc -l < "$list")
for round in $(seq "$rounds"); do
    failures=0
    while IFS=$'\t' read -r name dir timeout command; do
        IFS=$'\t' read -r -a argv <<< "$command"
        log=$out/round-$round-$name.log
        if (cd "$dir" && timeout "$timeout" "${argv[@]}") > "$log" 2>&1 && ! grep -q "^\[  FAILED  \]" "$log"; then
            rm -f "$log"
        else
            failures=$((failures + 1))
            echo "round $round: $name failed (log: $log)"
        fi
    done < "$list"
    failed=$((failed + failures))
    echo "round $round of $rounds: $failures of $total failed ($(date +%H:%M:%S), load $(cut -d' ' -f1-3 /proc/loadavg))"
done
echo "keyboard tests: $rounds rounds x $total tests, $failed failed (as $(id -un), taker --way $way)"
[ "$failed" -eq 0 ]
EOF
chmod 755 "$runner" "$work"

inner=(env HOME="$work/home" TMPDIR="$work/tmp" xvfb-run -n "$first_display" -a --server-args="-screen 0 1920x1080x24 -noreset"
       "$runner" "$list" "$rounds" "$taker" "$way" "$out" "$taker_args")
[ "$user" != "$(id -un)" ] && inner=(runuser -u "$user" -- "${inner[@]}")
[ "$cores" != none ] && inner=("$busy" -n 1 "$cores" -- "${inner[@]}")
echo "keyboard tests: $total tests, $rounds rounds, as $user, cores $cores, taker --way $way $taker_args; logs in $out"
"${inner[@]}"
status=$?
rm -rf "$work"
exit $status
