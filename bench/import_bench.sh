#!/usr/bin/env bash
# Import of an MS HTML Help project shaped like a generator's reference book
# (bench/bench_import.cpp): 1,400 contents entries, 1,250 of them anchors,
# 2,400 keywords, 120 pages of about 40 KB.
# Target: under 1 s on an idle machine, peak memory under 100 MB.
# Prints the best time of five imports, each into a new project folder, and
# the peak memory of that run, with the verdict of each target.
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
seconds=${best%% *}
peak_mb=$(( ${best##* } / 1024 ))
if awk -v x="$seconds" 'BEGIN { exit !(x < 1) }'; then v_time=ok; else v_time=MISSED; fi
if [ "$peak_mb" -lt 100 ]; then v_peak=ok; else v_peak=MISSED; fi
echo "best: import $seconds s (target < 1 s) $v_time, peak $peak_mb MB (target < 100 MB) $v_peak"
case "$v_time $v_peak" in
  *MISSED*) echo "verdict: a target was MISSED"; exit 1 ;;
  *) echo "verdict: all targets met" ;;
esac
