#!/usr/bin/env bash
# Fuzzes the conversion engine with libFuzzer for a given time.
#   fuzz/run.sh [SECONDS] [extra libFuzzer options...]
# New inputs go to build-fuzz/corpus; an input that breaks a property is
# written to build-fuzz/ and belongs, once the fault is mended, in
# fuzz/regressions/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}" clang libclang-rt-14-dev
seconds=${1:-600}
shift || true
tocsmith_build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOCSMITH_FUZZ=ON -DTOCSMITH_BUILD_TESTS=OFF -DTOCSMITH_BUILD_UI=OFF
mkdir -p build-fuzz/corpus
exec build-fuzz/tocsmith_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -artifact_prefix=build-fuzz/ "$@" build-fuzz/corpus fuzz/seeds
