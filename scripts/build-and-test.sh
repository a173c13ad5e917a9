#!/usr/bin/env bash
# Installs the dependencies, builds everything in Release with warnings on, and runs the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$jobs"

cd "$build_dir"
# Some tests open windows; all of them run under a virtual display.
xvfb-run -a --server-args="-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs"
