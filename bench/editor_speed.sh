#!/usr/bin/env bash
# Builds and runs the caption editor's opening, style drag, edits and idle benchmarks. Each shows its
# window on the X server of DISPLAY, or on a virtual one of its own when none is given;
# QT_QPA_PLATFORM=offscreen measures off screen instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BUILD_DIR:-$root/build}
benches=(bench_editor_open_bench bench_style_drag_bench bench_editor_edits_bench bench_editor_idle_bench)
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target "${benches[@]}"
for bench in "${benches[@]}"; do
  "$build/bin/$bench"
done
