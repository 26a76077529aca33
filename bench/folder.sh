#!/usr/bin/env bash
# Converts a folder of several hundred RFC files in one call with -q -j 2, in
# both classic modes, and prints the time next to the per-file floor measured
# in the same run: one process that reads each input three times and writes
# 1.1 times its size in 1 MiB blocks, one file after another. Limits: 1.5x
# the floor TOC-guided, 2.5x topic-finding.
#
# usage: bench/folder.sh [CORPUS_DIR]
#   CORPUS_DIR  a folder of RFC text files (default: $TOCSMITH_CORPUS, else
#               ../shared/corpus/rfc beside the repository), copied COPIES
#               times (default 6) into a temporary folder
#   RUNS=N      timed runs per measurement (default 5); the median is shown
#   JOBS=N      the -j of the timed calls (default 2)
#   BATCH=DIR   a folder of many RFC files (such as every RFC there is): also
#               converted as it is, TOC-guided, in one call next to its floor
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../scripts/setup.sh
source scripts/setup.sh
tocsmith_install_missing cmake make g++ pkg-config libpcre2-dev libicu-dev libbenchmark-dev perl
# The same release build as bench/run.sh; only the converter is needed here.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOCSMITH_BUILD_UI=OFF -DTOCSMITH_BUILD_TESTS=OFF \
  -DTOCSMITH_BUILD_BENCH=ON >&2
cmake --build build-bench -j "$(nproc)" --target tocsmith-cli >&2

corpus=${1:-${TOCSMITH_CORPUS:-$root/../shared/corpus/rfc}}
copies=${COPIES:-6}
runs=${RUNS:-5}
jobs=${JOBS:-2}
cli=$root/build-bench/tocsmith-cli
[ -d "$corpus" ] || { echo "no corpus of RFC text files at $corpus" >&2; exit 1; }
# The work files live on a RAM file system when there is one: a disk file
# system that frees and discards a deleted file's blocks slows whatever runs
# right after a deletion, on either side of a ratio.
work_parent=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && work_parent=/dev/shm
work=$(mktemp -d "$work_parent/tocsmith-folder-XXXXXX")
trap 'rm -rf "$work"' EXIT

for ((copy = 1; copy <= copies; copy++)); do
  for file in "$corpus"/*.txt; do cp "$file" "$work/$copy-$(basename "$file")"; done
done
count=$(find "$work" -name '*.txt' | wc -l)
megabytes=$(du -sm "$work" | cut -f1)

# floor_of FILE...: each input read three times and 1.1x its size written in
# 1 MiB blocks, one file after another, in one process.
floor_of() {
  perl -e '
    my $size = 1 << 20;
    my $block = "x" x $size;
    for my $file (@ARGV) {
      for (1 .. 3) {
        open(my $in, "<:raw", $file) or die "$file: $!";
        my $buffer;
        while (sysread($in, $buffer, $size)) {}
        close $in;
      }
      open(my $out, ">:raw", "$file.floor") or die "$file.floor: $!";
      for (my $left = int(1.1 * -s $file); $left > 0; $left -= $size) {
        syswrite($out, $block, $left < $size ? $left : $size) or die "$file.floor: $!";
      }
      close $out or die "$file.floor: $!";
    }' "$@"
}
floor() { floor_of "$work"/*.txt; }
toc() { "$cli" -q -j "$jobs" "$work"/*.txt; }
topics() { "$cli" -q -j "$jobs" --find-topics "$work"/*.txt; }
toc_one() { "$cli" -q -j 1 "$work"/*.txt; }
topics_one() { "$cli" -q -j 1 --find-topics "$work"/*.txt; }

# Wall time of one call of the function $1, in milliseconds (bash's own
# clock, so no process is started to read it). Every call writes new files
# (emptying old ones would measure the file system freeing their blocks) and
# starts with no dirty pages, so that it does not pay for the call before.
wall_ms() {
  rm -f "$work"/*.html "$work"/*.floor "$work"/batch/*.html "$work"/batch/*.floor
  sync
  local start=${EPOCHREALTIME/[.,]/}
  "$1" >/dev/null
  local end=${EPOCHREALTIME/[.,]/}
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure A B: runs A and B in turn, A B A B ..., after one warm-up each, and
# prints the median time of each (ms) and the median of the ratios A/B.
measure() {
  local i ta tb pairs=()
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

echo "A folder of $count RFC files, $megabytes MB, in one call (limits: TOC-guided 1.5x, topic-finding 2.5x the per-file floor)"
echo "floor: one process reads each file three times and writes 1.1x its size, one file after another"
read -r t f r < <(measure toc floor)
echo "  TOC-guided, empty box, -q -j $jobs:  $t ms  floor $f ms  ratio $r  limit 1.5x  $(verdict "$r" 1.5)"
read -r t f r < <(measure topics floor)
echo "  topic-finding, -q -j $jobs:          $t ms  floor $f ms  ratio $r  limit 2.5x  $(verdict "$r" 2.5)"
echo "For comparison, one at a time:"
read -r t f r < <(measure toc_one floor)
echo "  TOC-guided, empty box, -q -j 1:  $t ms  floor $f ms  ratio $r"
read -r t f r < <(measure topics_one floor)
echo "  topic-finding, -q -j 1:          $t ms  floor $f ms  ratio $r"

# The batch: a folder of many RFCs as they are, where users feel the speed.
if [ -n "${BATCH:-}" ]; then
  mkdir "$work/batch"
  find "$BATCH" -maxdepth 1 -name '*.txt' -type f -exec cp -t "$work/batch" {} +
  batch_count=$(find "$work/batch" -name '*.txt' | wc -l)
  batch_megabytes=$(du -sm "$work/batch" | cut -f1)
  batch() { "$cli" -q -j "$jobs" "$work"/batch/*.txt; }
  batch_floor() { floor_of "$work"/batch/*.txt; }
  read -r t f r < <(measure batch batch_floor)
  echo "The batch: $batch_count RFC files of $BATCH, $batch_megabytes MB, in one call"
  echo "  TOC-guided, empty box, -q -j $jobs:  $t ms  floor $f ms  ratio $r  limit 1.5x  $(verdict "$r" 1.5)"
fi
