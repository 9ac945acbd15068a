# Sourced by the window benchmarks: a background load the bench makes and
# stops itself, so a figure "with the machine half busy" is the same load on
# every machine, not whatever else happens to run.
#   busyload_start [n]   n processes that only spin (default: half the processors)
#   busyload_stop        ends exactly those processes
#   busyload_describe    one line: the load made and the machine's load average
# A script that starts the load calls busyload_stop from its EXIT trap.

BUSYLOAD_PIDS=()

busyload_start() {
  local n=${1:-$(($(nproc) / 2))}
  [ "$n" -ge 1 ] || n=1
  local i
  for ((i = 0; i < n; i++)); do
    # A shell that spins without a system call: pure processor time.
    bash -c 'while :; do :; done' &
    BUSYLOAD_PIDS+=("$!")
  done
  # Let the spinners reach full speed before the first round.
  sleep 1
}

busyload_stop() {
  local pid
  for pid in "${BUSYLOAD_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  BUSYLOAD_PIDS=()
}

busyload_describe() {
  echo "load: ${#BUSYLOAD_PIDS[@]} busy processes made by the bench on $(nproc) processors," \
       "load average $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
}

# Parses the options the window benchmarks share, then leaves the rest in
# BENCH_ARGS: --load[=n] makes the background load for the whole run.
busyload_parse() {
  BENCH_ARGS=()
  BUSYLOAD_WANTED=
  local arg
  for arg in "$@"; do
    case $arg in
      --load) BUSYLOAD_WANTED=$(($(nproc) / 2)) ;;
      --load=*) BUSYLOAD_WANTED=${arg#--load=} ;;
      *) BENCH_ARGS+=("$arg") ;;
    esac
  done
  if [ -n "$BUSYLOAD_WANTED" ] && ! [[ "$BUSYLOAD_WANTED" =~ ^[0-9]+$ ]]; then
    echo "--load takes a number of processes" >&2
    exit 2
  fi
}
