#!/usr/bin/env bash
# Builds and runs the caption render benchmark: compose against the bare FFmpeg overlay command and
# a plain re-encode, all on one generated clip in one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target bench_overlay_render_bench
QT_QPA_PLATFORM=offscreen "$build/bin/bench_overlay_render_bench"
