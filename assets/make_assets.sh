#!/bin/sh
# Draws the application's pictures and animations; the results are committed. Run it when a
# picture should change, after a build:  assets/make_assets.sh [build folder]
# The painter (tools/asset_painter) draws the pictures and the animations' frames with the
# program's own fonts and caption painter; ffmpeg joins the frames into looping gifs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=offscreen "$build/bin/quillet-asset-painter" "$work"
cp "$work/images/demo.png" "$work/images/up.png" "$root/assets/images/"
for animation in run upload; do
  # One palette for all frames, with a slot kept for the transparent pixels.
  ffmpeg -v error -y -framerate 12 -i "$work/frames/$animation/%03d.png" \
    -filter_complex "split[a][b];[a]palettegen=max_colors=64:reserve_transparent=1[p];[b][p]paletteuse=dither=none:alpha_threshold=128" \
    -loop 0 "$root/assets/gifs/$animation.gif"
done
