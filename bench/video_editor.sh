#!/usr/bin/env bash
# Builds and runs the caption editor playback benchmark. It shows its window on the X server of
# DISPLAY, or on a virtual one of its own when none is given; QT_QPA_PLATFORM=offscreen measures
# off screen instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target bench_video_editor_bench
"$build/bin/bench_video_editor_bench"
