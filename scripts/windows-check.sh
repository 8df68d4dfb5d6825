#!/usr/bin/env bash
# Checks the plug-in core on Windows' own file API, the form's rules and the Win32 window without
# a Windows machine: cross-compiles the parts in standard C++ (cmake/CoreOnly.cmake), the window
# on the Win32 API with TalvoConfigTool.exe, and their tests for 64-bit Windows with Debian's
# MinGW-w64 (GoogleTest built from Debian's sources in /usr/src/googletest, no Qt), then runs the
# tests under Wine, which draws the window on a private Xvfb display started here and stopped
# again at the end. Installs what is missing first (with apt-get, through sudo when not root).
#
#   bash scripts/windows-check.sh [extra cmake arguments]
#
# Builds into ./build-windows (or $BUILD_DIR), with Wine's own folder inside it. Prints how long
# installing, building, setting Wine up and testing took. A step that gets stuck under Wine ends
# after a time limit, with a message saying which.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-windows}
case $build_dir in /*) ;; *) build_dir=$PWD/$build_dir ;; esac

# ---- What it needs ----
started=$SECONDS
scripts/install-deps.sh --only cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest zip \
  xvfb
install_seconds=$((SECONDS - started))

# Debian's wine64 package has its loader and server in /usr/lib/wine; the wine package adds wrappers
# in /usr/bin.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# ---- Cross build ----
# Nothing runs under Wine while building: in a cross build the test programs are listed when ctest
# starts (tests/plugin/CMakeLists.txt).
started=$SECONDS
cmake -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVO_CORE_ONLY=ON \
  -DTALVO_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DTALVO_WINE="$wine" \
  "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
build_seconds=$((SECONDS - started))

# ---- A private display for the window's tests ----
# The first display number without a server (nor the lock file of one) is taken; the server ends
# with this script.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$build_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
stop_display() { kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_display EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
if ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "Windows check: Xvfb could not start on display :$display (log: $build_dir/xvfb.log)" >&2
  exit 1
fi
export DISPLAY=":$display"

# ---- Wine's own folder and session, booted before the first test program starts ----
# The first program of a fresh Wine server starts wineboot, and with it Wine's services
# (services.exe, winedevice.exe, plugplay.exe, ...), which inherit that program's standard error.
# The server below stays up for the whole run, and so do they: had a test program been first,
# they would keep its output pipe open and ctest (or the listing of the cases) would wait for
# it until its time-out. So the session is booted here, with its output in a log file.
started=$SECONDS
export WINEPREFIX=$build_dir/wine-prefix
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
# No offers to install Mono or Gecko, and no menu entries or file types for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
boot_log=$build_dir/wine-boot.log
# A server left over from an interrupted run of this folder goes first, with its services.
"$wineserver" -k 2>/dev/null || true
# One server for all the test programs of this folder, ended again however this script ends.
"$wineserver" -p </dev/null >/dev/null 2>&1
trap '"$wineserver" -k 2>/dev/null || true; stop_display' EXIT
boot_limit=300
boot_status=0
timeout --kill-after=10 "$boot_limit" "$wine" wineboot --init </dev/null >"$boot_log" 2>&1 || boot_status=$?
if [ "$boot_status" -ne 0 ]; then
  # Wine marks its folder as up to date before it fills it: without the mark, the next run
  # finishes setting it up.
  "$wineserver" -k 2>/dev/null || true
  rm -f "$WINEPREFIX/.update-timestamp"
  if [ "$boot_status" -eq 124 ] || [ "$boot_status" -eq 137 ]; then
    echo "Windows check: Wine did not finish setting up $WINEPREFIX within ${boot_limit}s (log: $boot_log)" >&2
  else
    echo "Windows check: Wine could not set up $WINEPREFIX, wineboot ended with status $boot_status (log: $boot_log)" >&2
  fi
  exit 1
fi
prefix_seconds=$((SECONDS - started))

# ---- The tests, each a Windows program under Wine ----
# Each case may take 120 s (they take well under one), the whole run 15 minutes; a run that is
# stuck ends with the programs still running listed.
started=$SECONDS
tests_limit=900
status=0
timeout --kill-after=30 "$tests_limit" \
  ctest --test-dir "$build_dir" --output-on-failure --timeout 120 --parallel "$(nproc)" || status=$?
test_seconds=$((SECONDS - started))
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo >&2
  echo "Windows check: the tests did not finish within ${tests_limit}s. Windows programs still running:" >&2
  ps -eo pid,etime,args | grep -i '[.]exe' >&2 || true
fi

echo
echo "Windows check: install ${install_seconds}s, build ${build_seconds}s, Wine set-up ${prefix_seconds}s, tests ${test_seconds}s"
[ "$status" -eq 0 ]
