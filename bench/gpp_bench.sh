#!/usr/bin/env bash
# Preprocessor speed: our engine (through tools/gppdriver) against Debian's gpp
# on the same generated input of about 10 MB (macros with arguments, plain
# macros, conditionals, expressions) with the help pages' syntax.
# Usage: bench/gpp_bench.sh [path/to/gppdriver] [size in bytes]
set -euo pipefail
cd "$(dirname "$0")/.."
DRIVER=${1:-build/tools/gppdriver}
SIZE=${2:-10000000}
REFERENCE=/usr/bin/gpp
[ -x "$DRIVER" ] || { echo "no driver at $DRIVER (build first)" >&2; exit 2; }
[ -x "$REFERENCE" ] || { echo "Debian gpp is not installed" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

awk -v target="$SIZE" 'BEGIN {
  n = 300
  for (i = 0; i < n; i++) {
    printf "#define S%d value_%d\n", i, i
    printf "#define M%d(a,b) <span class=\"m%d\">a and b</span>\n", i, i
    printf "#define N%d #1/#2/S%d\n", i, i
  }
  printf "#define FLAG 1\n"
  size = 0; k = 0
  while (size < target) {
    k++
    a = k % n; b = (k * 7) % n; c = (k * 13) % n
    line = sprintf("<p>Paragraph %d with S%d and M%d(first %d, second S%d) and N%d(x,y) plain words here.</p>\n", k, a, b, k, c, a)
    printf "%s", line; size += length(line)
    if (k % 5 == 0) {
      blk = sprintf("#ifdef S%d\n<li>defined S%d</li>\n#else\n<li>not S%d</li>\n#endif\n#ifndef NOPE%d\nM%d(S%d,S%d)\n#endif\n", a, a, a, k, c, b, a)
      printf "%s", blk; size += length(blk)
    }
    if (k % 11 == 0) {
      blk = sprintf("#if FLAG && %d > 5\n<b>big %d</b>\n#else\nsmall\n#endif\n#ifeq S%d value_%d\nsame\n#endif\n", k % 10, k, a, a)
      printf "%s", blk; size += length(blk)
    }
  }
}' > "$WORK/in.txt"

PAGE_OURS=(+n -M '\n#\w' '\n' ' ' ' ' '\n' '' '' -U '' '' '(' ',' ')' '(' ')' '#' '\')
PAGE_REF=(+n -U '' '' '(' ',' ')' '(' ')' '#' '\' -M '\n#\w' '\n' ' ' ' ' '\n' '' '')

best() {   # best wall time of three runs, in seconds
  local t b=""
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    e=$(date +%s.%N)
    t=$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  printf '%.3f' "$b"
}

"$DRIVER" "${PAGE_OURS[@]}" -o "$WORK/ours.out" "$WORK/in.txt"
"$REFERENCE" "${PAGE_REF[@]}" -o "$WORK/ref.out" "$WORK/in.txt"
if cmp -s "$WORK/ours.out" "$WORK/ref.out"; then same=yes; else same=NO; fi

ours=$(best "$DRIVER" "${PAGE_OURS[@]}" -o "$WORK/ours.out" "$WORK/in.txt")
ref=$(best "$REFERENCE" "${PAGE_REF[@]}" -o "$WORK/ref.out" "$WORK/in.txt")
printf 'input: %s bytes, outputs identical: %s\n' "$(stat -c %s "$WORK/in.txt")" "$same"
printf 'ours: %s s   Debian gpp: %s s   speed-up: %.2fx\n' "$ours" "$ref" "$(awk -v r="$ref" -v o="$ours" 'BEGIN { print r / o }')"
[ "$same" = yes ]
