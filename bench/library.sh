#!/usr/bin/env bash
# Builds a library of several thousand RFC files (the corpus copied under
# other numbers) with the RFC Editor's index, in one call with -q -j 2, and
# prints the time next to the per-file floor measured in the same run: one
# process that reads each input three times and writes 1.1 times its size,
# one file after another. Then runs the same command again with nothing
# changed, measures the peak memory of a whole build, and times the index
# page's filter in Chromium. Targets: the build at most 1.5x the floor, the
# second run at most 0.1x the build, peak memory below 64 MB, a keystroke of
# the filter within 50 ms.
#
# usage: bench/library.sh [CORPUS_DIR]
#   CORPUS_DIR  a folder of RFC text files (default: $TOCSMITH_CORPUS, else
#               ../shared/corpus/rfc beside the repository)
#   INDEX=FILE  the index file (default: ../shared/index/rfc-index.txt)
#   COPIES=N    copies of the corpus (default 66)
#   RUNS=N      timed runs per measurement (default 5); the median is shown
#   JOBS=N      the -j of the timed calls (default 2)
# Work files go to /dev/shm (memory), so that the disk does not decide.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../scripts/setup.sh
source scripts/setup.sh
tocsmith_install_missing cmake make g++ pkg-config libpcre2-dev libicu-dev libbenchmark-dev perl time
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOCSMITH_BUILD_UI=OFF -DTOCSMITH_BUILD_TESTS=OFF \
  -DTOCSMITH_BUILD_BENCH=ON >&2
cmake --build build-bench -j "$(nproc)" --target tocsmith-cli >&2

corpus=${1:-${TOCSMITH_CORPUS:-$root/../shared/corpus/rfc}}
index=${INDEX:-$root/../shared/index/rfc-index.txt}
copies=${COPIES:-66}
runs=${RUNS:-5}
jobs=${JOBS:-2}
cli=$root/build-bench/tocsmith-cli
[ -d "$corpus" ] || { echo "no corpus of RFC text files at $corpus" >&2; exit 1; }
[ -f "$index" ] || { echo "no index file at $index" >&2; exit 1; }
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d "$shm/tocsmith-library-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/floor"

# Numbered so that the library, with the index's RFCs it lacks, lists about
# 9,000 rows.
number=4701
for ((copy = 1; copy <= copies; copy++)); do
  for file in "$corpus"/*.txt; do
    cp "$file" "$work/in/rfc$number.txt"
    number=$((number + 1))
  done
done
count=$(find "$work/in" -name '*.txt' | wc -l)
megabytes=$(du -sm "$work/in" | cut -f1)

# The floor: each input read three times and 1.1x its size written in 1 MiB
# blocks, one file after another, in one process.
floor() {
  perl -e '
    my $size = 1 << 20;
    my $block = "x" x $size;
    my $out_dir = shift;
    for my $file (@ARGV) {
      for (1 .. 3) {
        open(my $in, "<:raw", $file) or die "$file: $!";
        my $buffer;
        while (sysread($in, $buffer, $size)) {}
        close $in;
      }
      my ($name) = $file =~ m{([^/]+)$};
      open(my $out, ">:raw", "$out_dir/$name.floor") or die "$name.floor: $!";
      for (my $left = int(1.1 * -s $file); $left > 0; $left -= $size) {
        syswrite($out, $block, $left < $size ? $left : $size) or die "$name.floor: $!";
      }
      close $out or die "$name.floor: $!";
    }' "$work/floor" "$work"/in/*.txt
}
linked() { "$cli" --style linked -q -j "$jobs" "$work"/in/*.txt; }
build() { "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; }
rerun() { "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; }

wall_ms() {
  rm -f "$work"/floor/*
  # A build starts from nothing; removing the last one is not timed.
  [ "$1" = build ] && rm -rf "$work/site"
  local start=${EPOCHREALTIME/[.,]/}
  "$1" >/dev/null
  local end=${EPOCHREALTIME/[.,]/}
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure A B: runs A and B in turn after one warm-up each; prints the median
# time of each (ms) and the median of the ratios A/B.
measure() {
  local i ta tb pairs=()
  [ "$1" = build ] && rm -rf "$work/site"
  "$1" >/dev/null
  "$2" >/dev/null
  for ((i = 0; i < runs; i++)); do
    ta=$(wall_ms "$1")
    tb=$(wall_ms "$2")
    pairs+=("$ta $tb")
  done
  printf '%s\n' "${pairs[@]}" | awk '{print $1}' | median | tr '\n' ' '
  printf '%s\n' "${pairs[@]}" | awk '{print $2}' | median | tr '\n' ' '
  printf '%s\n' "${pairs[@]}" | awk '{printf "%.3f\n", $1 / $2}' | median
}

verdict() { awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l) ? "ok" : "MISSED" }'; }

echo "A library of $count RFC files, $megabytes MB, with the index file, -q -j $jobs, work files in $shm"
read -r t f r < <(measure build floor)
echo "  build:                  $t ms  floor $f ms  ratio $r  (limit 1.5)  $(verdict "$r" 1.5)"
read -r t f r < <(measure linked floor)
echo "  for comparison, the same files as single linked pages (--style linked -q -j $jobs): $t ms  floor $f ms  ratio $r"
rm -f "$work"/in/*.html
rm -rf "$work/site"
build
read -r t2 t1 r2 < <(measure rerun build)
echo "  again, nothing changed: $t2 ms  build $t1 ms  ratio $r2  (limit 0.1)  $(verdict "$r2" 0.1)"
rm -rf "$work/site"
peak=$( { /usr/bin/time -f %M "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; } 2>&1 | tail -1)
echo "  peak memory of a build: $((peak / 1024)) MB  (limit 64)  $(awk -v p="$peak" 'BEGIN { print (p < 65536) ? "ok" : "MISSED" }')"
pages=$(find "$work/site" -name 'rfc*.html' | wc -l)
echo "  pages: $pages, index.html $(du -k "$work/site/index.html" | cut -f1) KB"

modules=$root/build-tools/browser/node_modules
chromium=$(command -v chromium || command -v chromium-browser || true)
if command -v node >/dev/null && [ -n "$chromium" ] && [ -d "$modules/puppeteer-core" ]; then
  echo -n "  the index page's filter in Chromium (limit 50 ms a keystroke): "
  NODE_PATH=$modules TOCSMITH_CHROMIUM=$chromium node bench/library_filter.js "$work/site/index.html"
else
  echo "  the filter is not timed: node, chromium or puppeteer-core missing (./test.sh installs them)"
fi
