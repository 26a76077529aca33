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

# The Nu Html Checker that validates the linked documents: npm's vnu-jar at a
# fixed version in build-tools/vnu (git-ignored), reused when it is there, and
# a Java runtime to run it. CMake finds both (tests/linked/CMakeLists.txt).
TOCSMITH_VNU_VERSION=26.10.12
tocsmith_install_validator() {
  tocsmith_install_missing default-jre-headless
  command -v npm >/dev/null || tocsmith_install_missing npm
  local dir=build-tools/vnu
  if ! grep -qs "\"version\": \"$TOCSMITH_VNU_VERSION\"" "$dir/node_modules/vnu-jar/package.json"; then
    echo "Installing vnu-jar $TOCSMITH_VNU_VERSION into $dir" >&2
    mkdir -p "$dir"
    # --ignore-scripts: the package's own script would fetch a Java of its own.
    npm install --prefix "$dir" --no-save --no-audit --no-fund --ignore-scripts \
      "vnu-jar@$TOCSMITH_VNU_VERSION" >&2
  fi
}

# The browser the tests look at pages in: Debian's Chromium, driven by npm's
# puppeteer-core at a fixed version in build-tools/browser (git-ignored).
# CMake finds both (tests/browser/CMakeLists.txt).
TOCSMITH_PUPPETEER_VERSION=24.43.1
tocsmith_install_browser() {
  tocsmith_install_missing chromium
  command -v npm >/dev/null || tocsmith_install_missing npm
  local dir=build-tools/browser
  if ! grep -qs "\"version\": \"$TOCSMITH_PUPPETEER_VERSION\"" "$dir/node_modules/puppeteer-core/package.json"; then
    echo "Installing puppeteer-core $TOCSMITH_PUPPETEER_VERSION into $dir" >&2
    mkdir -p "$dir"
    # puppeteer-core fetches no browser of its own; --ignore-scripts makes sure.
    npm install --prefix "$dir" --no-save --no-audit --no-fund --ignore-scripts \
      "puppeteer-core@$TOCSMITH_PUPPETEER_VERSION" >&2
  fi
}

# tocsmith_build DIR [cmake options...]
tocsmith_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >&2
  cmake --build "$dir" -j "$(nproc)" >&2
}
