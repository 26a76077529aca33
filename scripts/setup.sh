#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what the build needs (Debian 12) and
# builds the project in build/. Everything it prints goes to standard error.
set -euo pipefail

# fonts-dejavu-extra: the narrow face the windows fall back to where Tahoma is missing.
TOCSMITH_PACKAGES=(cmake make g++ pkg-config libpcre2-dev libicu-dev libgtest-dev qt6-base-dev fonts-dejavu-extra)
# What the tests add: they lint the manual pages and validate the metainfo and the desktop entry.
TOCSMITH_TEST_PACKAGES=(mandoc appstream desktop-file-utils)

tocsmith_install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# tocsmith_build DIR [cmake options...]
tocsmith_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >&2
  cmake --build "$dir" -j "$(nproc)" >&2
}
