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
# shellcheck source=measure.sh
source bench/measure.sh
bench_build_converter perl

corpus=${1:-${TOCSMITH_CORPUS:-$root/../shared/corpus/rfc}}
copies=${COPIES:-6}
runs=${RUNS:-5}
jobs=${JOBS:-2}
cli=$root/build-bench/tocsmith-cli
[ -d "$corpus" ] || { echo "no corpus of RFC text files at $corpus" >&2; exit 1; }
work=$(bench_work_dir folder)
trap 'rm -rf "$work"' EXIT

for ((copy = 1; copy <= copies; copy++)); do
  for file in "$corpus"/*.txt; do cp "$file" "$work/$copy-$(basename "$file")"; done
done
count=$(find "$work" -name '*.txt' | wc -l)
megabytes=$(du -sm "$work" | cut -f1)

floor() { floor_of "$work" "$work"/*.txt; }
toc() { "$cli" -q -j "$jobs" "$work"/*.txt; }
topics() { "$cli" -q -j "$jobs" --find-topics "$work"/*.txt; }
toc_one() { "$cli" -q -j 1 "$work"/*.txt; }
topics_one() { "$cli" -q -j 1 --find-topics "$work"/*.txt; }

# Every timed call writes new files and starts with no dirty pages, so that
# it does not pay for the call before.
bench_reset() {
  rm -f "$work"/*.html "$work"/*.floor "$work"/batch/*.html "$work"/batch/*.floor
  sync
}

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
  batch_floor() { floor_of "$work/batch" "$work"/batch/*.txt; }
  read -r t f r < <(measure batch batch_floor)
  echo "The batch: $batch_count RFC files of $BATCH, $batch_megabytes MB, in one call"
  echo "  TOC-guided, empty box, -q -j $jobs:  $t ms  floor $f ms  ratio $r  limit 1.5x  $(verdict "$r" 1.5)"
fi
