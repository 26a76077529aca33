#!/usr/bin/env bash
# Converts the showcase fixture with --style linked and looks at the document in
# headless Chromium: desktop (1280 wide) and phone (360 wide) screenshots in the
# light and the dark colour scheme, at the top and at the wide figure of section
# 2.1.1, smaller ones of both views for the README, and a print to PDF. Installs Chromium and ImageMagick when they are
# missing; builds tocsmith-cli when it is missing.
# Usage: scripts/linked-screenshots.sh [OUTPUT_FOLDER]   (BUILD_DIR=... to build elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

build_dir=${BUILD_DIR:-build}
out_dir=$(realpath -m "${1:-$build_dir/linked-screenshots}")
input=tests/fixtures/showcase_rfc.txt

tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}" chromium imagemagick
if [ ! -x "$build_dir/tocsmith-cli" ]; then
  cmake -S . -B "$build_dir" >&2
  cmake --build "$build_dir" -j "$(nproc)" --target tocsmith-cli >&2
fi
mkdir -p "$out_dir"
"$build_dir/tocsmith-cli" --style linked -o "$out_dir/showcase.html" "$input" 2>/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# chrome WIDTH HEIGHT SCHEME ARGS...: one headless run with a fresh, empty profile.
chrome() {
  local width=$1 height=$2 scheme=$3
  shift 3
  local dark=()
  [ "$scheme" = dark ] && dark=(--force-dark-mode --blink-settings=preferredColorScheme=0)
  rm -rf "$work/profile"
  mkdir "$work/profile"
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --window-size="$width,$height" --virtual-time-budget=3000 \
    "${dark[@]}" "$@" 2>/dev/null
}

# shot NAME WIDTH HEIGHT SCHEME [FRAGMENT [SCALE [ARGS...]]]: the document in a
# frame of exactly WIDTH x HEIGHT CSS pixels, SCALE device pixels to one
# (default 1), ARGS for Chromium.
# Headless windows are never narrower than 500 pixels and shoot a fragment
# before scrolling to it; a frame has neither fault.
shot() {
  local name=$1 width=$2 height=$3 scheme=$4 fragment=${5:-} scale=${6:-1}
  shift $(($# < 6 ? $# : 6))
  cat >"$out_dir/frame.html" <<HTML
<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>frame</title>
<style>html, body { margin: 0 } iframe { display: block; border: 0; width: ${width}px; height: ${height}px }</style>
</head><body><iframe title="document" src="showcase.html${fragment}"></iframe></body></html>
HTML
  chrome "$((width > 500 ? width : 500))" "$height" "$scheme" --force-device-scale-factor="$scale" "$@" \
    --screenshot="$work/shot.png" "file://$out_dir/frame.html"
  convert "$work/shot.png" -crop "$((width * scale))x$((height * scale))+0+0" +repage "$out_dir/$name-$scheme.png"
}

for scheme in light dark; do
  shot desktop 1280 900 "$scheme"
  shot desktop-figure 1280 900 "$scheme" '#section-2.1.1'
  shot phone 360 740 "$scheme"
  shot phone-figure 360 740 "$scheme" '#section-2.1.1'
done
# The picture in the README is readme-light.png of the default folder, copied to doc/linked-style.png.
shot readme 880 640 light
# The phone view in the README: prose reflowed around a figure that scrolls by
# itself, light and dark side by side (phone-readme.png, copied to
# doc/linked-phone.png). Without scroll bars, which a phone shows only while
# scrolling.
shot phone-readme 360 640 light '#section-2' 2 --hide-scrollbars
shot phone-readme 360 640 dark '#section-2' 2 --hide-scrollbars
convert "$out_dir/phone-readme-light.png" "$out_dir/phone-readme-dark.png" -background '#888888' -splice 16x0 \
  +append -chop 16x0 "$out_dir/phone-readme.png"
rm "$out_dir/frame.html"
chrome 1280 900 light --no-pdf-header-footer --print-to-pdf="$out_dir/print.pdf" "file://$out_dir/showcase.html"
echo "Screenshots and print.pdf in $out_dir" >&2
