#!/usr/bin/env bash
# Preprocessor speed: our engine (through tools/gppdriver) against Debian's gpp
# on the same inputs with the same options, measured side by side in one run:
#   1. gpp's own manual source repeated 200 times, in HTML mode (-H -Dhtml);
#   2. a generated 10 MB file in plain mode with 31 macros;
#   3. the same file with the help pages' syntax;
#   4. a generated 10 MB file with 901 macros and the help pages' syntax.
# Each time is the best of several runs, ours and gpp's alternating, so that
# other work on the machine slows both alike. The outputs must be identical,
# and on the first three inputs ours must take at most half of gpp's time.
# Usage: bench/gpp_bench.sh [path/to/gppdriver] [size in bytes] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
DRIVER=${1:-build/tools/gppdriver}
SIZE=${2:-10000000}
RUNS=${3:-5}
REFERENCE=/usr/bin/gpp
TARGET=0.5
[ -x "$DRIVER" ] || { echo "no driver at $DRIVER (build first)" >&2; exit 2; }
[ -x "$REFERENCE" ] || { echo "Debian gpp is not installed" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Input 1: the manual source Debian ships beside gpp. Without it, a document
# of the same kind: HTML-mode definitions and calls with arguments,
# conditionals, comments and long stretches of plain text.
MANUAL=/usr/share/doc/gpp/gpp.pp.gz
if [ -r "$MANUAL" ]; then
  zcat "$MANUAL" > "$WORK/manual.pp"
  MANUAL_NAME="gpp.pp x 200"
else
  awk 'BEGIN {
    print "<#mode comment|\"<!--\" \"-->\">"
    for (i = 0; i < 40; i++) printf "<#define T%d|<b>#1</b> and <i>#2</i>>\n", i
    print "<#define html|1>"
    for (k = 0; k < 600; k++) {
      printf "<#ifdef html><p>Section %d <#T%d first %d|second>.<#else>no<#endif>\n", k, k % 40, k
      printf "Plain text of the manual, with options such as -H, -D and -o, <!-- a comment --> and more words.\n"
      printf "<#if %d > 3>big<#else>small<#endif> <#T%d <#T%d a|b>|c></p>\n", k % 7, (k * 3) % 40, (k * 7) % 40
    }
  }' > "$WORK/manual.pp"
  MANUAL_NAME="generated HTML-mode document x 200"
fi
for _ in $(seq 200); do cat "$WORK/manual.pp"; done > "$WORK/html.in"

# Inputs 2 to 4: definitions of S<i>, M<i>(a,b) and N<i> for n values of i,
# then paragraphs that call them, with conditionals and expressions.
generate() {   # macro sets, bytes
  awk -v n="$1" -v target="$2" 'BEGIN {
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
  }'
}
generate 10 "$SIZE" > "$WORK/few.in"
generate 300 "$SIZE" > "$WORK/many.in"

# The help pages' syntax: the front end gives -M before -U, which the
# reference program refuses, so it gets them the other way round.
PAGE_OURS=(+n -M '\n#\w' '\n' ' ' ' ' '\n' '' '' -U '' '' '(' ',' ')' '(' ')' '#' '\')
PAGE_REF=(+n -U '' '' '(' ',' ')' '(' ')' '#' '\' -M '\n#\w' '\n' ' ' ' ' '\n' '' '')

seconds() {   # wall time of one run of the command, in seconds
  local s e
  s=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  e=$(date +%s%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

one_run() {   # wall time of one run; hyperfine's figure when it is there
  if command -v hyperfine >/dev/null; then
    hyperfine -N -i --runs 1 --export-json "$WORK/h.json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1 &&
      awk -F'[:,]' '/"min"/ { printf "%.4f", $2; exit }' "$WORK/h.json" && return
  fi
  seconds "$@"
}

lower() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }

failed=0
compare() {   # label, runs, our options, reference options (split by "--"), input
  local label=$1 runs=$2; shift 2
  local ours=() ref=()
  while [ "$1" != -- ]; do ours+=("$1"); shift; done; shift
  while [ "$1" != -- ]; do ref+=("$1"); shift; done; shift
  local in=$1
  "$DRIVER" "${ours[@]}" -o "$WORK/ours.out" "$in" 2>/dev/null || true
  "$REFERENCE" "${ref[@]}" -o "$WORK/ref.out" "$in" 2>/dev/null || true
  local same=yes
  cmp -s "$WORK/ours.out" "$WORK/ref.out" || same=NO
  local bo="" br="" t
  for _ in $(seq "$runs"); do
    t=$(one_run "$DRIVER" "${ours[@]}" -o "$WORK/ours.out" "$in"); lower "$t" "$bo" && bo=$t
    t=$(one_run "$REFERENCE" "${ref[@]}" -o "$WORK/ref.out" "$in"); lower "$t" "$br" && br=$t
  done
  local ratio verdict
  ratio=$(awk -v o="$bo" -v r="$br" 'BEGIN { printf "%.2f", o / r }')
  if [ "$same" = yes ] && awk -v x="$ratio" -v t="$TARGET" 'BEGIN { exit !(x <= t) }'; then verdict=ok; else verdict=MISSED; fi
  [ "$verdict" = ok ] || failed=1
  printf '%-44s %9s bytes  ours %7.3f s  gpp %7.3f s  ratio %s (target <= %s)  identical: %s  %s\n' \
    "$label" "$(stat -c %s "$in")" "$bo" "$br" "$ratio" "$TARGET" "$same" "$verdict"
}

compare "$MANUAL_NAME, -H -Dhtml" "$RUNS" -H -Dhtml -- -H -Dhtml -- "$WORK/html.in"
compare "plain text, 31 macros" "$RUNS" -- -- "$WORK/few.in"
compare "help-page syntax, 31 macros" "$RUNS" "${PAGE_OURS[@]}" -- "${PAGE_REF[@]}" -- "$WORK/few.in"
# The reference slows down with many macros (seconds per run), so fewer runs.
compare "help-page syntax, 901 macros" 2 "${PAGE_OURS[@]}" -- "${PAGE_REF[@]}" -- "$WORK/many.in"
if [ "$failed" = 0 ]; then echo "verdict: all targets met"; else echo "verdict: a target was MISSED"; fi
exit "$failed"
