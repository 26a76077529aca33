#!/usr/bin/env bash
# Builds the Debian package with CPack in build-deb/ and checks it: its
# contents and dependencies, lintian, and an install with apt followed by a
# run of both programs and the removal of the package.
#
# usage: scripts/debian_package.sh [--fresh]
#   --fresh  installs into a new minimal Debian 12 made by debootstrap in a
#            temporary folder (chroot; needs root and the network), not on
#            this machine
# Run as root (apt installs), or with sudo available.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
fresh=
[ "${1:-}" = --fresh ] && fresh=1
. scripts/setup.sh
tocsmith_install_missing "${TOCSMITH_PACKAGES[@]}" dpkg-dev lintian
[ -n "$fresh" ] && tocsmith_install_missing debootstrap
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# Debian keeps no private copies of system libraries: the package's
# tocsmith-cli loads the shared C++ runtime, unlike the plain build's.
# Private libraries go in a folder of the multiarch library folder.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
tocsmith_build build-deb -DCMAKE_BUILD_TYPE=Release -DTOCSMITH_BUILD_UI=ON -DTOCSMITH_BUILD_TESTS=OFF \
  -DTOCSMITH_STATIC_CXX_RUNTIME=OFF -DCMAKE_INSTALL_LIBDIR="lib/$multiarch"
rm -f build-deb/tocsmith_*.deb
(cd build-deb && cpack -G DEB >&2)
deb=$(ls "$root"/build-deb/tocsmith_*.deb)
echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends

failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

echo "== contents"
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in /usr/bin/tocsmith /usr/bin/tocsmith-cli /usr/share/applications/tocsmith.desktop \
  /usr/share/icons/hicolor/16x16/apps/tocsmith.png /usr/share/icons/hicolor/48x48/apps/tocsmith.png \
  /usr/share/metainfo/io.github.tocsmith.tocsmith.metainfo.xml /usr/share/man/man1/tocsmith-cli.1.gz \
  /usr/share/man/man1/tocsmith.1.gz /usr/share/bash-completion/completions/tocsmith-cli \
  /usr/share/doc/tocsmith/copyright /usr/share/doc/tocsmith/changelog.gz \
  "/usr/lib/$multiarch/tocsmith/tocsmith-errata-json.so"; do
  if grep -qx ".$path" <<<"$contents"; then echo "  $path"; else fail "not in the package: $path"; fi
done
# The names of the packages depended on, one a line (libstdc++6 is no
# pattern to grep for).
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | awk '{ print $1 }')
for library in libqt6widgets6 libpcre2-8-0 libsimdjson14 libstdc++6; do
  grep -qxF "$library" <<<"$depends" || fail "no dependency on $library"
done
# The programs as packaged, not as built.
packaged=build-deb/packaged
rm -rf "$packaged"
mkdir -p "$packaged"
dpkg-deb --extract "$deb" "$packaged"
needed=$(readelf -d "$packaged/usr/bin/tocsmith-cli" | awk '/NEEDED/ { print $NF }' | tr -d '[]')
echo "== tocsmith-cli loads: $(echo $needed)"
grep -qx 'libstdc++.so.6' <<<"$needed" || fail "tocsmith-cli carries its own C++ runtime"
# ICU is needed to build only: its upper-case table is compiled in.
grep -q '^libicu' <<<"$needed" && fail "tocsmith-cli loads ICU"
# The JSON parser is loaded with the errata module, by a run that reads errata.
grep -q '^libsimdjson' <<<"$needed" && fail "tocsmith-cli loads simdjson at start-up"
module_needs=$(readelf -d "$packaged/usr/lib/$multiarch/tocsmith/tocsmith-errata-json.so" | awk '/NEEDED/ { print $NF }' | tr -d '[]')
echo "== the errata module loads: $(tr "\n" " " <<<"$module_needs")"
grep -q '^libsimdjson' <<<"$module_needs" || fail "the errata module does not load simdjson"

echo "== lintian"
lintian --fail-on error,warning --info "$deb" || fail "lintian"

# Converts the sample RFC from standard input with the installed program and
# compares it with the golden document; $@ runs a command where it is installed.
check_installed() {
  "$@" tocsmith-cli --version
  "$@" tocsmith-cli --find-topics - <tests/fixtures/sample_rfc.txt >build-deb/installed.html
  cmp build-deb/installed.html tests/fixtures/sample_rfc.topics.html || fail "the installed tocsmith-cli gives another document"
  # A library with errata: the installed program finds its errata module.
  "$@" sh -c 'dir=$(mktemp -d) && mkdir "$dir/in" && cat >"$dir/in/rfc9999.txt" && cat >"$dir/errata.json" <&3 &&
    tocsmith-cli --library "$dir/site" --errata "$dir/errata.json" -q "$dir/in" && grep -q "eid" "$dir/site/rfc9999.html";
    status=$?; rm -rf "$dir"; exit $status' <tests/fixtures/linked_sample.txt 3<tests/fixtures/errata-sample.json ||
    fail "the installed tocsmith-cli does not read errata"
  "$@" sh -c 'ldd /usr/bin/tocsmith' | grep 'not found' && fail "the installed desktop program lacks a library"
  # The desktop program keeps running until it is closed: running after two
  # seconds means it started.
  local status=0
  "$@" env QT_QPA_PLATFORM=offscreen timeout 2 tocsmith >/dev/null 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "the installed desktop program ended with status $status"
  "$@" bash -c '. /usr/share/bash-completion/completions/tocsmith-cli && complete -p tocsmith-cli'
}

if [ -n "$fresh" ]; then
  target=$(mktemp -d "${TMPDIR:-/tmp}/tocsmith-debian12-XXXXXX")
  cleanup() {
    "${sudo[@]}" umount "$target/proc" 2>/dev/null || true
    "${sudo[@]}" rm -rf "$target"
  }
  trap cleanup EXIT
  echo "== a fresh Debian 12 in $target"
  "${sudo[@]}" debootstrap --variant=minbase bookworm "$target" >&2
  "${sudo[@]}" mount -t proc proc "$target/proc"
  "${sudo[@]}" cp "$deb" "$target/tmp/"
  "${sudo[@]}" chroot "$target" apt-get update -q >&2
  "${sudo[@]}" chroot "$target" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    "./tmp/$(basename "$deb")" >&2
  check_installed "${sudo[@]}" chroot "$target"
  "${sudo[@]}" chroot "$target" apt-get remove -y -q tocsmith >&2
else
  if dpkg-query -W -f='${Status}' tocsmith 2>/dev/null | grep -q "install ok installed"; then
    echo "tocsmith is installed on this machine already: not installing over it" >&2
    exit 1
  fi
  echo "== apt install on this machine"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "$deb" >&2
  trap '"${sudo[@]}" apt-get remove -y -q tocsmith >&2' EXIT
  check_installed env
fi

[ "$failed" -eq 0 ] && echo "== the package passed every check"
exit "$failed"
