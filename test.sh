#!/usr/bin/env bash
# Builds Tocsmith with its tests and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}"
tocsmith_build build -DTOCSMITH_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"
