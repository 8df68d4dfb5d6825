#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo plug-in image and opens the window in the demo's
# folder: the window's file dialog starts in the working directory, so [..] shows the demo at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir=$(realpath "${BUILD_DIR:-build}")
demo=$build_dir/demo/Talvo-demo.plg
mkdir -p "$(dirname "$demo")"
"$build_dir"/tools/make-plugin-image/make-plugin-image "$demo" >/dev/null
echo "Demo plug-in image (choose it with [..] in the window): $demo"
cd "$(dirname "$demo")"
exec "$build_dir"/src/qt/TalvoConfigTool
