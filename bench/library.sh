#!/usr/bin/env bash
# Builds a library of several thousand RFC files (the corpus copied under
# other numbers) with the RFC Editor's index, in one call with -q -j 2, and
# prints the time next to the per-file floor measured in the same run: one
# process that reads each input three times and writes 1.1 times its size,
# one file after another. Then runs the same command again with nothing
# changed, measures the peak memory of a whole build (and of one with the
# errata list), and times the index page's filter in Chromium, by the clock
# and in the page's main-thread time, and its full-text search (with the
# page's heap after it).
# With the RFC Editor's errata list, times the build with it next to the
# build without (the copies take the errata of the numbers they are given).
# The build makes the full-text search index (search/) too: it is timed next
# to a build with --no-search and next to the linked conversion of the same
# files, and the size of its files is given as a share of the inputs'.
# Targets: the build at most 1.5x the floor, the second run at most 0.1x the
# build, peak memory below 64 MB, a keystroke of the filter within 50 ms, the
# build with errata at most 1.05x the build without, the build with search at
# most 1.35x the linked conversion, the search files at most 40 % of the
# inputs, the build with --no-search at most 1.10x the linked conversion.
#
# usage: bench/library.sh [CORPUS_DIR]
#   CORPUS_DIR  a folder of RFC text files (default: $TOCSMITH_CORPUS, else
#               ../shared/corpus/rfc beside the repository)
#   INDEX=FILE  the index file (default: ../shared/index/rfc-index.txt)
#   ERRATA=FILE the errata list (default: ../shared/errata/errata.json); none
#               there: the build with errata is not timed
#   COPIES=N    copies of the corpus (default 66)
#   RUNS=N      timed runs per measurement (default 5); the median is shown
#   JOBS=N      the -j of the timed calls (default 2)
# Work files go to /dev/shm (memory), so that the disk does not decide.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../scripts/setup.sh
source scripts/setup.sh
# shellcheck source=measure.sh
source bench/measure.sh
bench_build_converter perl time

corpus=${1:-${TOCSMITH_CORPUS:-$root/../shared/corpus/rfc}}
index=${INDEX:-$root/../shared/index/rfc-index.txt}
errata=${ERRATA:-$root/../shared/errata/errata.json}
copies=${COPIES:-66}
runs=${RUNS:-5}
jobs=${JOBS:-2}
cli=$root/build-bench/tocsmith-cli
[ -d "$corpus" ] || { echo "no corpus of RFC text files at $corpus" >&2; exit 1; }
[ -f "$index" ] || { echo "no index file at $index" >&2; exit 1; }
work=$(bench_work_dir library)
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

floor() { floor_of "$work/floor" "$work"/in/*.txt; }
linked() { "$cli" --style linked -q -j "$jobs" "$work"/in/*.txt; }
build() { "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; }
rerun() { "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; }
build_nosearch() { "$cli" --library "$work/site" --index "$index" --no-search -q -j "$jobs" "$work/in"; }
build_errata() { "$cli" --library "$work/site" --index "$index" --errata "$errata" -q -j "$jobs" "$work/in"; }

bench_reset() {
  rm -f "$work"/floor/*
  # A build starts from nothing; removing the last one is not timed.
  [ "$1" = build ] || [ "$1" = build_nosearch ] || [ "$1" = build_errata ] && rm -rf "$work/site"
  return 0
}

echo "A library of $count RFC files, $megabytes MB, with the index file, -q -j $jobs, work files in $(dirname "$work")"
read -r t f r < <(measure build floor)
echo "  build:                  $t ms  floor $f ms  ratio $r  (limit 1.5)  $(verdict "$r" 1.5)"
read -r t f r < <(measure linked floor)
echo "  for comparison, the same files as single linked pages (--style linked -q -j $jobs): $t ms  floor $f ms  ratio $r"
rm -f "$work"/in/*.html
read -r t l r < <(measure build linked)
echo "  build with search next to the linked conversion: $t ms  linked $l ms  ratio $r  (limit 1.35)  $(verdict "$r" 1.35)"
rm -f "$work"/in/*.html
read -r t n r < <(measure build build_nosearch)
echo "  build with search next to --no-search: $t ms  without $n ms  ratio $r"
rm -f "$work"/in/*.html
read -r t l r < <(measure build_nosearch linked)
echo "  the library's own work, --no-search next to the linked conversion: $t ms  linked $l ms  ratio $r  (limit 1.10)  $(verdict "$r" 1.10)"
rm -rf "$work/site"
build
input_bytes=$(find "$work/in" -name '*.txt' -printf '%s\n' | awk '{ s += $1 } END { print s }')
kind_bytes() { find "$work/site/search" -name "$1-*.js" -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
kind_files() { find "$work/site/search" -name "$1-*.js" | wc -l; }
bytes_w=$(kind_bytes w) bytes_p=$(kind_bytes p) bytes_t=$(kind_bytes t)
files_w=$(kind_files w) files_p=$(kind_files p) files_t=$(kind_files t)
manifest_bytes=$(stat -c %s "$work/site/search/manifest.js")
search_bytes=$((bytes_w + bytes_p + bytes_t + manifest_bytes))
share() { awk -v a="$1" -v b="$input_bytes" 'BEGIN { printf "%.1f", 100 * a / b }'; }
echo "  search files: $((search_bytes / 1048576)) MB, $(share "$search_bytes") % of the inputs' $((input_bytes / 1048576)) MB  (limit 40 %)  $(awk -v p="$(share "$search_bytes")" 'BEGIN { print (p <= 40) ? "ok" : "MISSED" }')"
echo "    word shards $files_w, $(share "$bytes_w") %; posting shards $files_p, $(share "$bytes_p") %; texts $files_t, $(share "$bytes_t") %; manifest $((manifest_bytes / 1024)) KB"
echo "    largest word shard $(find "$work/site/search" -name 'w-*.js' -printf '%s\n' | sort -n | tail -1) bytes, largest posting shard $(find "$work/site/search" -name 'p-*.js' -printf '%s\n' | sort -n | tail -1) bytes; store $(($(stat -c %s "$work/site/.tocsmith-search") / 1048576)) MB"
if [ -f "$errata" ]; then
  read -r te tb re < <(measure build_errata build)
  echo "  build with errata:      $te ms  without $tb ms  ratio $re  (limit 1.05)  $(verdict "$re" 1.05)"
else
  echo "  the build with errata is not timed: no errata list at $errata"
fi
rm -rf "$work/site"
build
read -r t2 t1 r2 < <(measure rerun build)
echo "  again, nothing changed: $t2 ms  build $t1 ms  ratio $r2  (limit 0.1)  $(verdict "$r2" 0.1)"
with_errata=
if [ -f "$errata" ]; then
  rm -rf "$work/site"
  peak=$( { /usr/bin/time -f %M "$cli" --library "$work/site" --index "$index" --errata "$errata" -q -j "$jobs" \
    "$work/in"; } 2>&1 | tail -1)
  with_errata=", with errata $((peak / 1024)) MB"
fi
rm -rf "$work/site"
peak=$( { /usr/bin/time -f %M "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; } 2>&1 | tail -1)
echo "  peak memory of a build: $((peak / 1024)) MB  (limit 64)  $(awk -v p="$peak" 'BEGIN { print (p < 65536) ? "ok" : "MISSED" }')$with_errata"
rm -rf "$work/site"
peak=$( { /usr/bin/time -f %M "$cli" --library "$work/site" --index "$index" --no-search -q -j "$jobs" "$work/in"; } 2>&1 | tail -1)
echo "  peak memory of a build with --no-search: $((peak / 1024)) MB"
rm -rf "$work/site"
build
pages=$(find "$work/site" -name 'rfc*.html' | wc -l)
echo "  pages: $pages, index.html $(du -k "$work/site/index.html" | cut -f1) KB"

modules=$root/build-tools/browser/node_modules
chromium=$(command -v chromium || command -v chromium-browser || true)
if command -v node >/dev/null && [ -n "$chromium" ] && [ -d "$modules/puppeteer-core" ]; then
  echo -n "  the index page's filter in Chromium (limit 50 ms a keystroke): "
  NODE_PATH=$modules TOCSMITH_CHROMIUM=$chromium node bench/library_filter.js "$work/site/index.html"
  echo -n "  the index page's search in Chromium: "
  NODE_PATH=$modules TOCSMITH_CHROMIUM=$chromium node bench/library_search.js "$work/site/index.html"
else
  echo "  the filter and the search are not timed: node, chromium or puppeteer-core missing (./test.sh installs them)"
fi
