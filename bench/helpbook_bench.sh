#!/usr/bin/env bash
# Full batch rebuild with the help book (every page remade through the
# preprocessor, then the wxHTML book written) on synthetic projects of pages
# of about 4 KB with macros, against Debian's gpp preprocessing the same page
# bytes as one file; and how time and memory grow from 1,000 to 10,000 pages.
# Targets: 2,000 pages within 2x of gpp; 10,000 pages within 11x of 1,000
# pages and under 200 MB of peak memory.
# Usage: bench/helpbook_bench.sh [build folder]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BENCH=$BUILD/bench/bench_helpbook
APP=$BUILD/bin/quillstack
REFERENCE=/usr/bin/gpp
[ -x "$BENCH" ] && [ -x "$APP" ] || { echo "no $BENCH or $APP (build first)" >&2; exit 2; }
[ -x "$REFERENCE" ] || { echo "Debian gpp is not installed" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The help pages' syntax (see bench/gpp_bench.sh).
PAGE_REF=(+n -U '' '' '(' ',' ')' '(' ')' '#' '\' -M '\n#\w' '\n' ' ' ' ' '\n' '' '')

# Prints "seconds peak_kb" of one rebuild of the project in $1.
rebuild() {
  local line
  # Every run starts from pages without outputs, as after a fresh checkout.
  find "$1" -name '*.htm' -delete
  rm -f "$1"/*.htb
  line=$(/usr/bin/time -f 'time %e %M %x' "$APP" -r -w "$1/project.qsx" 2>&1 >/dev/null | grep '^time ')
  [ "${line##* }" = 0 ] || { echo "the rebuild failed: $line" >&2; exit 1; }
  line=${line% *}
  echo "${line#time }"
}

best_rebuild() {   # best of three: seconds, and the peak memory of that run
  local best="" r
  for _ in 1 2 3; do
    r=$(rebuild "$1")
    if [ -z "$best" ] || awk -v a="${r%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$r; fi
  done
  echo "$best"
}

best_gpp() {
  local b="" t
  for _ in 1 2 3; do
    t=$( { /usr/bin/time -f '%e' "$REFERENCE" "${PAGE_REF[@]}" -D _FORMAT_WXHTML=1 \
           -o "$WORK/gpp.out" "$1" >/dev/null 2>/dev/null; } 2>&1 | tail -1)
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  echo "$b"
}

for n in 1000 2000 10000; do
  "$BENCH" "$WORK/p$n" "$n"
done

r=$(best_rebuild "$WORK/p2000")
read -r t2000 m2000 <<<"$r"
g2000=$(best_gpp "$WORK/p2000/all.txt")
[ -s "$WORK/p2000/project.htb" ] || { echo "no book written" >&2; exit 1; }
printf '2,000 pages (%s bytes of page input): rebuild with book %s s, gpp on one file %s s, ratio %.2f (target <= 2)\n' \
  "$(stat -c %s "$WORK/p2000/all.txt")" "$t2000" "$g2000" "$(awk -v a="$t2000" -v b="$g2000" 'BEGIN { print a / b }')"

r=$(best_rebuild "$WORK/p1000")
read -r t1000 m1000 <<<"$r"
r=$(best_rebuild "$WORK/p10000")
read -r t10000 m10000 <<<"$r"
printf '1,000 pages: %s s, peak %d KB\n' "$t1000" "$m1000"
printf '10,000 pages: %s s, peak %d KB; growth %.2fx (target <= 11), peak under 200 MB: %s\n' \
  "$t10000" "$m10000" "$(awk -v a="$t10000" -v b="$t1000" 'BEGIN { print a / b }')" \
  "$([ "$m10000" -lt 204800 ] && echo yes || echo NO)"
