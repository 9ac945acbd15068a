#!/usr/bin/env bash
# Long single values in the files a project reads (bench/bench_largevalues.cpp):
# a macro body in macros.db, the name attribute of a value element of the XML
# index, another attribute of one, an XML value and a binary value. Values of
# 8 MB and of just under 16 MB are read; longer ones (100 MB, 200 MB for the
# attributes) are refused. Targets: each read and each refusal within 1 s,
# and reading linear (16 MB within 3x the time of 8 MB).
# Prints the best of five reads of each file with its verdict; exits 1 when a
# target is missed or a file is not read (or not refused) as it should be.
#   cmake --build build --target bench_largevalues && bench/largevalues_bench.sh build
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BIN=$BUILD/bench/bench_largevalues
[ -x "$BIN" ] || { echo "no $BIN (build first)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"

LIMIT_MS=1000
MB=$((1024 * 1024))
UNDER=$((16 * MB - 64))
status=0

# best <kind> <file> <expected: read|refused>: the best time of five reads in
# milliseconds; a read that ends otherwise than expected fails the benchmark.
best() {
  local best= line ms
  for _ in 1 2 3 4 5; do
    line=$("$BIN" read "$1" "$2" 2>/dev/null)
    if [ "${line##* }" != "$3" ]; then
      echo "FAIL: $1 in $(basename "$2"): expected $3, got: $line" >&2
      touch "$WORK/failed"
    fi
    ms=$(echo "$line" | awk '{ printf "%d", $2 * 1000 + 0.5 }')
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
# verdict <label> <value> <limit> <unit>
verdict() {
  if [ "$2" -le "$3" ]; then echo "$1 $2 $4 (<= $3: ok)"; else echo "$1 $2 $4 (<= $3: FAIL)"; status=1; fi
}
# line <kind> <label> <bytes> <expected>: makes the file, times it, prints the verdict.
line() {
  local file=$WORK/$1-$3
  "$BIN" make "$1" "$3" "$file"
  local ms
  ms=$(best "$1" "$file" "$4")
  rm -f "$file"
  verdict "$(printf '%-40s' "$2:")" "$ms" "$LIMIT_MS" ms
  LAST=$ms
}

echo "touching 64 MB of fresh memory: $("$BIN" memory | awk '{ print $2 }') s (for comparison)"
for spec in "macro-body|macro body|100" "xml-name|XML element-name attribute|200" \
            "xml-attribute|XML other attribute|200" "xml-value|XML value|100" "binary-value|binary value|100"; do
  IFS='|' read -r kind label refused <<<"$spec"
  line "$kind" "$label, 8 MB, read" $((8 * MB)) read
  eight=$LAST
  line "$kind" "$label, 16 MB, read" "$UNDER" read
  sixteen=$LAST
  # Times of a few milliseconds say nothing of the growth.
  ratio=$(awk -v a="$sixteen" -v b="$eight" 'BEGIN { if (b < 10) b = 10; printf "%d", a * 100 / b }')
  verdict "$(printf '%-40s' "$label, 16 MB time / 8 MB time:")" "$ratio" 300 %
  line "$kind" "$label, $refused MB, refused" $((refused * MB)) refused
done
[ ! -e "$WORK/failed" ] || status=1
if [ $status -eq 0 ]; then echo "verdict: all targets met"; else echo "verdict: a target was MISSED"; fi
exit $status
