#!/usr/bin/env bash
# Builds Tocsmith and starts it. With arguments it runs the command-line
# converter: ./run.sh [OPTION]... INPUT... (see ./run.sh --help)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}"
tocsmith_build build -DTOCSMITH_BUILD_UI=ON -DTOCSMITH_BUILD_TESTS=OFF
if [ $# -gt 0 ]; then
  exec build/tocsmith-cli "$@"
fi
exec build/tocsmith
