#!/usr/bin/env bash
# Builds and runs the caption editor's opening, style drag, edits and idle benchmarks in a virtual X
# display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BUILD_DIR:-$root/build}
benches=(bench_editor_open_bench bench_style_drag_bench bench_editor_edits_bench bench_editor_idle_bench)
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target "${benches[@]}"
for bench in "${benches[@]}"; do
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bin/$bench"
done
