#!/usr/bin/env bash
# Import of an MS HTML Help project shaped like a generator's reference book
# (bench/bench_import.cpp): 1,400 contents entries, 1,250 of them anchors,
# 2,400 keywords, 120 pages of about 40 KB.
# Target: under 1 s on an idle machine, peak memory under 100 MB.
# Prints the best time of five imports, each into a new project folder, and
# the peak memory of that run.
# Usage: bench/import_bench.sh [build folder]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BENCH=$BUILD/bench/bench_import
[ -x "$BENCH" ] || { echo "no $BENCH (build first)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BENCH" make "$WORK/book"

best=""
for run in 1 2 3 4 5; do
  line=$(HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" /usr/bin/time -f 'peak %M exit %x' \
         "$BENCH" import "$WORK/book/index.hhp" "$WORK/project$run" 2>&1 >"$WORK/out" | grep '^peak ' || true)
  seconds=$(sed -n 's/^import //p' "$WORK/out")
  [ -n "$seconds" ] && [ "${line##* }" = 0 ] || { echo "the import failed: $line" >&2; cat "$WORK/out" >&2; exit 1; }
  peak=$(echo "$line" | awk '{ print $2 }')
  echo "run $run: import ${seconds} s, peak $((peak / 1024)) MB"
  if [ -z "$best" ] || awk -v a="$seconds" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best="$seconds $peak"; fi
done
echo "best: import ${best%% *} s (target < 1 s), peak $(( ${best##* } / 1024 )) MB (target < 100 MB)"
