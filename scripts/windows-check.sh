#!/usr/bin/env bash
# Checks the plug-in core on Windows' own file API without a Windows machine: cross-compiles the
# core, the image generator and the core's tests for 64-bit Windows with Debian's MinGW-w64
# (GoogleTest built from Debian's sources in /usr/src/googletest, no Qt), then runs the tests
# under Wine. Installs what is missing first (with apt-get, through sudo when not root).
#
#   bash scripts/windows-check.sh [extra cmake arguments]
#
# Builds into ./build-windows (or $BUILD_DIR), with Wine's own folder inside it. Prints how long
# installing, building and testing took.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-windows}

# ---- What it needs ----
started=$SECONDS
packages=(cmake make g++-mingw-w64-x86-64-posix wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
    --no-install-recommends "${missing[@]}"
fi
install_seconds=$((SECONDS - started))

# Debian's wine64 package has its loader and server in /usr/lib/wine; the wine package adds wrappers
# in /usr/bin.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# ---- Wine's own folder, ready before the first test program starts ----
started=$SECONDS
mkdir -p "$build_dir"
export WINEPREFIX=$PWD/$build_dir/wine-prefix
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offers to install Mono or Gecko
# One server for all the test programs of this folder, ended again however this script ends.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1 || true
prefix_seconds=$((SECONDS - started))

# ---- Cross build ----
started=$SECONDS
cmake -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVO_CORE_ONLY=ON \
  -DTALVO_GTEST_SOURCE_DIR=/usr/src/googletest \
  "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
build_seconds=$((SECONDS - started))

# ---- The tests, each a Windows program under Wine ----
started=$SECONDS
status=0
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 --parallel "$(nproc)" || status=1
test_seconds=$((SECONDS - started))

echo
echo "Windows check: install ${install_seconds}s, Wine set-up ${prefix_seconds}s, build ${build_seconds}s, tests ${test_seconds}s"
exit $status
