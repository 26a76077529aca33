#!/usr/bin/env bash
# The library's search over several thousand RFC files (the corpus copied
# under other numbers, as bench/library.sh does), built with search in one
# call with -q -j 2. Prints the size of the search files as a share of the
# inputs' size, the time of the build next to that of the same files
# converted as single linked pages in one call, and, in Chromium and in
# Firefox, the index page's search opened from disk (bench/search.js): from
# the last keystroke to settled results, cold (a page just opened, each query
# in a browser context of its own) and warm (the next query on the same
# page), and the page's memory after 20 queries.
# Beside the build, the compression of the index's texts by itself (the
# texts of search/ decompressed, then compressed again as the build does,
# with the same -j), next to the same linked conversion: a build can be no
# faster than that on top of the conversion.
# Targets: search files at most 40 % of the inputs, the build at most 1.35x
# the linked conversion, cold median 100 ms and p95 300 ms, warm p95 50 ms,
# JS heap below 100 MB.
#
# usage: bench/search.sh [CORPUS_DIR]
#   CORPUS_DIR  a folder of RFC text files (default: $TOCSMITH_CORPUS, else
#               ../shared/corpus/rfc beside the repository)
#   INDEX=FILE  the index file (default: ../shared/index/rfc-index.txt)
#   COPIES=N    copies of the corpus (default 110: about 8,000 files)
#   RUNS=N      timed runs per measurement (default 3); the median is shown
#   JOBS=N      the -j of the timed calls (default 2)
# Work files go to /dev/shm (memory), so that the disk does not decide.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../scripts/setup.sh
source scripts/setup.sh
# shellcheck source=measure.sh
source bench/measure.sh
bench_build_converter perl
cmake --build build-bench -j "$(nproc)" --target gzip-texts >&2

corpus=${1:-${TOCSMITH_CORPUS:-$root/../shared/corpus/rfc}}
index=${INDEX:-$root/../shared/index/rfc-index.txt}
copies=${COPIES:-110}
runs=${RUNS:-3}
jobs=${JOBS:-2}
cli=$root/build-bench/tocsmith-cli
[ -d "$corpus" ] || { echo "no corpus of RFC text files at $corpus" >&2; exit 1; }
[ -f "$index" ] || { echo "no index file at $index" >&2; exit 1; }
work=$(bench_work_dir search)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"

# Each copy gets its new number in its header (or, where it has none, on a
# line of its own at the end), so that no two texts are the same: the search
# keeps one text file per distinct text, and a real library has no copies.
perl -e '
  my ($copies, $out, @files) = @ARGV;
  my $number = 4701;
  for my $copy (1 .. $copies) {
    for my $file (@files) {
      open(my $in, "<:raw", $file) or die "$file: $!";
      my $text = do { local $/; <$in> };
      close $in;
      $text .= "\n$number\n" unless $text =~ s/(Request for Comments:\s*|RFC:?\s+)\d+/$1$number/;
      open(my $o, ">:raw", "$out/rfc$number.txt") or die "rfc$number.txt: $!";
      print $o $text;
      close $o or die "rfc$number.txt: $!";
      $number++;
    }
  }' "$copies" "$work/in" "$corpus"/*.txt
count=$(find "$work/in" -name '*.txt' | wc -l)
input_bytes=$(find "$work/in" -name '*.txt' -printf '%s\n' | awk '{ s += $1 } END { print s }')

build() { "$cli" --library "$work/site" --index "$index" -q -j "$jobs" "$work/in"; }
linked() { "$cli" --style linked -q -j "$jobs" "$work"/in/*.txt; }
build_without() { "$cli" --library "$work/site" --index "$index" --no-search -q -j "$jobs" "$work/in"; }

bench_reset() {
  # Each call starts from nothing; removing what the last one wrote is not
  # timed. The library stays for the browsers once it is built for them.
  [ "${1:-}" = gzip_texts ] || [ "${1:-}" = linked ] || rm -rf "$work/site"
  find "$work/in" -name '*.html' -delete
}

echo "A library of $count RFC files, $((input_bytes / 1048576)) MB, with the index file and search, -q -j $jobs, work files in $(dirname "$work")"
read -r t l r < <(measure build linked)
echo "  build with search:      $t ms  the same files as linked pages $l ms  ratio $r  (limit 1.35)  $(verdict "$r" 1.35)"
echo "  for comparison, the build without search (--no-search), once: $(wall_ms build_without) ms"

bench_reset build
build
search_bytes=$(find "$work/site/search" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
search_files=$(find "$work/site/search" -type f | wc -l)
share=$(awk -v s="$search_bytes" -v i="$input_bytes" 'BEGIN { printf "%.1f", 100 * s / i }')
echo "  search files: $search_files, $((search_bytes / 1048576)) MB, $share % of the inputs  (limit 40 %)  $(awk -v s="$share" 'BEGIN { print (s <= 40) ? "ok" : "MISSED" }')"
for kind in manifest w p t; do
  case $kind in
    manifest) pattern='manifest.js' ;;
    *) pattern="$kind-*.js" ;;
  esac
  find "$work/site/search" -type f -name "$pattern" -printf '%s\n' |
    awk -v k="$kind" 'BEGIN { n = 0; s = 0; m = 0 } { n++; s += $1; if ($1 > m) m = $1 }
      END { if (n) printf "    %-8s %5d files, %7.1f MB, the largest %6.1f KB\n", k, n, s / 1048576, m / 1024 }'
done

# The texts of search/t-*.js as the build compressed them (each a byte
# string: only " \\ LF CR escaped), written out for gzip-texts.
mkdir "$work/texts"
perl -e '
  use IO::Uncompress::Gunzip qw(gunzip $GunzipError);
  my $out = shift;
  for my $file (@ARGV) {
    open(my $in, "<:raw", $file) or die "$file: $!";
    my $js = do { local $/; <$in> };
    close $in;
    $js =~ /^tocsmithSearch\("(t-[0-9a-f]+)", "(.*)"\);\s*\z/s or die "$file: not a text file\n";
    my ($name, $bytes) = ($1, $2);
    $bytes =~ s/\\(.)/$1 eq "n" ? "\n" : $1 eq "r" ? "\r" : $1/ges;
    gunzip(\$bytes => "$out/$name.txt") or die "$file: $GunzipError\n";
  }' "$work/texts" "$work"/site/search/t-*.js
gzip_texts() { "$root/build-bench/bench/gzip-texts" "$jobs" "$work"/texts/*.txt; }
read -r t l r < <(measure gzip_texts linked)
echo "  the texts' compression alone: $t ms  the linked conversion $l ms  ratio $r  (what it adds to a build; search may add 0.35 in all)"
rm -rf "$work/texts"

modules=$root/build-tools/browser/node_modules
chromium=$(command -v chromium || command -v chromium-browser || true)
firefox=$(command -v firefox-esr || command -v firefox || true)
if ! command -v node >/dev/null || [ ! -d "$modules/puppeteer-core" ]; then
  echo "  the page is not timed: node or puppeteer-core missing (./test.sh installs them)"
  exit 0
fi
if [ -n "$chromium" ]; then
  NODE_PATH=$modules TOCSMITH_CHROMIUM=$chromium node bench/search.js "$work/site/index.html"
else
  echo "  not timed in Chromium: chromium missing (./test.sh installs it)"
fi
if [ -n "$firefox" ]; then
  NODE_PATH=$modules TOCSMITH_BROWSER=firefox TOCSMITH_FIREFOX=$firefox node bench/search.js "$work/site/index.html"
else
  echo "  not timed in Firefox: firefox-esr missing (./test.sh installs it)"
fi
