#!/usr/bin/env bash
# Builds the Win32 window's benchmarks for 64-bit Windows (Release, build-windows-bench/) and runs
# them under Wine on a private Xvfb display, printing each figure next to its floor and the ratio.
# Targets: start-up time and peak memory within 1.2x the empty window; choosing a full image within
# 1.5x the bare EDIT. Two parts of the window are started too, to show where its start-up goes: the
# empty window with the common controls loaded, and the table's controls, bare, with its fonts.
# Installs what is missing first.
#
#   bash bench/run-windows-benchmarks.sh [repetitions]   # default 20 of each figure
#
# Figures are wall times of this machine as it is, under Wine: compare a figure only with the floor
# measured in the same run. One Wine server is kept running for the whole run (wineserver -p), so
# the server's own start-up is in no figure.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
build_dir=${BUILD_DIR:-build-windows-bench}
case $build_dir in /*) ;; *) build_dir=$PWD/$build_dir ;; esac

scripts/install-deps.sh --only cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 xvfb hyperfine
# Where Wine is, and its private session (below).
source scripts/wine-session.sh

# ---- Cross build: the benchmarks only, no tests ----
targets=(startup_win32_ours startup_win32_floor startup_win32_floor_comctl startup_win32_bare_controls bench_win32_window)
cmake -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DTALVO_CORE_ONLY=ON \
  -DTALVO_BUILD_TESTS=OFF \
  -DTALVO_BUILD_BENCHMARKS=ON \
  -DTALVO_WINE="$wine" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}" >/dev/null
bin=$build_dir/bench/win32

# ---- A private display and Wine session, with one server kept up for every run ----
csv=$(mktemp)
trap 'wine_session_end; rm -f "$csv"' EXIT
wine_session_start "Windows benchmarks" "$build_dir"

echo "== $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -m), $(nproc) cores; load average: $(cut -d' ' -f1-3 /proc/loadavg); commit $(git rev-parse --short HEAD 2>/dev/null || echo '?'); Wine $("$wine" --version 2>/dev/null || echo '?')"
echo
echo "== 1. choosing a full image: the Win32 window against a bare multi-line EDIT"
timeout 600 "$wine" "$bin/bench_win32_window.exe" "$runs"
echo

echo "== 2. start-up until the window is shown (and has painted), and peak memory"
hyperfine -N --style basic --warmup 3 --runs "$runs" --export-csv "$csv" \
  "$wine $bin/startup_win32_ours.exe" "$wine $bin/startup_win32_floor.exe" "$wine $bin/startup_win32_floor_comctl.exe" \
  "$wine $bin/startup_win32_bare_controls.exe"
# Median of the peak working set each program reports over 7 runs, in kB.
peak() {
  for _ in 1 2 3 4 5 6 7; do
    "$wine" "$1" </dev/null 2>/dev/null | awk '/^peak working set:/ { print $4 }'
  done | sort -n | sed -n 4p
}
peak_ours=$(peak "$bin/startup_win32_ours.exe")
peak_floor=$(peak "$bin/startup_win32_floor.exe")
peak_comctl=$(peak "$bin/startup_win32_floor_comctl.exe")
peak_bare=$(peak "$bin/startup_win32_bare_controls.exe")
awk -F, -v po="$peak_ours" -v pf="$peak_floor" -v pc="$peak_comctl" -v pb="$peak_bare" '
  NR == 2 { ours = $4 } NR == 3 { floor = $4 } NR == 4 { comctl = $4 } NR == 5 { bare = $4 }
  END {
    printf "\n%-44s %14s %14s %8s %7s\n", "figure", "ours", "floor", "ratio", "target"
    r = ours / floor
    printf "%-44s %11.1f ms %11.1f ms %7.2fx %6.1fx %s\n", "start-up until shown (median, Wine)", ours * 1000, floor * 1000, r, 1.2, r <= 1.2 ? "met" : "MISSED"
    r = po / pf
    printf "%-44s %11d kB %11d kB %7.2fx %6.1fx %s\n", "peak memory (working set, median of 7)", po, pf, r, 1.2, r <= 1.2 ? "met" : "MISSED"
    printf "\nParts of ours, against the same floor:\n"
    printf "%-44s %11.1f ms %11d kB   %.2fx / %.2fx\n", "  the empty window with comctl32 loaded", comctl * 1000, pc, comctl / floor, pc / pf
    printf "%-44s %11.1f ms %11d kB   %.2fx / %.2fx\n", "  the table'"'"'s controls, bare, with our fonts", bare * 1000, pb, bare / floor, pb / pf
  }' "$csv"
