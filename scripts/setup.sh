#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what the build needs (Debian 12) and
# builds the project in build/. Everything it prints goes to standard error.
set -euo pipefail

# fonts-dejavu-extra: the narrow face the windows fall back to where Tahoma is missing.
TOCSMITH_PACKAGES=(cmake make g++ pkg-config libpcre2-dev libicu-dev libsimdjson-dev libgtest-dev qt6-base-dev fonts-dejavu-extra)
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

# tocsmith_install_npm_package DIR PACKAGE VERSION: npm's PACKAGE at a fixed
# version in DIR (git-ignored), reused when it is there. --ignore-scripts:
# no package may fetch anything of its own (a Java, a browser).
tocsmith_install_npm_package() {
  local dir=$1 package=$2 version=$3
  command -v npm >/dev/null || tocsmith_install_missing npm
  if ! grep -qs "\"version\": \"$version\"" "$dir/node_modules/$package/package.json"; then
    echo "Installing $package $version into $dir" >&2
    mkdir -p "$dir"
    npm install --prefix "$dir" --no-save --no-audit --no-fund --ignore-scripts "$package@$version" >&2
  fi
}

# The Nu Html Checker that validates the linked documents, in build-tools/vnu,
# and a Java runtime to run it. CMake finds both (tests/linked/CMakeLists.txt).
TOCSMITH_VNU_VERSION=26.10.12
tocsmith_install_validator() {
  tocsmith_install_missing default-jre-headless
  tocsmith_install_npm_package build-tools/vnu vnu-jar "$TOCSMITH_VNU_VERSION"
}

# The browser the tests look at pages in: Debian's Chromium, driven by
# puppeteer-core in build-tools/browser. CMake finds both
# (tests/browser/CMakeLists.txt).
TOCSMITH_PUPPETEER_VERSION=24.43.1
tocsmith_install_browser() {
  tocsmith_install_missing chromium
  tocsmith_install_npm_package build-tools/browser puppeteer-core "$TOCSMITH_PUPPETEER_VERSION"
}

# tocsmith_build DIR [cmake options...]
tocsmith_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >&2
  cmake --build "$dir" -j "$(nproc)" >&2
}
