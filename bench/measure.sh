# Shared by bench/folder.sh, bench/library.sh and bench/search.sh (sourced,
# after scripts/setup.sh): the converter's build, the work folder, the
# per-file floor and the paired timing. A script defines bench_reset,
# which runs untimed before every timed call with the call's name.

# bench_build_converter [PACKAGE...]: installs what the engine needs and the
# packages named, and builds tocsmith-cli for the benchmarks in build-bench
# (the release build of bench/run.sh).
bench_build_converter() {
  tocsmith_install_missing "${TOCSMITH_ENGINE_PACKAGES[@]}" libbenchmark-dev "$@"
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOCSMITH_BUILD_UI=OFF -DTOCSMITH_BUILD_TESTS=OFF \
    -DTOCSMITH_BUILD_BENCH=ON >&2
  cmake --build build-bench -j "$(nproc)" --target tocsmith-cli >&2
}

# bench_work_dir NAME: a new work folder, on a RAM file system when there is
# one: a disk file system that frees and discards a deleted file's blocks
# slows whatever runs right after a deletion, on either side of a ratio.
bench_work_dir() {
  local parent=${TMPDIR:-/tmp}
  [ -d /dev/shm ] && [ -w /dev/shm ] && parent=/dev/shm
  mktemp -d "$parent/tocsmith-$1-XXXXXX"
}

# floor_of OUT_DIR FILE...: each input read three times and 1.1x its size
# written in 1 MiB blocks to OUT_DIR/NAME.floor, one file after another, in
# one process.
floor_of() {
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
    }' "$@"
}

# Wall time of one call of the function $1, in milliseconds (bash's own
# clock, so no process is started to read it). bench_reset clears what the
# last call wrote (emptying old files would measure the file system freeing
# their blocks).
wall_ms() {
  bench_reset "$1"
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
  bench_reset "$1"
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

# verdict RATIO LIMIT
verdict() { awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l) ? "ok" : "MISSED" }'; }
