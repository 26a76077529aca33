#!/usr/bin/env bash
# Takes screenshots of the three windows of the desktop program on a virtual
# X server: main.png, howto.png and about.png in the folder given (default
# build/screenshots). Builds the program first when it is missing.
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER]   (BUILD_DIR=... to build elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

# Runs inside the virtual X server: take_shots PROGRAM OUTPUT_FOLDER
take_shots() {
  local program=$1 out=$2
  "$program" &
  app_pid=$!
  trap 'kill "$app_pid" 2>/dev/null || true' EXIT

  # wait_for TITLE: prints the id of the visible window with exactly that title.
  wait_for() {
    local id
    for _ in $(seq 100); do
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
      if [ -n "$id" ]; then
        sleep 0.5
        echo "$id"
        return 0
      fi
      sleep 0.1
    done
    echo "no window titled '$1'" >&2
    return 1
  }
  shoot() { xwd -silent -id "$1" | convert xwd:- "$out/$2"; }

  local main
  main=$(wait_for "Tocsmith v1.00")
  xdotool mousemove --window "$main" 280 100 click 1
  xdotool type --delay 5 '   1.  Introduction ............... 1'
  xdotool key Return
  xdotool type --delay 5 '   2.  Protocol Overview .......... 2'
  xdotool mousemove --window "$main" 60 277
  shoot "$main" main.png

  # The "About" menu is the first entry of the menu bar.
  xdotool mousemove --window "$main" 20 10 click 1
  sleep 0.5
  xdotool key Down Return
  shoot "$(wait_for "How to use")" howto.png

  xdotool mousemove --window "$main" 20 10 click 1
  sleep 0.5
  xdotool key Down Down Return
  shoot "$(wait_for "About")" about.png
  xprop -id "$main" WM_NAME
}

if [ "${1:-}" = "--inside-x-server" ]; then
  take_shots "$2" "$3"
  exit 0
fi

build_dir=${BUILD_DIR:-build}
out_dir=$(realpath -m "${1:-$build_dir/screenshots}")
tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}" xvfb xauth x11-apps x11-utils xdotool imagemagick
if [ ! -x "$build_dir/tocsmith" ]; then
  tocsmith_build "$build_dir" -DTOCSMITH_BUILD_TESTS=OFF
fi
mkdir -p "$out_dir"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
  "$(realpath "$0")" --inside-x-server "$(realpath "$build_dir/tocsmith")" "$out_dir"
echo "Screenshots in $out_dir" >&2
