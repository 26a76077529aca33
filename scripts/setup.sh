#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what the build needs (Debian 12) and
# builds the project in build/. Everything it prints goes to standard error.
set -euo pipefail

# fonts-dejavu-extra: the narrow face the windows fall back to where Tahoma is missing.
# What the engine and tocsmith-cli alone need (the benchmarks build just those).
TOCSMITH_ENGINE_PACKAGES=(cmake make g++ pkg-config libpcre2-dev libicu-dev libsimdjson-dev libstemmer-dev libdeflate-dev)
# zlib1g-dev: the tests undo the search index's gzip with it.
TOCSMITH_PACKAGES=("${TOCSMITH_ENGINE_PACKAGES[@]}" zlib1g-dev libgtest-dev qt6-base-dev fonts-dejavu-extra)
# What the tests add: they lint the manual pages and validate the metainfo and the desktop entry;
# the index page's search is tried in Firefox ESR too (over WebDriver BiDi: puppeteer-core needs
# nothing more of its own for it).
TOCSMITH_TEST_PACKAGES=(mandoc appstream desktop-file-utils firefox-esr)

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

# tocsmith_install_npm_package DIR PACKAGE VERSION [PACKAGE VERSION]...:
# npm's PACKAGEs at fixed versions in DIR (git-ignored), reused when they are
# there. One install for them all: npm would take out of DIR what an install
# of its own did not name. --ignore-scripts: no package may fetch anything of
# its own (a Java, a browser).
tocsmith_install_npm_package() {
  local dir=$1
  shift
  local wanted=() missing=0
  while [ $# -ge 2 ]; do
    wanted+=("$1@$2")
    grep -qs "\"version\": \"$2\"" "$dir/node_modules/$1/package.json" || missing=1
    shift 2
  done
  [ $missing -eq 0 ] && return 0
  command -v npm >/dev/null || tocsmith_install_missing npm
  echo "Installing ${wanted[*]} into $dir" >&2
  mkdir -p "$dir"
  npm install --prefix "$dir" --no-save --no-audit --no-fund --ignore-scripts "${wanted[@]}" >&2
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

# The linters of the pages' style sheets and scripts, ESLint and Stylelint, in
# build-tools/lint. CMake finds them (tests/CMakeLists.txt).
TOCSMITH_ESLINT_VERSION=9.39.5
TOCSMITH_STYLELINT_VERSION=16.25.0
tocsmith_install_linters() {
  tocsmith_install_npm_package build-tools/lint \
    eslint "$TOCSMITH_ESLINT_VERSION" @eslint/js "$TOCSMITH_ESLINT_VERSION" globals 16.3.0 \
    stylelint "$TOCSMITH_STYLELINT_VERSION" stylelint-config-standard 39.0.1
}

# tocsmith_build DIR [cmake options...]
tocsmith_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >&2
  cmake --build "$dir" -j "$(nproc)" >&2
}
