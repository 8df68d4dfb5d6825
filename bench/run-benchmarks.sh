#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/) and runs them all, printing each figure next to
# its floor and the ratio. Targets: within 1.5x the floor; start-up time and memory within 1.1x.
#
#   bash bench/run-benchmarks.sh              # every figure
#   bash bench/run-benchmarks.sh --core       # only the core operations and their system calls
#   bash bench/run-benchmarks.sh --callgrind  # also where the instructions go in each of our figures
#
# Figures are wall times of this machine as it is: on a loaded machine they move, so compare a
# figure only with the floor measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."

callgrind=false
core_only=false
for option in "$@"; do
  case $option in
    --callgrind) callgrind=true ;;
    --core) core_only=true ;;
    *) echo "usage: $0 [--core | --callgrind]" >&2; exit 2 ;;
  esac
done
targets=(bench_core)
$core_only || targets+=(bench_window startup_ours startup_floor startup_text_floor)

bash scripts/install-deps.sh hyperfine time strace
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTALVO_BUILD_BENCHMARKS=ON -DTALVO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target "${targets[@]}" >/dev/null
bin=build-bench/bench
gb=(--benchmark_color=false --benchmark_report_aggregates_only=true)

echo "== $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -m), $(nproc) cores; load average: $(cut -d' ' -f1-3 /proc/loadavg); commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
echo
echo "== 1. core operations against pread/pwrite of the same bytes"
"$bin/bench_core" "${gb[@]}" --benchmark_repetitions=5
echo
echo "== system calls of one run of each core operation (counted by strace between two markers)"
log=$(mktemp)
printf "%-22s %-7s %6s  %s\n" "operation" "side" "calls" "by kind"
for operation in readConfiguration readProject writeMemo; do
  for side in ours floor; do
    strace -qq -o "$log" "$bin/bench_core" --once "$side-$operation"
    awk -v op="$operation" -v side="$side" '
      /getppid/ { marks++; next }
      marks == 1 { split($0, call, "("); kinds[call[1]]++; total++ }
      END { printf "%-22s %-7s %6d ", op, side, total; for (k in kinds) printf " %s %d", k, kinds[k]; print "" }' "$log"
  done
done
rm -f "$log"

# The core alone: no window figures, and nothing of Qt built.
$core_only && exit 0
echo
echo "== 2. the window against a bare QPlainTextEdit (offscreen platform)"
"$bin/bench_window" "${gb[@]}" --benchmark_repetitions=3
echo

echo "== 3. start-up until the window is shown, and peak memory"
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
hyperfine -N --style basic --warmup 3 --runs 30 --export-csv "$csv" \
  "$bin/startup_ours" "$bin/startup_floor" "$bin/startup_text_floor"
# Median of the maximum resident set size over 7 runs, in kB.
peak_rss() {
  for _ in 1 2 3 4 5 6 7; do
    /usr/bin/time -v "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
  done | sort -n | sed -n 4p
}
rss_ours=$(peak_rss "$bin/startup_ours")
rss_floor=$(peak_rss "$bin/startup_floor")
rss_text=$(peak_rss "$bin/startup_text_floor")
awk -F, -v ro="$rss_ours" -v rf="$rss_floor" -v rt="$rss_text" '
  NR == 2 { ours = $4 } NR == 3 { floor = $4 } NR == 4 { text = $4 }
  END {
    printf "\n%-44s %14s %14s %8s %7s\n", "figure", "ours", "floor", "ratio", "target"
    r = ours / floor
    printf "%-44s %11.1f ms %11.1f ms %7.2fx %6.1fx %s\n", "start-up until shown (median)", ours * 1000, floor * 1000, r, 1.1, r <= 1.1 ? "met" : "MISSED"
    r = ro / rf
    printf "%-44s %11d kB %11d kB %7.2fx %6.1fx %s\n", "peak memory (max RSS, median of 7)", ro, rf, r, 1.1, r <= 1.1 ? "met" : "MISSED"
    printf "\nfor comparison, the empty window showing one Chinese caption (startup_text_floor):\n"
    printf "%-44s %11.1f ms %11.1f ms %7.2fx\n", "start-up: ours against it", ours * 1000, text * 1000, ours / text
    printf "%-44s %11d kB %11d kB %7.2fx\n", "peak memory: ours against it", ro, rt, ro / rt
    printf "%-44s %11.1f ms %11.1f ms %7.2fx\n", "start-up: it against the empty window", text * 1000, floor * 1000, text / floor
    printf "%-44s %11d kB %11d kB %7.2fx\n", "peak memory: it against the empty window", rt, rf, rt / rf
  }' "$csv"

if $callgrind; then
  echo
  echo "== where the instructions go (callgrind): top functions by own instructions, then our own"
  echo "   functions by inclusive instructions; collected only inside the operation measured"
  out=$(mktemp -d)
  profile() {  # name, function to collect inside ("" for the whole program), then the command
    local name=$1 toggle=$2; shift 2
    valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" ${toggle:+"--toggle-collect=$toggle"} \
      "$@" >/dev/null 2>&1 || true
    echo "-- $name"
    { callgrind_annotate --threshold=100 "$out/$name.out" 2>/dev/null | grep -E '^ *[0-9,]+ ' | head -9 | cut -c1-170; } || true
    echo "   our functions, inclusive:"
    { callgrind_annotate --inclusive=yes "$out/$name.out" 2>/dev/null | grep -E '^ *[0-9,]+ .*talvo::' \
        | grep -v QSlotObject | head -8 | cut -c1-170; } || true
  }
  profile readConfiguration 'talvo::PluginFile::readConfiguration() const' \
    "$bin/bench_core" --benchmark_filter=Core_ReadConfiguration --benchmark_min_time=0.05
  profile readProject 'talvo::PluginFile::readProject(int) const' \
    "$bin/bench_core" --benchmark_filter=Core_ReadProject --benchmark_min_time=0.05
  profile chooseFullImage 'talvo::form::TForm1::filebutClick()' \
    "$bin/bench_window" --benchmark_filter=Window_Choose --benchmark_min_time=0.01
  profile paste100000Lines 'QPlainTextEdit::insertPlainText(QString const&)' \
    "$bin/bench_window" --benchmark_filter=Window_Paste
  profile startup '' "$bin/startup_ours"
  profile startupFloor '' "$bin/startup_floor"
  rm -rf "$out"
fi
