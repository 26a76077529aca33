#!/usr/bin/env bash
# Builds tocsmith-cli and the benchmarks in release mode (build-bench/), makes
# the inputs, and prints each speed and memory target as a ratio next to its
# floor, both measured in this run, side by side.
#
# usage: bench/run.sh [CORPUS_DIR]
#   CORPUS_DIR  a folder of RFC text files (default: $TOCSMITH_CORPUS, else
#               ../shared/corpus/rfc beside the repository); without it the
#               targets that need real RFCs are skipped.
#   RUNS=N      timed runs per measurement (default 7); the median is shown.
#   BASELINE=F  another build of tocsmith-cli: the real-text rows are measured
#               for it too, in the same run, to show a change's effect.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../scripts/setup.sh
source scripts/setup.sh
tocsmith_install_missing "${TOCSMITH_ENGINE_PACKAGES[@]}" libbenchmark-dev time
tocsmith_build build-bench -DCMAKE_BUILD_TYPE=Release -DTOCSMITH_BUILD_UI=OFF -DTOCSMITH_BUILD_TESTS=OFF \
  -DTOCSMITH_BUILD_BENCH=ON

corpus=${1:-${TOCSMITH_CORPUS:-$root/../shared/corpus/rfc}}
runs=${RUNS:-7}
cli=$root/build-bench/tocsmith-cli
# The work files live on a RAM file system when there is one: a disk file
# system that frees and discards a deleted file's blocks slows whatever runs
# right after a deletion by tens of milliseconds, on either side of a ratio.
work_parent=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && work_parent=/dev/shm
work=$(mktemp -d "$work_parent/tocsmith-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Making the inputs in $work"
build-bench/bench/make-rfc-text 25M "$work/in25.txt" "$work/toc25.txt"
build-bench/bench/make-rfc-text 50M "$work/in50.txt" "$work/toc50.txt"

# Wall time of one call of the function named $1, in nanoseconds; the clock
# is bash's own, so no process is started to read it.
wall_ns() {
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1
  end=${EPOCHREALTIME/[.,]/}
  echo $(((end - start) * 1000))
}

# pair A B: runs the functions A and B in turn, A B A B ..., and prints the
# median of A's times, of B's times (ms) and of the pairwise ratios A/B.
pair() {
  local a b i ta tb
  a=$(mktemp) b=$(mktemp)
  "$1" >/dev/null 2>&1 || true  # warm-up: the files in the page cache
  "$2" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    ta=$(wall_ns "$1")
    tb=$(wall_ns "$2")
    echo "$ta $tb" >>"$a"
    forget_outputs
  done
  awk '{print $1}' "$a" | sort -n >"$b.a"
  awk '{print $2}' "$a" | sort -n >"$b.b"
  awk '{printf "%.6f\n", $1 / $2}' "$a" | sort -n >"$b.r"
  local mid=$(((runs + 1) / 2))
  printf "%.1f %.1f %.2f\n" "$(sed -n "${mid}p" "$b.a" | awk '{print $1 / 1e6}')" \
    "$(sed -n "${mid}p" "$b.b" | awk '{print $1 / 1e6}')" "$(sed -n "${mid}p" "$b.r")"
  rm -f "$a" "$b" "$b.a" "$b.b" "$b.r"
}

# `fresh NAME` sets fresh_path to a path no file has yet: writing over an old
# file would also time the file system freeing its blocks. The outputs are
# removed between measurements. It sets a variable rather than printing the
# path: a command substitution starts a subshell, which inside a timed call
# costs about a millisecond.
fresh() { fresh_path="$work/new-${EPOCHREALTIME/[.,]/}-$1"; }
forget_outputs() { rm -f "$work"/new-*; }

# Peak resident memory of a command, in KiB.
peak_kib() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  cat "$work/peak"
}

verdict() {  # verdict RATIO LIMIT
  awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l) ? "ok" : "MISSED" }'
}

toc50() { fresh out; "$cli" -o "$fresh_path" "$work/in50.txt"; }
topics50() { fresh out; "$cli" --find-topics -o "$fresh_path" "$work/in50.txt"; }
toc50_size=$("$cli" -o "$work/size.html" "$work/in50.txt" 2>/dev/null; stat -c %s "$work/size.html")
topics50_size=$("$cli" --find-topics -o "$work/size.html" "$work/in50.txt" 2>/dev/null; stat -c %s "$work/size.html")
# floor INPUT SIZE: reads the input three times and writes a new file of SIZE
# bytes, 1 MiB a call (head -c would take 8 KiB a call and double the floor).
floor() {
  cat "$1" "$1" "$1" >/dev/null
  fresh floor
  dd if=/dev/zero of="$fresh_path" bs=1M count="$2" iflag=count_bytes status=none
}
floor_toc50() { floor "$work/in50.txt" "$toc50_size"; }
floor_topics50() { floor "$work/in50.txt" "$topics50_size"; }

echo
echo "1. Steady state, $(($(stat -c %s "$work/in50.txt") >> 20)) MB of generated RFC text (limit: 4x the floor)"
echo "   floor: reading the input three times plus writing a file of the output's size"
read -r t f r < <(pair toc50 floor_toc50)
echo "   TOC-guided, empty box:  $t ms  floor $f ms  ratio $r  $(verdict "$r" 4)"
read -r t f r < <(pair topics50 floor_topics50)
echo "   topic-finding:          $t ms  floor $f ms  ratio $r  $(verdict "$r" 4)"

toc25_list() { fresh out; "$cli" --toc "$work/toc25.txt" -o "$fresh_path" "$work/in25.txt"; }
toc50_list() { fresh out; "$cli" --toc "$work/toc50.txt" -o "$fresh_path" "$work/in50.txt"; }
topics25() { fresh out; "$cli" --find-topics -o "$fresh_path" "$work/in25.txt"; }
echo
echo "2. No quadratic corner: time on 50 MB over time on 25 MB, headings doubled too (limit: 2.30)"
read -r t f r < <(pair toc50_list toc25_list)
echo "   TOC-guided, $(wc -l <"$work/toc50.txt") vs $(wc -l <"$work/toc25.txt") TOC entries:  $t ms / $f ms  ratio $r  $(verdict "$r" 2.3)"
read -r t f r < <(pair topics50 topics25)
echo "   topic-finding:                              $t ms / $f ms  ratio $r  $(verdict "$r" 2.3)"

echo
echo "3. Peak memory (limit: TOC-guided with an empty box under 32 MB, the same on both sizes)"
fresh out
p25=$(peak_kib "$cli" -o "$fresh_path" "$work/in25.txt")
fresh out
p50=$(peak_kib "$cli" -o "$fresh_path" "$work/in50.txt")
echo "   TOC-guided, empty box:  25 MB: $((p25 / 1024)) MB   50 MB: $((p50 / 1024)) MB  $(verdict "$p50" 32767)"
fresh out
p25=$(peak_kib "$cli" --find-topics -o "$fresh_path" "$work/in25.txt")
fresh out
p50=$(peak_kib "$cli" --find-topics -o "$fresh_path" "$work/in50.txt")
echo "   topic-finding:          25 MB: $((p25 / 1024)) MB   50 MB: $((p50 / 1024)) MB  (grows with the topics found)"
forget_outputs

if [ ! -d "$corpus" ]; then
  echo
  echo "4., 5. skipped: no corpus of RFC text files at $corpus (give a folder as the argument or in TOCSMITH_CORPUS)"
  exit 0
fi

largest=$(ls -S "$corpus"/*.txt | head -n 1)
one_rfc() { fresh one; "$cli" -o "$fresh_path" "$largest"; }
bin_true() { /bin/true; }
echo
echo "4. One RFC, start to finish: $(basename "$largest"), $(($(stat -c %s "$largest") >> 10)) KB (limit: 7x /bin/true)"
read -r t f r < <(pair one_rfc bin_true)
echo "   tocsmith-cli:  $t ms  /bin/true $f ms  ratio $r  $(verdict "$r" 7)"

# The command line writes each output beside its input: convert copies.
mkdir -p "$work/batch"
cp "$corpus"/*.txt "$work/batch/"
count=$(ls "$work/batch"/*.txt | wc -l)
batch() { "$cli" "$work"/batch/*.txt; }
startup() { "$cli" --version; }
echo
echo "5. Batch: $count files in one call (limit: the sum of their steady-state times plus one start-up)"
TMPDIR=$work TOCSMITH_CORPUS="$work/batch" build-bench/bench/conversion_bench --benchmark_filter='^Corpus/toc/' \
  --benchmark_min_time=0.05 --benchmark_format=csv 2>/dev/null >"$work/steady.csv"
steady=$(awk -F, '/^"Corpus\/toc\// { sum += $3 } END { printf "%.1f", sum / 1000 }' "$work/steady.csv")
read -r t s _ < <(pair batch startup)
floor=$(awk -v a="$steady" -v b="$s" 'BEGIN { printf "%.1f", a + b }')
r=$(awk -v t="$t" -v f="$floor" 'BEGIN { printf "%.2f", t / f }')
echo "   one call: $t ms  steady state $steady ms + start-up $s ms = $floor ms  ratio $r  $(verdict "$r" 1)"

# The real-text case: the whole corpus concatenated six times (about 48 MB)
# and three times, converted by $converter with the row's extra arguments.
for ((i = 0; i < 6; i++)); do cat "$corpus"/*.txt; done >"$work/real6.txt"
for ((i = 0; i < 3; i++)); do cat "$corpus"/*.txt; done >"$work/real3.txt"
# Otherwise the first rows measured would also pay for writing these 70 MB
# back to the disk, and a converter measured first would look slower.
sync
converter=$cli
converter_args=()
real() { fresh out; "$converter" "${converter_args[@]}" -o "$fresh_path" "$1"; }
real6() { real "$work/real6.txt"; }
real3() { real "$work/real3.txt"; }
real6_size=0
floor_real6() { floor "$work/real6.txt" "$real6_size"; }
converters=("$cli")
[ -n "${BASELINE:-}" ] && converters+=("$(realpath "$BASELINE")")

# real_row LABEL LIMIT [ARGS...]: the conversion with ARGS next to its floor
# and its limit, for each converter.
real_row() {
  local label=$1 limit=$2 t f r out
  converter_args=("${@:3}")
  for converter in "${converters[@]}"; do
    "$converter" "${converter_args[@]}" -o "$work/size.html" "$work/real6.txt" 2>/dev/null || true
    real6_size=$(stat -c %s "$work/size.html")
    read -r t f r < <(pair real6 floor_real6)
    printf "   %-32s %7s ms  floor %6s ms  ratio %5s  limit %sx  %s%s\n" "$label:" "$t" "$f" "$r" "$limit" \
      "$(verdict "$r" "$limit")" \
      "$([ "$converter" != "$cli" ] && echo "  (baseline)")"
  done
}

echo
echo "6. Real RFC text: the corpus six times over, $(($(stat -c %s "$work/real6.txt") >> 20)) MB, next to its floor"
# Topic-finding looks for the first entry in list order that a line holds,
# among two thousand distinct headings with common words among them: its
# limit is a guard against a slip, not a target.
real_row "classic, TOC-guided, empty box" 2
real_row "classic, topic-finding" 6 --find-topics
if "$cli" --help 2>&1 | grep -q -- '--style'; then
  real_row "linked style" 4 --style linked
fi

echo
echo "7. Real RFC text, topic-finding: six copies over three copies (limit: 2.2)"
converter_args=(--find-topics)
for converter in "${converters[@]}"; do
  read -r t f r < <(pair real6 real3)
  echo "   $t ms / $f ms  ratio $r  $(verdict "$r" 2.2)$([ "$converter" != "$cli" ] && echo "  (baseline)")"
done

echo
echo "8. Real RFC text, peak memory of TOC-guided with an empty box (limit: under 16 MB)"
for converter in "${converters[@]}"; do
  fresh out
  p=$(peak_kib "$converter" -o "$fresh_path" "$work/real6.txt")
  echo "   $((p / 1024)) MB  $(verdict "$p" 16383)$([ "$converter" != "$cli" ] && echo "  (baseline)")"
  forget_outputs
done

echo
echo "9. $(basename "$largest"), topic-finding, whole process (limit: 5 ms)"
for converter in "${converters[@]}"; do
  one_topics() { fresh one; "$converter" --find-topics -o "$fresh_path" "$largest"; }
  read -r t f r < <(pair one_topics bin_true)
  echo "   $t ms  /bin/true $f ms  $(verdict "$t" 5)$([ "$converter" != "$cli" ] && echo "  (baseline)")"
done

if "$cli" --help 2>&1 | grep -q -- '--style'; then
  echo
  echo "10. Real RFC text, the linked style next to the classic style with an empty box (limit: 1.5x; peak memory)"
  linked6() { fresh out; "$cli" --style linked -o "$fresh_path" "$work/real6.txt"; }
  classic6() { fresh out; "$cli" -o "$fresh_path" "$work/real6.txt"; }
  read -r t f r < <(pair linked6 classic6)
  echo "   linked $t ms  classic $f ms  ratio $r  $(verdict "$r" 1.5)"
  fresh out
  p=$(peak_kib "$cli" --style linked -o "$fresh_path" "$work/real6.txt")
  echo "   linked peak memory: $((p / 1024)) MB (grows with headings and references, not with the text)"
  forget_outputs
fi
