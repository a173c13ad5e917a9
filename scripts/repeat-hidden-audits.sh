#!/usr/bin/env bash
# Runs tessaly-snapshot --audit over the views the program never shows, seven at once (the seven
# languages, one part of six and one theme a round, as the suite runs them), ROUNDS times, each
# audit with a home of its own, and counts how each ended; an audit that ends on a signal keeps
# its output in OUT/fault-ROUND-LANGUAGE.log. Usage:
#   scripts/repeat-hidden-audits.sh BINARY ROUNDS OUT
# (under xvfb and beside busy loops as the caller chooses).
set -u
binary=$1 rounds=$2 out=$3
mkdir -p "$out"
declare -A ended
for ((round = 1; round <= rounds; round++)); do
  part=$(( (round - 1) % 6 ))
  theme=$([ $(( (round - 1) / 6 % 2 )) -eq 0 ] && echo dark || echo light)
  pids=()
  for language in en ru jp pt de es fr; do
    home=$(mktemp -d "${TMPDIR:-/tmp}/audit-home.XXXXXX")
    ( HOME=$home/home TESSALY_REAL_HOME_PARENT=$home/Users "$binary" --audit hidden --language $language \
        --theme $theme --part $part/6 > "$out/run-$language.log" 2>&1
      code=$?
      if [ $code -gt 1 ]; then cp "$out/run-$language.log" "$out/fault-$round-$language.log"; fi
      rm -rf "$home"
      exit $code ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid"; code=$?
    ended[$code]=$(( ${ended[$code]:-0} + 1 ))
  done
  summary=""
  for code in "${!ended[@]}"; do summary+=" exit$code=${ended[$code]}"; done
  echo "round $round (part $part, $theme):$summary" >> "$out/progress.txt"
done
echo "done:$summary" >> "$out/progress.txt"
