#!/usr/bin/env bash
# Builds Tocsmith with its tests and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}" "${TOCSMITH_TEST_PACKAGES[@]}"
tocsmith_install_validator
tocsmith_install_browser
tocsmith_install_linters
tocsmith_build build -DTOCSMITH_BUILD_UI=ON -DTOCSMITH_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The engine once more with the byte-by-byte scanners in place of SSE2, and
# its tests: only what those need is built, so that it stays cheap.
cmake -S . -B build-scalar -DTOCSMITH_BUILD_UI=OFF -DTOCSMITH_BUILD_TESTS=ON -DTOCSMITH_SIMD=OFF >&2
cmake --build build-scalar -j "$(nproc)" --target engine_tests library_tests fuzz_replay >&2
ctest --test-dir build-scalar -L engine --output-on-failure -j "$(nproc)"

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
tocsmith_build build-sanitize -DTOCSMITH_BUILD_UI=ON -DTOCSMITH_BUILD_TESTS=ON -DTOCSMITH_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
