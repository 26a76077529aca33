#!/usr/bin/env bash
# Converts the showcase fixture with --style linked and looks at the document in
# headless Chromium: desktop (1280 wide) and phone (360 wide) screenshots, light
# and dark colour scheme, a phone shot at the wide figure, and a print to PDF.
# Installs Chromium when it is missing; builds tocsmith-cli when it is missing.
# Usage: scripts/linked-screenshots.sh [OUTPUT_FOLDER]   (BUILD_DIR=... to build elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

build_dir=${BUILD_DIR:-build}
out_dir=$(realpath -m "${1:-$build_dir/linked-screenshots}")
input=tests/fixtures/showcase_rfc.txt

tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}" chromium
if [ ! -x "$build_dir/tocsmith-cli" ]; then
  cmake -S . -B "$build_dir" >&2
  cmake --build "$build_dir" -j "$(nproc)" --target tocsmith-cli >&2
fi
mkdir -p "$out_dir"
"$build_dir/tocsmith-cli" --style linked -o "$out_dir/showcase.html" "$input"
page="file://$out_dir/showcase.html"

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# chrome WIDTH HEIGHT SCHEME ARGS...: one headless run with a fresh profile.
chrome() {
  local width=$1 height=$2 scheme=$3
  shift 3
  local dark=()
  [ "$scheme" = dark ] && dark=(--force-dark-mode --blink-settings=preferredColorScheme=0)
  rm -rf "${profile:?}"/*
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size="$width,$height" \
    --virtual-time-budget=3000 "${dark[@]}" "$@" 2>/dev/null
}

for scheme in light dark; do
  chrome 1280 900 "$scheme" --screenshot="$out_dir/desktop-$scheme.png" "$page"
  chrome 360 740 "$scheme" --screenshot="$out_dir/phone-$scheme.png" "$page"
  chrome 1280 900 "$scheme" --screenshot="$out_dir/desktop-section-$scheme.png" "$page#section-2.1"
  chrome 360 740 "$scheme" --screenshot="$out_dir/phone-figure-$scheme.png" "$page#section-2.1.1"
done
chrome 1280 900 light --no-pdf-header-footer --print-to-pdf="$out_dir/print.pdf" "$page"
echo "Screenshots and print.pdf in $out_dir" >&2
